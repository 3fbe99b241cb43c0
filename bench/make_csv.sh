#!/bin/sh
# Times `quillora-tool make` on three generated CSV files of about S MiB each (default 100): 50
# items followed by empty rows as a spreadsheet saves them (read to its end and made), one line
# holding a question of S MiB (refused for its length), and a million rows and more (refused at
# the fifty-first item). Prints the wall time and the peak resident memory of each (GNU time). A
# measurement for a person to read, not a pass or fail.
set -eu
tool=${1:?usage: make_csv.sh path/to/quillora-tool [MiB]}
mib=${2:-100}
dir=$(mktemp -d "${TMPDIR:-/tmp}/quillora-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT INT TERM
bytes=$((mib * 1024 * 1024))

# Each file is a head and one row repeated until it holds the bytes.
make_file() {
  awk -v bytes="$bytes" -v head="$2" -v row="$3" -v tail="$4" 'BEGIN {
    printf "%s", head
    block = row; while (length(block) < 65536) block = block row
    for (n = 0; n < bytes; n += length(block)) printf "%s", block
    printf "%s", tail
  }' > "$dir/$1"
}
items="question,choice1,choice2,choice3,choice4,answer\n"
for n in $(seq 1 50); do items="${items}Which word means glad ($n)?,happy,sad,cold,tall,1\n"; done
make_file rows.csv "$items" ",,,,,\r\n" ""
make_file line.csv "" "q" ",a,b,c,d,1\n"
make_file items.csv "question,choice1,choice2,choice3,choice4,answer\n" "Which word means glad?,happy,sad,cold,tall,1\n" ""

for name in rows line items; do
  /usr/bin/time -f "make $name.csv ($(wc -c < "$dir/$name.csv") bytes): %e s, peak RSS %M KiB" \
    "$tool" make "$dir/$name.csv" -o "$dir/OUT.TST" > "$dir/out" 2> "$dir/err" || true
  tail -n 1 "$dir/err"
  echo "  $(cat "$dir/out" "$dir/err" | head -n 1 | sed "s|$dir/||" | cut -c 1-120)"
done
