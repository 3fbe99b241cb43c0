#!/usr/bin/env bash
# Checks the Debian package as an administrator meets it: dpkg installs it, its Depends are
# what this system has, the installed programs answer --version and --help, the manual pages
# render without a single warning, lintian finds no error, and dpkg -r leaves nothing behind.
#
# In CI (CI=true, as root, on a machine of its own) the package goes into the system itself
# with dpkg -i. Anywhere else, such as a machine that several people build on, it goes into a
# dpkg database of its own under a scratch root (dpkg --root), which needs neither root nor the
# system's dpkg lock and leaves the system's packages as they were.
set -euo pipefail

deb=${1:?usage: check_package.sh PACKAGE.deb}
[ -f "$deb" ] || { echo "check_package: no such package: $deb" >&2; exit 1; }
export PATH="$PATH:/usr/sbin:/sbin"  # dpkg looks for ldconfig and start-stop-daemon there

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
temporary=$(mktemp -d)
trap 'rm -rf "$temporary"' EXIT

installed_already() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed; }
if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ] && ! installed_already; then
  mode=system
  root=""
  dpkg_cmd=(dpkg)
else
  mode=scratch
  root="$temporary/root"
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
  : > "$root/var/lib/dpkg/status"
  : > "$root/var/lib/dpkg/available"
  # The scratch database knows no other package, so the Depends are checked below against
  # the system's packages instead.
  dpkg_cmd=(dpkg --root="$root" --force-depends --log=/dev/null)
  [ "$(id -u)" = 0 ] || dpkg_cmd+=(--force-not-root)
fi
echo "Checking $deb ($package $version) with dpkg -i into the $mode"

# Depends: each entry (or one of its alternatives) is installed here, in a version that fits.
check_depends() {
  local depends entry alternative name relation wanted have satisfied
  depends=$(dpkg-deb -f "$deb" Depends)
  [ -n "$depends" ] || { fail "the package declares no Depends"; return; }
  IFS=',' read -ra entries <<< "$depends"
  for entry in "${entries[@]}"; do
    satisfied=no
    IFS='|' read -ra alternatives <<< "$entry"
    for alternative in "${alternatives[@]}"; do
      read -r name relation wanted <<< "$(sed -E 's/[()]/ /g' <<< "$alternative")"
      have=$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$name" 2>/dev/null || true)
      [ "${have%% *}" = installed ] || continue
      if [ -z "${relation:-}" ] || dpkg --compare-versions "${have#* }" "$relation" "$wanted"; then
        satisfied=yes
      fi
    done
    [ $satisfied = yes ] || fail "Depends entry '$entry' is not met on this system"
  done
  # dpkg-shlibdeps must have seen the programs: the C library and the terminal's library
  # (ncursesw, or terminfo's libtinfo alone) are always among what they link.
  grep -Eq '(^|, )libc6( |,|$)' <<< "$depends" || fail "Depends lacks libc6: $depends"
  grep -Eq '(^|, )(libncursesw6|libtinfo6)( |,|$)' <<< "$depends" ||
    fail "Depends lacks the terminal library (libncursesw6 or libtinfo6): $depends"
  pass "Depends: $depends"
}
check_depends

lintian_out="$temporary/lintian.txt"
if lintian --fail-on error "$deb" > "$lintian_out" 2>&1; then
  pass "lintian reports no error"
else
  fail "lintian reports errors"
fi
grep -Ev 'running with root privileges' "$lintian_out" || true

"${dpkg_cmd[@]}" -i "$deb" > "$temporary/dpkg-install.txt" 2>&1 || {
  cat "$temporary/dpkg-install.txt" >&2
  echo "FAIL: dpkg -i did not install the package" >&2
  exit 1
}
pass "dpkg -i"
"${dpkg_cmd[@]}" -L "$package" > "$temporary/files.txt"
verify=$("${dpkg_cmd[@]}" --verify "$package" 2>&1 || true)
[ -z "$verify" ] && pass "dpkg --verify: the installed files match the package" || fail "dpkg --verify: $verify"

path_of() { grep -E "$1" "$temporary/files.txt" | head -n 1; }
program=$(path_of '/bin/quillora$')
tool=$(path_of '/bin/quillora-tool$')
examples=$(path_of '/examples$')
[ -n "$program" ] && [ -n "$tool" ] || fail "the package does not install bin/quillora and bin/quillora-tool"

# expect_run WHAT STATUS STDOUT-PATTERN COMMAND...: the exit status, stdout matching the
# extended pattern, and nothing on stderr.
expect_run() {
  local what=$1 status=$2 pattern=$3 got=0
  shift 3
  "$@" > "$temporary/out.txt" 2> "$temporary/err.txt" < /dev/null || got=$?
  if [ "$got" != "$status" ]; then
    fail "$what: exit status $got, wanted $status; stderr: $(cat "$temporary/err.txt")"
  elif ! grep -Eq "$pattern" "$temporary/out.txt"; then
    fail "$what: standard output does not match '$pattern': $(head -c 400 "$temporary/out.txt")"
  elif [ -s "$temporary/err.txt" ]; then
    fail "$what: wrote to standard error: $(cat "$temporary/err.txt")"
  else
    pass "$what"
  fi
}
expect_run "quillora --version" 0 "^quillora $version\$" "$root$program" --version
expect_run "quillora --help" 0 '^Usage: quillora' "$root$program" --help
expect_run "quillora-tool --version" 0 "^quillora-tool $version\$" "$root$tool" --version
expect_run "quillora-tool --help" 0 'Usage: quillora-tool' "$root$tool" --help
web=$(path_of '/bin/quillora-web$')
if [ -n "$web" ]; then
  expect_run "quillora-web --version" 0 "^quillora-web $version\$" "$root$web" --version
  expect_run "quillora-web --help" 0 'Usage: quillora-web' "$root$web" --help
  for file in index.html page.js page.css xterm.js xterm.css quillora-mono.ttf; do
    [ -n "$(path_of "/share/quillora/web/$file\$")" ] || fail "the package does not carry the page file $file"
  done
fi
expect_run "quillora-tool show on an installed sample test" 0 '^question,choice1,choice2,choice3,choice4,answer' \
  "$root$tool" show "$root$examples/COMMON.TST"

# Both manual pages, installed compressed, render under groff's strictest warnings and man -l.
for page in quillora.1.gz quillora-tool.1.gz ${web:+quillora-web.1.gz}; do
  installed=$(path_of "/man1/$page\$")
  if [ -z "$installed" ]; then
    fail "the package does not install the manual page $page"
    continue
  fi
  warnings=$(zcat "$root$installed" | groff -ww -z -man 2>&1)
  [ -z "$warnings" ] && pass "groff -ww -z -man $page: no warnings" || fail "groff -ww -man $page: $warnings"
  if command -v man > /dev/null; then
    rendered=$(MANWIDTH=80 man --warnings -l "$root$installed" 2> "$temporary/man-err.txt")
    if [ -s "$temporary/man-err.txt" ]; then
      fail "man -l $page: $(cat "$temporary/man-err.txt")"
    elif ! grep -q '^NAME' <<< "$rendered" || ! grep -q '^EXIT STATUS' <<< "$rendered"; then
      fail "man -l $page rendered without its NAME or EXIT STATUS section"
    else
      pass "man -l $page renders with no warnings"
    fi
  fi
done

"${dpkg_cmd[@]}" -r "$package" > "$temporary/dpkg-remove.txt" 2>&1 || {
  cat "$temporary/dpkg-remove.txt" >&2
  fail "dpkg -r did not remove the package"
}
status=$(dpkg-query ${root:+--admindir="$root/var/lib/dpkg"} -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] && pass "dpkg -r: $package is not installed any more" ||
  fail "dpkg -r left $package in the state '$status'"
# What the package installed is gone, but for a directory that another package owns as well.
left=0
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  [ -e "$root$path" ] || [ -L "$root$path" ] || continue
  if [ -d "$root$path" ] && [ ! -L "$root$path" ] &&
     dpkg-query ${root:+--admindir="$root/var/lib/dpkg"} -S "$path" > /dev/null 2>&1; then
    continue
  fi
  fail "left behind after dpkg -r: $path"
  left=$((left + 1))
done < "$temporary/files.txt"
[ $left -eq 0 ] && pass "dpkg -r left none of the $(wc -l < "$temporary/files.txt") paths the package had installed"

if [ $failures -ne 0 ]; then
  echo "check_package: $failures check(s) failed" >&2
  exit 1
fi
echo "check_package: all checks passed"
