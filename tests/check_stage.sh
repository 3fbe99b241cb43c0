#!/usr/bin/env bash
# make check's stages and its closing table.
#   check_stage.sh run LOGS NAME COMMAND...  runs one stage with its output in LOGS/NN.log, says
#                                            one line about it, and keeps its counts for the table
#   check_stage.sh table LOGS                the table of every stage run; fails if any stage did
# A stage is ctest (its closing "N tests failed out of M") or a script that writes a line
# "ok: ..." for each check passed and "FAIL: ..." for each one failed.
set -uo pipefail

mode=${1:?usage: check_stage.sh run LOGS NAME COMMAND... | table LOGS}
logs=${2:?usage: check_stage.sh run LOGS NAME COMMAND... | table LOGS}

seconds_as_text() {
  local s=$1
  if [ "$s" -ge 60 ]; then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

if [ "$mode" = run ]; then
  name=${3:?usage: check_stage.sh run LOGS NAME COMMAND...}
  shift 3
  mkdir -p "$logs"
  number=$(printf '%02d' $(( $(find "$logs" -name '*.result' | wc -l) + 1 )))
  log="$logs/$number.log"
  printf '%-24s ' "$name:"
  start=$(date +%s)
  "$@" > "$log" 2>&1
  status=$?
  elapsed=$(( $(date +%s) - start ))
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$summary" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<< "$summary")
    failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<< "$summary")
    passed=$((total - failed))
  else
    passed=$(grep -c '^ok: ' "$log")
    failed=$(grep -c '^FAIL: ' "$log")
  fi
  # A stage that failed without a failed check to show for it (a crash, no tests found) still
  # counts as one failure.
  [ "$status" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$passed" "$failed" "$elapsed" "$status" > "$logs/$number.result"
  if [ "$status" -eq 0 ]; then
    echo "$passed passed, $(seconds_as_text "$elapsed")"
  else
    echo "FAILED ($failed), $(seconds_as_text "$elapsed"); the whole output is in $log"
    # ctest's list of the failed tests, or the script's failed checks.
    sed -n '/^The following tests FAILED:/,$p' "$log" | grep -v '^Errors while running' | head -n 40
    grep '^FAIL: ' "$log" | head -n 40
  fi
  exit 0
fi

[ "$mode" = table ] || { echo "check_stage.sh: unknown mode $mode" >&2; exit 2; }
results=$(cat "$logs"/*.result 2> /dev/null)
[ -n "$results" ] || { echo "check_stage.sh: no stage has run (nothing in $logs)" >&2; exit 1; }
stages_failed=0
total_passed=0 total_failed=0 total_seconds=0
echo
printf '%-24s %7s %7s %8s\n' stage passed failed time
while IFS=$'\t' read -r name passed failed elapsed status; do
  printf '%-24s %7d %7d %8s\n' "$name" "$passed" "$failed" "$(seconds_as_text "$elapsed")"
  total_passed=$((total_passed + passed)) total_failed=$((total_failed + failed))
  total_seconds=$((total_seconds + elapsed))
  [ "$status" -eq 0 ] || stages_failed=$((stages_failed + 1))
done <<< "$results"
printf '%-24s %7d %7d %8s\n' total "$total_passed" "$total_failed" "$(seconds_as_text "$total_seconds")"
if [ $stages_failed -ne 0 ]; then
  echo "make check: $stages_failed stage(s) failed; their output is in $logs"
  exit 1
fi
