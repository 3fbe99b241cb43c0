#!/usr/bin/env bash
# `cmake --install` of a build, staged with DESTDIR as `make install DESTDIR=...` does: every
# installed path lies under DESTDIR and the prefix, the promised files are there, the programs
# run from where they were installed, and the manual names the installed sample tests.
set -euo pipefail

build=${1:?usage: check_install.sh BUILD-DIRECTORY PREFIX}
prefix=${2:?usage: check_install.sh BUILD-DIRECTORY PREFIX}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

log=$(DESTDIR="$stage" cmake --install "$build" 2>&1) || { echo "$log" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

outside=$(find "$stage" -mindepth 1 \( -type f -o -type l \) ! -path "$stage$prefix/*")
[ -z "$outside" ] || fail "installed outside DESTDIR and the prefix: $outside"

for file in bin/quillora bin/quillora-tool \
            share/man/man1/quillora.1.gz share/man/man1/quillora-tool.1.gz \
            share/doc/quillora/README.md share/doc/quillora/LICENSE \
            share/doc/quillora/csv-format.md share/doc/quillora/changelog.gz; do
  [ -f "$stage$prefix/$file" ] || fail "not installed: $prefix/$file"
done
for name in ADVANCED COMMON LOANWORD SCIENCE cp866/RUSSIAN cp852/POLISH cp737/GREEK; do
  for extension in TST csv; do
    [ -f "$stage$prefix/share/quillora/examples/$name.$extension" ] ||
      fail "sample test not installed: $prefix/share/quillora/examples/$name.$extension"
  done
done

version=$("$stage$prefix/bin/quillora" --version) || fail "the installed quillora --version failed"
[[ $version =~ ^quillora\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "quillora --version said: $version"
"$stage$prefix/bin/quillora-tool" show "$stage$prefix/share/quillora/examples/COMMON.TST" > /dev/null ||
  fail "the installed tool cannot show an installed sample test"
zcat "$stage$prefix/share/man/man1/quillora.1.gz" | grep -qF "$prefix/share/quillora/examples" ||
  fail "the manual does not name $prefix/share/quillora/examples"

[ $failures -eq 0 ] || exit 1
echo "installed under DESTDIR$prefix: $(find "$stage" -type f | wc -l) files"
