#!/usr/bin/env bash
# Checks the Debian package as an administrator meets it: dpkg installs it, its Depends are
# what this system has (the font of the class page among them), the installed programs answer
# --version and --help, the manual pages render without a single warning, lintian --pedantic
# finds no error and no warning, the copyright file is in Debian's machine-readable format,
# the documentation is compressed as policy asks, the programs carry no .comment section, and
# dpkg -r leaves nothing behind. Given the build directory of this source tree as well, it also
# runs make install and make uninstall into a scratch DESTDIR, which must be left empty.
#
# In CI (CI=true, as root, on a machine of its own) the package goes into the system itself
# with dpkg -i. Anywhere else, such as a machine that several people build on, it goes into a
# dpkg database of its own under a scratch root (dpkg --root), which needs neither root nor the
# system's dpkg lock and leaves the system's packages as they were.
set -euo pipefail

deb=${1:?usage: check_package.sh PACKAGE.deb [BUILD-DIRECTORY]}
build=${2:-}
[ -f "$deb" ] || { echo "check_package: no such package: $deb" >&2; exit 1; }
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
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

# The font of the page is the font package's: a dependency, and no font file of our own.
contents="$temporary/contents.txt"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$contents"
if grep -q '/bin/quillora-web$' "$contents"; then
  grep -Eq '(^|, )fonts-dejavu-core( |,|$)' <<< "$(dpkg-deb -f "$deb" Depends)" &&
    pass "Depends names fonts-dejavu-core, the page's font" || fail "Depends lacks fonts-dejavu-core"
fi
fonts=$(grep -Ei '\.(ttf|otf|woff2?)$' "$contents" || true)
[ -z "$fonts" ] && pass "the package carries no font file of its own" || fail "font files in the package: $fonts"

lintian_out="$temporary/lintian.txt"
lintian --pedantic --display-info "$deb" 2>&1 | grep -Ev 'running with root privileges' > "$lintian_out" || true
cat "$lintian_out"
complaints=$(grep -E '^[EW]: ' "$lintian_out" || true)
[ -z "$complaints" ] && pass "lintian --pedantic reports no error and no warning" ||
  fail "lintian --pedantic: $complaints"

# The files as the package holds them, for the checks that read them.
unpacked="$temporary/unpacked"
mkdir -p "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
doc="$unpacked/usr/share/doc/$package"

# Debian's copyright format, read by python3-debian's own parser: our code and each part of the
# page with a licence whose text is there. Debian's own python3, which python3-debian is for
# (another python3 may come first on PATH).
if /usr/bin/python3 - "$doc/copyright" "$([ -n "$(grep '/bin/quillora-web$' "$contents")" ] && echo web)" \
     > "$temporary/copyright.txt" 2>&1 <<'PYTHON'
import sys
from debian import copyright

path, web = sys.argv[1], sys.argv[2] == "web"
with open(path, encoding="utf-8") as text:
    parsed = copyright.Copyright(text, strict=True)
header = parsed.header
assert header.known_format(), f"not the machine-readable format: {header.format}"
assert header.upstream_name == "quillora", header.upstream_name
paragraphs = list(parsed.all_files_paragraphs())
assert paragraphs and paragraphs[0].files == ("*",), "the first Files paragraph is not Files: *"
named = {paragraph.license.synopsis for paragraph in paragraphs}
texts = {paragraph.license.synopsis for paragraph in parsed.all_license_paragraphs()}
for paragraph in paragraphs:
    assert paragraph.copyright.strip(), f"{paragraph.files}: no Copyright"
    assert paragraph.license.text or paragraph.license.synopsis in texts, \
        f"{paragraph.files}: licence {paragraph.license.synopsis} without its text"
# The paragraph that covers a file is the last one whose patterns match it.
ours = parsed.find_files_paragraph("usr/bin/quillora")
assert "QUILLORA developers" in ours.copyright, f"usr/bin/quillora: {ours.copyright}"
if web:
    page = parsed.find_files_paragraph("usr/share/quillora/web/xterm.js")
    assert "xterm.js authors" in page.copyright, f"usr/share/quillora/web/xterm.js: {page.copyright}"
print(f"{len(paragraphs)} Files paragraphs, licences {sorted(named)}")
PYTHON
then
  pass "copyright: machine-readable, $(cat "$temporary/copyright.txt")"
else
  fail "copyright is not what Debian's parser reads: $(cat "$temporary/copyright.txt")"
fi

# Policy 12.3: documentation of more than 4 KB is compressed (gzip -9n), the copyright never; a
# picture is compressed in its own format already.
while IFS= read -r file; do
  fail "documentation over 4 KB not compressed: ${file#"$unpacked"}"
done < <(find "$doc" -type f ! -name '*.gz' ! -name '*.png' ! -name copyright -size +4k)
[ -f "$doc/README.md.gz" ] && pass "the README is in /usr/share/doc/$package as README.md.gz" || fail "no README.md.gz in the doc directory"
# Nothing that names the compilers: no .comment section in any program.
for program in "$unpacked"/usr/bin/*; do
  if readelf -S --wide "$program" | grep -q ' \.comment '; then
    fail "$(basename "$program") has a .comment section"
  else
    pass "$(basename "$program"): no .comment section"
  fi
done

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
  for file in index.html page.js page.css xterm.js xterm.css addon-webgl.js; do
    [ -n "$(path_of "/share/quillora/web/$file\$")" ] || fail "the package does not carry the page file $file"
  done
  [ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] &&
    pass "the page's font is where fonts-dejavu-core puts it" || fail "no /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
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

# make install, then make uninstall, into a scratch DESTDIR: nothing may be left, not even a
# directory the install made.
if [ -n "$build" ]; then
  stage="$temporary/stage"
  mkdir -p "$stage"
  if make -C "$source_tree" install BUILD="$build" DESTDIR="$stage" > "$temporary/install.txt" 2>&1; then
    installed=$(find "$stage" -type f | wc -l)
    make -C "$source_tree" uninstall BUILD="$build" DESTDIR="$stage" > "$temporary/uninstall.txt" 2>&1 ||
      fail "make uninstall: $(cat "$temporary/uninstall.txt")"
    left=$(find "$stage" -mindepth 1)
    [ "$installed" -gt 0 ] && [ -z "$left" ] &&
      pass "make uninstall after make install ($installed files) left nothing in DESTDIR" ||
      fail "make uninstall after make install ($installed files) left: $left"
  else
    fail "make install DESTDIR=...: $(tail -n 20 "$temporary/install.txt")"
  fi
fi

if [ $failures -ne 0 ]; then
  echo "check_package: $failures check(s) failed" >&2
  exit 1
fi
echo "check_package: all checks passed"
