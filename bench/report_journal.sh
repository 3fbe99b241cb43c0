#!/bin/sh
# Times `quillora-tool report` on a generated journal of N lines (default 10^6): 40 students,
# three tests of 20 items, runs spread over 30 weeks, with a damaged line every 100 000. Prints
# the wall time and the peak resident memory of each output (GNU time). A measurement for a
# person to read, not a pass or fail.
set -eu
tool=${1:?usage: report_journal.sh path/to/quillora-tool [lines]}
lines=${2:-1000000}
dir=$(mktemp -d "${TMPDIR:-/tmp}/quillora-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT INT TERM

awk -v lines="$lines" -v q="'" 'BEGIN {
  srand(7)
  print "finished,account,student,test,asked,right,percent,rating,answers,key,seconds"
  split("WORDS VERBS NOUNS", tests, " ")
  key = "12341234123412341234"
  for (n = 1; n <= lines; n++) {
    if (n % 100000 == 0) { print "2026-13-01T09:00:00+01:00,damaged"; continue }
    s = n % 40; skill = 0.35 + s / 64
    answers = ""; right = 0
    for (i = 1; i <= 20; i++) {
      k = substr(key, i, 1)
      if (rand() < skill) { a = k; right++ } else { a = (k % 4) + 1 }
      answers = answers a
    }
    pct = sprintf("%.2f", right * 5)
    w = int(right * 5)
    rating = w >= 95 ? "SUPER WORD SCHOLAR." : w >= 90 ? "WORD SCHOLAR." : w >= 80 ? "GOOD WORD SCHOLAR." : \
             w >= 70 ? "SO-SO WORD SCHOLAR." : w >= 60 ? "POOR WORD SCHOLAR." : "SHAMEFUL WORD WIMP!"
    day = int(n * 210 / lines)
    # 2026-06-01 plus day days, written without a date library: 30-day steps are close enough
    # for a benchmark, kept to real dates.
    month = 6 + int(day / 30); dom = 1 + day % 28
    printf "2026-%02d-%02dT%02d:%02d:00+01:00,acc%d,\"Student %d\",%s,20,%d,%s,%s,%s,%s,%d\n", \
      month, dom, 8 + n % 9, n % 60, s, s, tests[1 + n % 3], right, pct, rating, q answers, q key, 300 + n % 200
  }
}' > "$dir/QUARB.CSV"

echo "journal: $lines lines, $(wc -c < "$dir/QUARB.CSV") bytes"
for output in text csv html; do
  case $output in
    text) set -- ;;
    csv) set -- --csv ;;
    html) set -- --html "$dir/report.html" ;;
  esac
  /usr/bin/time -f "$output: %e s, peak RSS %M KiB" "$tool" report "$dir" "$@" > "$dir/out" 2> "$dir/err" || true
  tail -n 1 "$dir/err"
  echo "  $(grep -c 'left out' "$dir/err") damaged lines reported, $(wc -c < "$dir/out") bytes out"
done
