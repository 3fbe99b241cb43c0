#!/usr/bin/env bash
# make install and make uninstall: cmake --install of a build, and its removal again, empty
# directories included. DESTDIR, when set, is put in front of every path, as cmake --install does.
#   install_tree.sh install BUILD    installs, and keeps in BUILD/install_directories.txt the
#                                    directories that were not there before
#   install_tree.sh uninstall BUILD  removes the files of BUILD/install_manifest.txt (which names
#                                    them without DESTDIR), then those directories as far as
#                                    they are empty
# A directory that was there before the install (/usr/local/bin) is never removed.
set -euo pipefail

mode=${1:?usage: install_tree.sh install|uninstall BUILD}
build=${2:?usage: install_tree.sh install|uninstall BUILD}
manifest="$build/install_manifest.txt"
directories="$build/install_directories.txt"

case "$mode" in
install)
  # The same install into a scratch tree first shows which directories it makes.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  DESTDIR="$scratch" cmake --install "$build" > /dev/null
  # Added to those of an install before, which this one finds there already.
  made=$( (cd "$scratch" && find . -mindepth 1 -type d | sed 's|^\.||') |
    while IFS= read -r directory; do
      [ -d "${DESTDIR:-}$directory" ] || printf '%s\n' "${DESTDIR:-}$directory"
    done)
  { [ -f "$directories" ] && cat "$directories"; [ -n "$made" ] && printf '%s\n' "$made"; } | sort -u > "$directories.new" || true
  mv "$directories.new" "$directories"
  cmake --install "$build"
  ;;
uninstall)
  [ -f "$manifest" ] || { echo "install_tree.sh: nothing to remove: $manifest is not there" >&2; exit 1; }
  removed=0
  # The manifest's last line has no line break.
  while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    file="${DESTDIR:-}$file"
    if [ -e "$file" ] || [ -L "$file" ]; then
      rm -f -- "$file"
      removed=$((removed + 1))
    fi
  done < "$manifest"
  folders=0
  if [ -f "$directories" ]; then
    while IFS= read -r directory; do
      rmdir -- "$directory" 2> /dev/null && folders=$((folders + 1)) || true
    done < <(sort -r "$directories")
  fi
  rm -f "$manifest" "$directories"
  echo "Removed $removed files and $folders directories"
  ;;
*)
  echo "install_tree.sh: unknown mode $mode" >&2
  exit 2
  ;;
esac
