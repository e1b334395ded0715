# Fault-injection helpers, sourced by every tests/faults/*_test.sh (run as
# `bash script path/to/kavo path/to/libkavo_fault_shim.so`). Each run of kavo happens in a fresh
# directory holding a hand-edited settings file and a former backup; the helpers drive one of the
# four settings changes through `kavo /config` with keys on standard input, and judge what is left
# on disk: KAVO.DAT must be, byte for byte, its whole former or its whole new content.

set -euo pipefail

FAULTS_NAME=$(basename "$0" .sh)
FAULTS_TIMEOUT=${FAULTS_TIMEOUT:-30}  # seconds one run of kavo may take before the test fails

# Sets $FAULTS_KAVO, $FAULTS_SHIM and $FAULTS_DIR (scratch, removed at exit).
faults_init() {
  [ -x "${1:-}" ] && [ -f "${2:-}" ] ||
    { echo "$FAULTS_NAME: usage: bash $0 path/to/kavo path/to/fault_shim.so" >&2; exit 2; }
  FAULTS_KAVO=$(realpath "$1")
  FAULTS_SHIM=$(realpath "$2")
  FAULTS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kavo-faults.XXXXXX")
  # A sanitizer build wants its runtime first among the preloaded libraries; the shim needs none.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
  trap faults_cleanup EXIT
  faults_fixture_files
}

# Mount points are unmounted first, so that a failing test leaves nothing mounted.
faults_cleanup() {
  local m
  for m in $(findmnt -rn -o TARGET | grep -F "$FAULTS_DIR" | sort -r); do umount "$m" 2>/dev/null || true; done
  rm -rf "$FAULTS_DIR"
}

faults_fail() { echo "$FAULTS_NAME: FAIL: $*" >&2; exit 1; }
faults_pass() { echo "$FAULTS_NAME: ok${1:+ ($1)}"; exit 0; }

# Runs a command (kavo in the foreground) within the time-out: a run still going then is ended
# with exit code 124, which no run of kavo gives by itself (or 137 if it held out 5 s more
# against SIGTERM). faults_check_time_out turns the 124 into a failure.
faults_bounded() { timeout -k 5 "$FAULTS_TIMEOUT" "$@"; }
faults_check_time_out() {
  [ "$FAULTS_RC" != 124 ] || faults_fail "$1: kavo ran past the time-out of $FAULTS_TIMEOUT s"
}

# Waits for the background kavo of pid and sets $FAULTS_RC to its exit code; a run still going
# after the time-out is killed and fails the test. tail notices the end within 5 ms; the shell's
# notice of a killed process is silenced.
faults_wait() {
  local pid=$1 ended=no
  { timeout "$FAULTS_TIMEOUT" tail --pid="$pid" -s 0.005 -f /dev/null && ended=yes; } 2>/dev/null
  if [ "$ended" = no ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    faults_fail "pid $pid ran past the time-out of $FAULTS_TIMEOUT s"
  fi
  FAULTS_RC=0
  wait "$pid" 2>/dev/null || FAULTS_RC=$?
}

# The settings file as a user keeps it: options (one in lower case), a comment, an agenda line
# of the past (always before today in this century) and one of the future, and a line of another
# kind; and a former backup that differs from it.
faults_fixture_files() {
  printf '%s\r\n' "PAUSE=OUI" "couleur=non" "SON=1" "FICHIER=KAVO.TXT" "; mes réglages" \
    "LONG=-2.200" "LAT=48.520" "01/01/00;Vieux rendez-vous" "31/12/99;Réveillon" "AUTRE=1" \
    >"$FAULTS_DIR/old.dat"
  printf '%s\r\n' "PAUSE=NON" "SON=0" >"$FAULTS_DIR/prior.bak"
}

# The keys of each change, as typed on the title screen and the menu (M is the Right key's code,
# O the End key's), ending where the program waits for its next key.
faults_keys() {
  case "$1" in
    base)        printf ' \rNO2RAPPORT\rTXT\r' ;;   # CONFIG: pause N, colour O, FM, RAPPORT.TXT
    coordinates) printf ' M\r2JN18ET\r ' ;;         # LONG/LAT by the locator JN18ET
    agenda)      printf ' MM\r25\r12\r99\rFete\r ' ;;  # AGENDA: 25/12/99 Fete
    purge)       printf ' O\r' ;;                   # QUITTER
    *) faults_fail "no change named $1" ;;
  esac
}
FAULTS_CHANGES=(base coordinates agenda purge)

# The program's temporary files: ".kavo-tmp.", the writer's PID, "." and six letters or digits.
FAULTS_TEMP_NAME='^\.kavo-tmp\.[0-9]*\.[A-Za-z0-9]\{6\}$'

# A fresh directory with the fixture: faults_fresh_dir NAME -> its path.
faults_fresh_dir() {
  local dir="$FAULTS_DIR/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$FAULTS_DIR/old.dat" "$dir/KAVO.DAT"
  cp "$FAULTS_DIR/prior.bak" "$dir/KAVO.BAK"
  echo "$dir"
}

# Runs one change in dir with the shim and extra environment (NAME=VALUE ...); standard output
# and error go to dir.out and dir.err beside it. Sets $FAULTS_RC.
faults_run_change() {
  local change=$1 dir=$2
  shift 2
  faults_keys "$change" >"$dir.keys"
  FAULTS_RC=0
  # The outer redirection silences the shell's notice of a killed process.
  (cd "$dir" && faults_bounded env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_DIR="$dir" KAVO_FAULT_NO_SLEEP=1 "$@" \
    "$FAULTS_KAVO" /config <"$dir.keys" >"$dir.out" 2>"$dir.err") 2>/dev/null || FAULTS_RC=$?
  faults_check_time_out "$change in $dir"
}

# The new content of a change: a run without fault, with a check that it did its change.
# Sets $FAULTS_CALLS to the number of counted file calls; the content goes to $FAULTS_DIR/CHANGE.new.
faults_reference() {
  local change=$1 dir
  dir=$(faults_fresh_dir "ref-$change")
  rm -f "$dir.log"
  faults_run_change "$change" "$dir" KAVO_FAULT_LOG="$dir.log"
  [ "$FAULTS_RC" = 0 ] || faults_fail "$change: reference run gave exit code $FAULTS_RC: $(cat "$dir.err")"
  local new="$FAULTS_DIR/$change.new" wanted
  cp "$dir/KAVO.DAT" "$new"
  case "$change" in
    base)        wanted="FICHIER=RAPPORT.TXT" ;;
    coordinates) wanted="LONG=2.375" ;;
    agenda)      wanted="25/12/99;Fete" ;;
    purge)       wanted="31/12/99;" ;;
  esac
  grep -qF "$wanted" "$new" || faults_fail "$change: reference run did not write $wanted"
  ! cmp -s "$new" "$FAULTS_DIR/old.dat" || faults_fail "$change: reference run changed nothing"
  if [ "$change" = purge ] || [ "$change" = agenda ]; then
    ! grep -qF "01/01/00" "$new" || faults_fail "$change: the past agenda line survived"
  fi
  if [ "$change" = purge ]; then
    [ ! -e "$dir/KAVO.BAK" ] || faults_fail "purge: KAVO.BAK left after a whole purge"
  else
    cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/old.dat" || faults_fail "$change: KAVO.BAK is not the former file"
  fi
  FAULTS_CALLS=$(wc -l <"$dir.log")
  [ "$FAULTS_CALLS" -gt 5 ] || faults_fail "$change: only $FAULTS_CALLS file calls counted"
}

# Which content KAVO.DAT of dir holds: prints old or new, fails on anything else. Also checks the
# rest of the directory: one settings file whatever the case, the backup former or prior (gone
# only after a whole purge), and nothing else but the program's temporary files and the lock
# file of a killed change.
faults_judge() {
  local change=$1 dir=$2 what=$3 state
  [ -f "$dir/KAVO.DAT" ] || faults_fail "$what: KAVO.DAT is gone"
  if cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/old.dat"; then state=old
  elif cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/$change.new"; then state=new
  else faults_fail "$what: KAVO.DAT is neither the former nor the new file ($(wc -c <"$dir/KAVO.DAT") bytes)"
  fi
  local matches
  matches=$(ls -A "$dir" | grep -ic '^kavo\.dat$' || true)
  [ "$matches" = 1 ] || faults_fail "$what: $matches files named like KAVO.DAT"
  if [ -e "$dir/KAVO.BAK" ]; then
    cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/prior.bak" || cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/old.dat" ||
      faults_fail "$what: KAVO.BAK is neither the prior backup nor the former file"
  elif [ "$change" != purge ] || [ "$state" != new ]; then
    faults_fail "$what: KAVO.BAK is gone"
  fi
  local stray
  stray=$(ls -A "$dir" | grep -v -e '^KAVO\.DAT$' -e '^KAVO\.BAK$' -e "$FAULTS_TEMP_NAME" -e '^KAVO\.LCK$' || true)
  [ -z "$stray" ] || faults_fail "$what: unexpected files: $stray"
  echo "$state"
}

# Runs kavo in dir with a deadline, keys or other input from a file, the shim skipping the
# animations' waits and counting nothing unless told:
#   faults_run DIR INPUT [NAME=VALUE ...] -- ARGUMENTS...
# Standard output and error go to DIR.out and DIR.err. Sets $FAULTS_RC (124: the deadline
# passed, the program hung).
FAULTS_DEADLINE_S=20
faults_run() {
  local dir=$1 input=$2 envs=()
  shift 2
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  FAULTS_RC=0
  (cd "$dir" && env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_NO_SLEEP=1 "${envs[@]}" \
    timeout -k 2 "$FAULTS_DEADLINE_S" "$FAULTS_KAVO" "$@" \
    <"$input" >"$dir.out" 2>"$dir.err") 2>/dev/null || FAULTS_RC=$?
}

# Fails unless the last run ended with this code and exactly its run-time error message.
faults_expect_error() {
  local what=$1 dir=$2 code=$3 place=$4 message
  message=$(printf 'Runtime error %03d at %s.' "$code" "$place")
  [ "$FAULTS_RC" = "$code" ] || faults_fail "$what: exit code $FAULTS_RC, not $code ($(cat "$dir.err"))"
  [ "$(cat "$dir.err")" = "$message" ] || faults_fail "$what: message \"$(cat "$dir.err")\", not \"$message\""
}

# The number of the program's temporary files left in dir.
faults_temp_count() { ls -A "$1" | grep -c "$FAULTS_TEMP_NAME" || true; }
