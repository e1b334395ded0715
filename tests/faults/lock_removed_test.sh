#!/usr/bin/env bash
# The lock file removed while changes run: 20 sessions add an agenda line each to a 5 MB
# KAVO.DAT at once while KAVO.LCK is removed over and over, as a user does with a lock that
# looks stale. Every change that ends with 0 is in the file, and the file holds every other line.
#   bash lock_removed_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

Sessions=20
remover=""
trap 'if [ -n "$remover" ]; then kill "$remover" 2>/dev/null || true; fi; faults_cleanup' EXIT

dir="$FAULTS_DIR/removed"
mkdir "$dir"
{
  cat "$FAULTS_DIR/old.dat"
  awk 'BEGIN { for (i = 0; i < 100000; i++) printf "AUTRE=ligne que chaque changement garde telle quelle\r\n" }'
} >"$dir/KAVO.DAT"
lines=$(wc -l <"$dir/KAVO.DAT")

(cd "$dir" && while :; do rm -f KAVO.LCK; done) &
remover=$!
pids=()
for ((i = 1; i <= Sessions; i++)); do
  printf ' MM\r25\r12\r99\rFete%02d\r ' "$i" >"$dir.$i.keys"
  (cd "$dir" && exec env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_NO_SLEEP=1 "$FAULTS_KAVO" /config \
    <"$dir.$i.keys" >"$dir.$i.out" 2>"$dir.$i.err") &
  pids+=($!)
done
codes=()
for ((i = 1; i <= Sessions; i++)); do
  faults_wait "${pids[i - 1]}"
  codes+=("$FAULTS_RC")
done
kill "$remover" 2>/dev/null || true
wait "$remover" 2>/dev/null || true
remover=""
made=0
for ((i = 1; i <= Sessions; i++)); do
  if [ "${codes[i - 1]}" = 0 ]; then
    made=$((made + 1))
    [ "$(grep -cF "$(printf '25/12/99;Fete%02d' "$i")" "$dir/KAVO.DAT")" = 1 ] ||
      faults_fail "session $i ended with 0, and its line is not in KAVO.DAT once"
  else
    echo "$FAULTS_NAME: session $i: exit code ${codes[i - 1]} ($(cat "$dir.$i.err"))"
  fi
done
[ "$made" -gt 0 ] || faults_fail "no change was made"
# The past agenda line goes with the first change; each change adds its line.
[ "$(wc -l <"$dir/KAVO.DAT")" = $((lines - 1 + made)) ] ||
  faults_fail "KAVO.DAT has $(wc -l <"$dir/KAVO.DAT") lines, not $((lines - 1 + made))"
[ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "temporary file left"
faults_pass "$made of $Sessions changes made"
