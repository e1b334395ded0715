#!/usr/bin/env bash
# Two configuration sessions that save at once: 20 pairs of changes made at the same moment.
# The first session of a pair is held inside its change (the shim stops it at its first write,
# when it holds the lock), the second starts its change meanwhile and must wait for the first
# one's result: both changes are kept in every pair, both sessions end with 0, and two purges
# at once are no error. A session waiting for the lock still ends at once on SIGTERM. Lock
# holders: a user who may only read KAVO.DAT does not hold a change up; a stopped session does
# for 10 s, told on row 25, then the change fails with nothing changed; the daily run never
# waits. Two configurations started at once in an empty folder both end with 0.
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

# --- Lock holders. Each case has 15 s: a change waits at most 10 s for the lock.
caseLimit=15
# A user who may only read KAVO.DAT holds a lock on it: the change does not wait for that user.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && command -v flock >/dev/null; then
  dir=$(faults_fresh_dir reader-lock)
  chmod 711 "$FAULTS_DIR" && chmod 755 "$dir" && chmod 644 "$dir/KAVO.DAT"
  # The reader holds on past the change's own deadline, which a change waiting for it would pass.
  # One process, which the kill below ends with its lock.
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    bash -c 'exec 9<"$1" && flock -x 9 && exec sleep "$2"' reader "$dir/KAVO.DAT" $((caseLimit * 4)) &
  holder=$!
  tries=500
  while flock -n "$dir/KAVO.DAT" true; do  # until the reader holds its lock
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] && kill -0 "$holder" 2>/dev/null || faults_fail "reader's lock: the reader could not lock KAVO.DAT"
    sleep 0.01
  done
  FAULTS_TIMEOUT=$((caseLimit / 2)) faults_run_change coordinates "$dir"
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  [ "$FAULTS_RC" = 0 ] || faults_fail "reader's lock: exit code $FAULTS_RC: $(cat "$dir.err")"
  grep -qF "LONG=2.375" "$dir/KAVO.DAT" || faults_fail "reader's lock: the change was not made"
  cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/old.dat" || faults_fail "reader's lock: KAVO.BAK is not the former file"
else
  echo "$FAULTS_NAME: SKIP: a reader's lock (needs root, setpriv and flock)"
fi

# A session stopped inside its change holds the lock: the next change shows on row 25 that it
# waits, then ends with error 5 after 10 s with nothing changed; the daily run does not wait.
dir=$(faults_fresh_dir stopped)
rm -f "$dir.hold.held" "$dir.hold.go"
start_change base "$dir" one KAVO_FAULT_AT="${firstWrite[base]}" KAVO_FAULT_ACTION=hold KAVO_FAULT_HOLD="$dir.hold"
first=$started
await_file "$dir.hold.held" "$first" || faults_fail "stopped session: it never came to its change"
began=$SECONDS
FAULTS_TIMEOUT=$caseLimit faults_run_change coordinates "$dir"
took=$((SECONDS - began))
faults_expect_error "stopped session" "$dir" 5 KAVO.DAT
[ "$took" -lt "$caseLimit" ] || faults_fail "stopped session: the change took $took s"
grep -qF "KAVO.DAT est modifié par un autre programme, attente" "$dir.out" ||
  faults_fail "stopped session: no word of the wait on the screen"
[ "$(sed -n 25p "$dir.out")" != "" ] || faults_fail "stopped session: row 25 is empty"
cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/old.dat" || faults_fail "stopped session: KAVO.DAT changed"
cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/prior.bak" || faults_fail "stopped session: KAVO.BAK changed"
began=$SECONDS
FAULTS_RC=0
(cd "$dir" && timeout -k 2 "$caseLimit" env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_NO_SLEEP=1 "$FAULTS_KAVO" \
  </dev/null >"$dir.daily.out" 2>"$dir.daily.err") 2>/dev/null || FAULTS_RC=$?
[ "$FAULTS_RC" = 0 ] || faults_fail "daily run beside a stopped session: exit code $FAULTS_RC"
[ $((SECONDS - began)) -lt 5 ] || faults_fail "daily run beside a stopped session: it waited"
grep -qF "Semaine" "$dir.daily.out" || faults_fail "daily run beside a stopped session: no report"
touch "$dir.hold.go"
await_exit "$first"
[ "$rc" = 0 ] || faults_fail "stopped session: once let go it ended with $rc: $(cat "$dir.one.err")"
cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/base.new" || faults_fail "stopped session: its own change was not made"
cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/old.dat" || faults_fail "stopped session: KAVO.BAK is not the former file"

# --- Two configurations started at once in an empty folder: the second one waits while the
# first creates the default file, then reads it; both end with 0.
defaults=$(printf '%s\r\n' PAUSE=OUI COULEUR=OUI SON=1 FICHIER=KAVO.TXT LONG= LAT=)
empty="$FAULTS_DIR/empty-ref"
mkdir -p "$empty"
faults_keys purge >"$empty.keys"
(cd "$empty" && env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_DIR="$empty" KAVO_FAULT_LOG="$empty.log" KAVO_FAULT_NO_SLEEP=1 \
  "$FAULTS_KAVO" /config <"$empty.keys" >/dev/null 2>&1) || faults_fail "empty folder: the reference run failed"
[ "$(cat "$empty/KAVO.DAT")" = "$defaults" ] || faults_fail "empty folder: the reference run made no default file"
createWrite=$(awk '$2 == "write" { print $1; exit }' "$empty.log")
emptyPairs=5
for ((i = 1; i <= emptyPairs; i++)); do
  what="two configurations in an empty folder, pair $i"
  dir="$FAULTS_DIR/empty-$i"
  mkdir -p "$dir"
  rm -f "$dir.hold.held" "$dir.hold.go"
  start_change purge "$dir" one KAVO_FAULT_AT="$createWrite" KAVO_FAULT_ACTION=hold KAVO_FAULT_HOLD="$dir.hold"
  first=$started
  await_file "$dir.hold.held" "$first" || faults_fail "$what: the first session never came to the creation"
  start_change purge "$dir" two KAVO_FAULT_LOG="$dir.two.log"
  second=$started
  tries=$((FAULTS_DEADLINE_S * 100))
  until grep -q ' open KAVO.LCK$' "$dir.two.log" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] && kill -0 "$second" 2>/dev/null ||
      faults_fail "$what: the second session never came to the creation: $(cat "$dir.two.err")"
    sleep 0.01
  done
  touch "$dir.hold.go"
  await_exit "$first" && rcOne=$rc
  await_exit "$second" && rcTwo=$rc
  [ "$rcOne" = 0 ] || faults_fail "$what: the first session ended with $rcOne: $(cat "$dir.one.err")"
  [ "$rcTwo" = 0 ] || faults_fail "$what: the second session ended with $rcTwo: $(cat "$dir.two.err")"
  [ "$(cat "$dir/KAVO.DAT")" = "$defaults" ] || faults_fail "$what: KAVO.DAT is not the default file"
  [ "$(ls -A "$dir")" = KAVO.DAT ] || faults_fail "$what: other files: $(ls -A "$dir")"
done

faults_pass "$count pairs, a waiting session ended by SIGTERM, lock holders, $emptyPairs pairs in an empty folder"
