#!/usr/bin/env bash
# A signal that ends the program (SIGTERM, SIGINT, SIGHUP) arriving while a file is being
# written: the shim holds the program inside its first write to the file, the harness sends the
# signal, then lets the write go on. The program finishes the file and only then ends with
# 128 + the signal: the report file of a daily run is whole (also after an alarm played through
# an audio device, whose thread must not take the signal), and a settings change leaves the new
# KAVO.DAT and no temporary file.
#   bash signal_during_write_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

# An audio device that takes samples and plays nothing, so that the alarm runs its audio thread.
alsaConfig="$FAULTS_DIR/null.conf"
printf 'pcm.!default {\n  type null\n}\n' >"$alsaConfig"

# The daily runs' clock starts on 14 July 1996 (libfaketime after the shim), the day of their
# agenda line, so that a test run across midnight finds the line in both runs.
faketimeLibrary=""
for lib in /usr/lib/*/faketime/libfaketimeMT.so.1 /usr/lib/faketime/libfaketimeMT.so.1; do
  [ -e "$lib" ] && faketimeLibrary=$lib && break
done
[ -n "$faketimeLibrary" ] || faults_fail "libfaketime is missing"
dailyClock=(FAKETIME="@1996-07-14 08:30:00" FAKETIME_NO_CACHE=1)

# Runs kavo in dir in the background, holding it at the counted call number at; sends the signal
# once it is held, then lets it go. After the input come the preloaded libraries (the shim,
# then maybe libfaketime), more environment (NAME=VALUE ...), then --, then kavo's arguments.
# Sets $FAULTS_RC and $threads (the program's threads while held).
hit_held_call() {
  local dir=$1 at=$2 signal=$3 input=$4 preload=$5 envs=()
  shift 5
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  local hold="$dir.hold"
  rm -f "$hold.held" "$hold.go"
  (cd "$dir" && exec env --default-signal=INT LD_PRELOAD="$preload" "${envs[@]}" KAVO_FAULT_DIR="$dir" \
    KAVO_FAULT_NO_SLEEP=1 KAVO_FAULT_AT="$at" KAVO_FAULT_ACTION=hold KAVO_FAULT_HOLD="$hold" \
    ALSA_CONFIG_PATH="$alsaConfig" "$FAULTS_KAVO" "$@" <"$input" >"$dir.out" 2>"$dir.err") 2>/dev/null &
  local pid=$! tries=3000
  until [ -e "$hold.held" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] && kill -0 "$pid" 2>/dev/null || faults_fail "$dir: never held at call $at"
    sleep 0.01
  done
  threads=$(ls "/proc/$pid/task" | wc -l)
  kill -s "$signal" "$pid"
  touch "$hold.go"
  faults_wait "$pid"
}

# The number of the first counted write into a file whose name matches pattern, from a log.
first_write_to() { awk -v p="$2" '$2 == "write" && $3 ~ p { print $1; exit }' "$1"; }

# signal, exit code
signals=("TERM 143" "INT 130" "HUP 129")
cases=0

# --- The report file of a daily run that then waits (PAUSE=OUI), without and with an alarm.
for sound in 0 1; do
  for row in "${signals[@]}"; do
    read -r signal code <<<"$row"
    what="report file, SON=$sound, SIG$signal"
    dir="$FAULTS_DIR/report"
    rm -rf "$dir" && mkdir "$dir"
    printf 'PAUSE=OUI\r\nLONG=2.350\r\nLAT=48.850\r\nSON=%s\r\n14/07/96;Rendez-vous\r\n' "$sound" >"$dir/KAVO.DAT"
    rm -f "$dir.log"
    FAULTS_RC=0
    (cd "$dir" && faults_bounded env LD_PRELOAD="$FAULTS_SHIM $faketimeLibrary" "${dailyClock[@]}" \
      KAVO_FAULT_DIR="$dir" KAVO_FAULT_NO_SLEEP=1 KAVO_FAULT_LOG="$dir.log" \
      ALSA_CONFIG_PATH="$alsaConfig" "$FAULTS_KAVO" </dev/null >/dev/null 2>&1) || FAULTS_RC=$?
    faults_check_time_out "$what, the run that finds the call"
    at=$(first_write_to "$dir.log" 'kavo\.txt$')
    [ -n "$at" ] || faults_fail "$what: the daily run wrote no report file"
    rm "$dir/kavo.txt"
    hit_held_call "$dir" "$at" "$signal" /dev/null "$FAULTS_SHIM $faketimeLibrary" "${dailyClock[@]}" --
    [ "$FAULTS_RC" = "$code" ] || faults_fail "$what: exit code $FAULTS_RC, not $code"
    [ "$(grep -c $'\r$' "$dir/kavo.txt")" = 11 ] && [ "$(tail -c 2 "$dir/kavo.txt" | od -An -tx1 | tr -d ' ')" = 0d0a ] ||
      faults_fail "$what: the report file is not whole ($(wc -c <"$dir/kavo.txt") bytes)"
    grep -qF "Rendez-vous" "$dir/kavo.txt" || faults_fail "$what: the report file lacks the agenda text"
    if [ "$sound" = 1 ] && [ "$threads" -lt 2 ]; then
      echo "$FAULTS_NAME: note: $what: no audio thread (the audio libraries did not load)"
    fi
    cases=$((cases + 1))
  done
done

# --- KAVO.DAT's temporary file during each settings change.
for change in "${FAULTS_CHANGES[@]}"; do
  faults_reference "$change"
  # The last write before the renames: KAVO.DAT's temporary file is flushed after the backup's.
  at=$(awk '$2 == "write" { last = $1 } $2 == "rename" { print last; exit }' "$FAULTS_DIR/ref-$change.log")
  for row in "${signals[@]}"; do
    read -r signal code <<<"$row"
    what="$change, SIG$signal while KAVO.DAT is written"
    dir=$(faults_fresh_dir held)
    faults_keys "$change" >"$dir.keys"
    hit_held_call "$dir" "$at" "$signal" "$dir.keys" "$FAULTS_SHIM" -- /config
    [ "$FAULTS_RC" = "$code" ] || faults_fail "$what: exit code $FAULTS_RC, not $code"
    [ "$(faults_judge "$change" "$dir" "$what")" = new ] || faults_fail "$what: KAVO.DAT is not the new file"
    [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what: temporary file left"
    cases=$((cases + 1))
  done
done
faults_pass "$cases cases"
