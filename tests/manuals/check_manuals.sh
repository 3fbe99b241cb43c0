#!/usr/bin/env bash
# The --help of each program and its manual page, against each other and against the sources:
#   - --help exits 0 on standard output, in plain words (no parser type such as TEXT or
#     "INT in [1 - 10000]"), and every option it lists is in the page's SYNOPSIS and OPTIONS;
#   - every environment variable the sources read (getenv) is in some page's ENVIRONMENT;
#   - every page has FILES, BUGS with the address to report to, and SEE ALSO naming the other
#     two pages and the README.
# usage: check_manuals.sh SOURCE-DIR MAN-DIR PROGRAM... (quillora, quillora-tool, quillora-web)
set -uo pipefail

source_dir=${1:?usage: check_manuals.sh SOURCE-DIR MAN-DIR PROGRAM...}
man_dir=${2:?usage: check_manuals.sh SOURCE-DIR MAN-DIR PROGRAM...}
shift 2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A section of a rendered page, from its heading to the next one.
section() { awk -v name="$1" '/^[A-Z]/ { on = ($0 == name) } on' "$2"; }

all_pages=()
for program in "$@"; do all_pages+=("$(basename "$program")"); done

for program in "$@"; do
  name=$(basename "$program")
  page="$scratch/$name.txt"
  MANWIDTH=200 man -l "$man_dir/$name.1" 2> /dev/null | col -b > "$page"
  [ -s "$page" ] || { fail "$name: no manual page at $man_dir/$name.1"; continue; }

  # The tool's commands each have a --help of their own.
  helps=("")
  if [ "$name" = quillora-tool ]; then
    while read -r command; do helps+=("$command"); done < <(
      "$program" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
    [ ${#helps[@]} -gt 1 ] || fail "$name --help lists no commands"
  fi
  for command in "${helps[@]}"; do
    what="$name${command:+ $command} --help"
    # shellcheck disable=SC2086
    help=$("$program" $command --help 2> "$scratch/err.txt")
    status=$?
    if [ $status -ne 0 ] || [ -s "$scratch/err.txt" ] || ! grep -q "^Usage: $name" <<< "$help"; then
      fail "$what: exit status $status, stderr '$(cat "$scratch/err.txt")', no Usage line on stdout"
      continue
    fi
    raw=$(grep -Eo '\b(TEXT|INT|UINT|FLOAT|REQUIRED|Needs|Excludes)\b|in \[[^]]*\]' <<< "$help" | sort -u | tr '\n' ' ')
    [ -z "$raw" ] && pass "$what: plain words" || fail "$what: the parser's own words: $raw"
    missing=""
    for option in $(grep -Eo '(^|[ ,])--?[a-z][a-z-]*' <<< "$help" | tr -d ' ,' | sort -u); do
      section SYNOPSIS "$page" | grep -q -- "$option" || missing+=" $option (SYNOPSIS)"
      grep -q -- "$option" "$page" || missing+=" $option"
    done
    [ -z "$missing" ] && pass "$what: every option is in the manual" || fail "$what: not in the manual:$missing"
  done

  for heading in FILES BUGS "SEE ALSO" ENVIRONMENT; do
    [ -n "$(section "$heading" "$page")" ] || fail "$name(1) has no $heading section"
  done
  section BUGS "$page" | grep -Eq '<[^>]+@[^>]+>|⟨[^⟩]+@[^⟩]+⟩' || fail "$name(1): BUGS gives no address"
  see_also=$(section "SEE ALSO" "$page")
  for other in "${all_pages[@]}"; do
    [ "$other" = "$name" ] || grep -q "$other(1)" <<< "$see_also" || fail "$name(1): SEE ALSO does not name $other(1)"
  done
  grep -q README <<< "$see_also" || fail "$name(1): SEE ALSO does not name the README"
  pass "$name(1): FILES, ENVIRONMENT, BUGS and SEE ALSO"
done

# Every variable the programs read from the environment, documented where it is read.
environments="$scratch/environments.txt"
for program in "$@"; do
  section ENVIRONMENT "$scratch/$(basename "$program").txt" >> "$environments"
done
for variable in $(grep -rhoE 'getenv\("[A-Z_]+"\)' "$source_dir/src" "$source_dir/tools" "$source_dir/web/server" |
                  sed -E 's/getenv\("([A-Z_]+)"\)/\1/' | sort -u); do
  grep -qw "$variable" "$environments" && pass "environment variable $variable is documented" ||
    fail "environment variable $variable is read by the sources but in no page's ENVIRONMENT"
done

[ $failures -eq 0 ] || { echo "check_manuals: $failures check(s) failed"; exit 1; }
echo "check_manuals: all checks passed"
