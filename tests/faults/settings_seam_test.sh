#!/usr/bin/env bash
# Each of the four settings changes stopped at every counted file call (open, read, write, fsync,
# close, rename, unlink on the files of its directory): killed right after the call, killed in
# the middle of a write (half of its bytes written) or before any other call, and the call
# failing with ENOSPC, EIO or EROFS. Whatever the step, KAVO.DAT is its whole former or its whole
# new content; a failure ends with the run-time error report and its code and leaves no
# temporary file; and after a kill that kept the former file, the same change run again (stray
# temporary files present) gives the new one and removes the strays.
#   bash settings_seam_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

# action, the DOS codes its failure may end with (-: a kill, no code)
actions=(
  "kill     -"
  "kill-mid -"
  "ENOSPC   101"
  "EIO      100,101"
  "EROFS    150"
)

runs=0 kills=0 failures=0 recoveries=0 temps=0
for change in "${FAULTS_CHANGES[@]}"; do
  faults_reference "$change"
  calls=$FAULTS_CALLS
  for row in "${actions[@]}"; do
    read -r action codes <<<"$row"
    for ((n = 1; n <= calls; n++)); do
      what="$change, $action at call $n of $calls"
      dir=$(faults_fresh_dir run)
      rm -f "$dir.log"
      faults_run_change "$change" "$dir" KAVO_FAULT_AT="$n" KAVO_FAULT_ACTION="$action" KAVO_FAULT_LOG="$dir.log"
      runs=$((runs + 1))
      call=$(sed -n "${n}p" "$dir.log" | cut -d' ' -f2)
      allowed=$codes
      # The settings file there but not openable: the configuration refuses to create it anew.
      if [ "$call" = open ]; then allowed+=",5"; fi
      state=$(faults_judge "$change" "$dir" "$what")
      if [ "$codes" = - ]; then
        [ "$FAULTS_RC" = 137 ] || faults_fail "$what: not killed (exit code $FAULTS_RC)"
        kills=$((kills + 1))
        temps=$((temps + $(faults_temp_count "$dir")))
        if [ "$state" = old ]; then
          faults_run_change "$change" "$dir"
          [ "$FAULTS_RC" = 0 ] || faults_fail "$what, run again: exit code $FAULTS_RC"
          [ "$(faults_judge "$change" "$dir" "$what, run again")" = new ] ||
            faults_fail "$what, run again: KAVO.DAT is not the new file"
          [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what, run again: the killed change's temporary file stays"
          recoveries=$((recoveries + 1))
        fi
      elif [ "$FAULTS_RC" = 0 ]; then
        # A failure the program may pass over (closing a file it read, flushing the directory).
        [ "$state" = new ] || faults_fail "$what: exit code 0 but KAVO.DAT not changed"
        [ ! -s "$dir.err" ] || faults_fail "$what: exit code 0 with a message: $(cat "$dir.err")"
      else
        failures=$((failures + 1))
        [[ ",$allowed," == *",$FAULTS_RC,"* ]] || faults_fail "$what ($call): exit code $FAULTS_RC, not one of $allowed"
        message=$(printf 'Runtime error %03d at KAVO.(DAT|BAK)\\.' "$FAULTS_RC")
        grep -qxE "$message" "$dir.err" || faults_fail "$what: message \"$(cat "$dir.err")\""
        [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what: temporary file left after the failure"
      fi
    done
  done
done
[ "$failures" -gt 0 ] || faults_fail "no injected failure reached the program"
faults_pass "$runs runs: $kills kills ($recoveries kept the former file, $temps temporary files left), $failures run-time errors"
