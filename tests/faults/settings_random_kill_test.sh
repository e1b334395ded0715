#!/usr/bin/env bash
# Each of the four settings changes hit from outside at random moments: kill -9, and the signals
# that end the program (SIGTERM, SIGINT, SIGHUP). The shim slows every file call of the change so
# that the moments fall across the whole change, not only before or after it. After a kill -9
# KAVO.DAT is its whole former or new content; after an ending signal it is too, the exit code is
# 128 + the signal (or 0 when the change was over), and no temporary file is left: the program
# finishes the file it is writing before it ends.
#   bash settings_random_kill_test.sh path/to/kavo path/to/fault_shim.so
#   KAVO_FAULT_KILLS=n  kills -9 per change (default 30); a third of that per ending signal
#   KAVO_FAULT_SEED=n   the seed of the moments (printed at the start), to replay a run
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

kills=${KAVO_FAULT_KILLS:-30}
seed=${KAVO_FAULT_SEED:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
RANDOM=$seed
echo "$FAULTS_NAME: seed $seed (KAVO_FAULT_SEED=$seed gives the same moments again)"
slowUs=2000  # per counted call: a change of about 20 calls takes about 40 ms

# Starts the change in dir in the background and sends the signal after delayUs microseconds.
# Sets $FAULTS_RC and $calls (the number of counted calls begun before the end).
hit() {
  local change=$1 dir=$2 signal=$3 delayUs=$4
  faults_keys "$change" >"$dir.keys"
  rm -f "$dir.log"
  # Background commands of a script ignore SIGINT: give the program the default back.
  (cd "$dir" && exec env --default-signal=INT LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_DIR="$dir" \
    KAVO_FAULT_NO_SLEEP=1 KAVO_FAULT_SLOW_US=$slowUs KAVO_FAULT_LOG="$dir.log" \
    "$FAULTS_KAVO" /config <"$dir.keys" >"$dir.out" 2>"$dir.err") 2>/dev/null &
  local pid=$!
  sleep "$(printf '0.%06d' "$delayUs")"
  kill -s "$signal" "$pid" 2>/dev/null || true
  faults_wait "$pid"
  calls=$( [ -e "$dir.log" ] && wc -l <"$dir.log" || echo 0)
}

# signal, exit code when it ended the program, runs per change
signals=(
  "KILL 137 $kills"
  "TERM 143 $((kills / 3))"
  "INT  130 $((kills / 3))"
  "HUP  129 $((kills / 3))"
)

runs=0 before=0 during=0 after=0
for change in "${FAULTS_CHANGES[@]}"; do
  faults_reference "$change"
  total=$FAULTS_CALLS
  # The length of a slowed change, to spread the moments over it (and a little past its end).
  dir=$(faults_fresh_dir "timing-$change")
  start=$(date +%s%N)
  faults_run_change "$change" "$dir" KAVO_FAULT_SLOW_US=$slowUs
  spanUs=$((($(date +%s%N) - start) / 1000 * 6 / 5))
  [ "$spanUs" -lt 1000000 ] || spanUs=999999
  for row in "${signals[@]}"; do
    read -r signal code count <<<"$row"
    for ((i = 0; i < count; i++)); do
      dir=$(faults_fresh_dir run)
      hit "$change" "$dir" "$signal" $(((RANDOM * 32768 + RANDOM) % spanUs))
      what="$change, SIG$signal after $calls of $total calls"
      runs=$((runs + 1))
      state=$(faults_judge "$change" "$dir" "$what")
      if [ "$FAULTS_RC" = 0 ]; then
        [ "$state" = new ] || faults_fail "$what: exit code 0 but KAVO.DAT not changed"
        after=$((after + 1))
        continue
      fi
      [ "$FAULTS_RC" = "$code" ] || faults_fail "$what: exit code $FAULTS_RC, not $code: $(cat "$dir.err")"
      if [ "$calls" -le 1 ] || [ "$calls" -ge "$total" ]; then before=$((before + 1)); else during=$((during + 1)); fi
      if [ "$signal" != KILL ]; then
        [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what: temporary file left"
      fi
    done
  done
done
faults_pass "$runs runs, seed $seed: $during ended inside a change, $before before its first or after its last file call, $after after the program's end"
