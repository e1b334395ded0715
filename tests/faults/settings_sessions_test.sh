#!/usr/bin/env bash
# Two configuration sessions that save at once: 20 pairs of changes made at the same moment.
# The first session of a pair is held inside its change (the shim stops it at its first write,
# when it holds the lock), the second starts its change meanwhile and must wait for the first
# one's result: both changes are kept in every pair, both sessions end with 0, and two purges
# at once are no error. A session waiting for the lock still ends at once on SIGTERM.
#   bash settings_sessions_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

# What each change leaves in KAVO.DAT.
mark() {
  case "$1" in
    base) echo "FICHIER=RAPPORT.TXT" ;;
    coordinates) echo "LONG=2.375" ;;
    agenda) echo "25/12/99;Fete" ;;
  esac
}

# The counted call at which each change writes first: it holds the lock from before then.
declare -A firstWrite
for change in "${FAULTS_CHANGES[@]}"; do
  faults_reference "$change"
  firstWrite[$change]=$(awk '$2 == "write" { print $1; exit }' "$FAULTS_DIR/ref-$change.log")
done

# Starts a change in dir in the background, with extra environment; sets $started to its PID.
start_change() {
  local change=$1 dir=$2 name=$3
  shift 3
  faults_keys "$change" >"$dir.$name.keys"
  (cd "$dir" && exec env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_DIR="$dir" KAVO_FAULT_NO_SLEEP=1 "$@" \
    "$FAULTS_KAVO" /config <"$dir.$name.keys" >"$dir.$name.out" 2>"$dir.$name.err") &
  started=$!
}

# Sets $rc to the exit code of a session started in the background, killed when past the
# deadline.
await_exit() {
  local pid=$1 tries=$((FAULTS_DEADLINE_S * 100))
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
    tries=$((tries - 1))
    sleep 0.01
  done
  [ "$tries" -gt 0 ] || kill -KILL "$pid" 2>/dev/null || true
  rc=0
  wait "$pid" 2>/dev/null || rc=$?
}

# Waits until the file exists or the process has ended (or the deadline has passed).
await_file() {
  local file=$1 pid=$2 tries=$((FAULTS_DEADLINE_S * 100))
  until [ -e "$file" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] && kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.01
  done
}

# Holds the first session of a pair inside its change, then starts the second one and waits
# until it has opened the lock file KAVO.LCK for its own change, which the first one holds.
# Sets $first and $second to the PIDs.
start_pair() {
  local one=$1 two=$2 dir=$3
  rm -f "$dir.hold.held" "$dir.hold.go" "$dir.two.log"
  start_change "$one" "$dir" one KAVO_FAULT_AT="${firstWrite[$one]}" KAVO_FAULT_ACTION=hold KAVO_FAULT_HOLD="$dir.hold"
  first=$started
  await_file "$dir.hold.held" "$first" || faults_fail "$one and $two: the first session never came to its change"
  start_change "$two" "$dir" two KAVO_FAULT_LOG="$dir.two.log"
  second=$started
  local tries=$((FAULTS_DEADLINE_S * 100))
  local opened=0
  until [ "$opened" -ge 1 ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] && kill -0 "$second" 2>/dev/null ||
      faults_fail "$one and $two: the second session never came to its change: $(cat "$dir.two.err")"
    sleep 0.01
    opened=$(grep -c ' open KAVO.LCK$' "$dir.two.log" 2>/dev/null || true)
    opened=${opened:-0}
  done
}

# first change, second change, pairs
pairs=(
  "base        coordinates 5"
  "coordinates base        3"
  "agenda      base        3"
  "coordinates agenda      3"
  "agenda      agenda      2"
  "purge       purge       4"
)
count=0
for row in "${pairs[@]}"; do
  read -r one two times <<<"$row"
  for ((i = 1; i <= times; i++)); do
    what="$one and $two at once, pair $i"
    dir=$(faults_fresh_dir "pair")
    start_pair "$one" "$two" "$dir"
    touch "$dir.hold.go"
    await_exit "$first" && rcOne=$rc
    await_exit "$second" && rcTwo=$rc
    [ "$rcOne" = 0 ] || faults_fail "$what: the first session ended with $rcOne: $(cat "$dir.one.err")"
    [ "$rcTwo" = 0 ] || faults_fail "$what: the second session ended with $rcTwo: $(cat "$dir.two.err")"
    for change in "$one" "$two"; do
      [ "$change" = purge ] && continue
      grep -qF "$(mark "$change")" "$dir/KAVO.DAT" || faults_fail "$what: the $change change was lost"
    done
    if [ "$one" = "$two" ] && [ "$one" = agenda ]; then
      [ "$(grep -c '^25/12/99;Fete' "$dir/KAVO.DAT")" = 2 ] || faults_fail "$what: one of the two entries was lost"
    fi
    if [ "$one" = purge ]; then
      cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/purge.new" || faults_fail "$what: KAVO.DAT is not the purged file"
      [ ! -e "$dir/KAVO.BAK" ] || faults_fail "$what: KAVO.BAK left"
    fi
    if [[ " $one $two " == *" agenda "* || " $one $two " == *" purge "* ]]; then
      ! grep -qF "01/01/00" "$dir/KAVO.DAT" || faults_fail "$what: the past agenda line survived"
    fi
    [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what: temporary file left"
    count=$((count + 1))
  done
done
[ "$count" -ge 20 ] || faults_fail "only $count pairs"

# --- A session waiting for the lock ends at once on SIGTERM, and changes nothing.
dir=$(faults_fresh_dir waiting)
start_pair base coordinates "$dir"
kill -TERM "$second"
await_exit "$second" && rcTwo=$rc
[ "$rcTwo" = 143 ] || faults_fail "SIGTERM while waiting for the lock: exit code $rcTwo, not 143"
touch "$dir.hold.go"
await_exit "$first" && rcOne=$rc
[ "$rcOne" = 0 ] || faults_fail "SIGTERM while waiting for the lock: the first session ended with $rcOne"
cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/base.new" || faults_fail "SIGTERM while waiting for the lock: KAVO.DAT is not the first change"
[ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "SIGTERM while waiting for the lock: temporary file left"

faults_pass "$count pairs, and a waiting session ended by SIGTERM"
