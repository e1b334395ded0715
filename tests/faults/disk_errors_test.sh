#!/usr/bin/env bash
# Settings changes and the report file on a full disk and in a read-only directory, the report
# file in a missing directory and named like a directory, and a settings file that is there but
# cannot be opened: each ends with its run-time error and code, and KAVO.DAT is never changed.
# The full disk is a small tmpfs and the read-only directory a read-only bind mount when this
# machine lets the test mount (as root); otherwise the shim makes the calls fail the same way.
#   bash disk_errors_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

PageBytes=4096    # tmpfs gives space by pages
TmpfsPages=16

mountable=no
probe="$FAULTS_DIR/probe"
mkdir "$probe"
if mount -t tmpfs -o size=$((TmpfsPages * PageBytes)) tmpfs "$probe" 2>/dev/null; then
  umount "$probe"
  mountable=yes
fi
rmdir "$probe"
echo "$FAULTS_NAME: full disk and read-only directory by $([ $mountable = yes ] && echo "mounts" || echo "the shim (mounting is not allowed here)")"

# A small tmpfs at dir, holding the files of setup (a function run in dir), then filled so that
# freePages pages are left: the free pages are reserved in a file, the rest filled, the reserve
# removed.
full_tmpfs() {
  local dir=$1 freePages=$2 setup=$3
  mkdir -p "$dir"
  mount -t tmpfs -o size=$((TmpfsPages * PageBytes)) tmpfs "$dir"
  (cd "$dir" && "$setup")
  [ "$freePages" -eq 0 ] || head -c $((freePages * PageBytes)) /dev/zero >"$dir/.reserve"
  head -c $((TmpfsPages * PageBytes)) /dev/zero >"$dir/.fill" 2>/dev/null || true
  rm -f "$dir/.reserve"
}

# Runs kavo in dir with arguments; standard input empty, output to dir.out, errors to dir.err.
# Extra environment for the shim first (NAME=VALUE ...), then --, then kavo's arguments.
run_kavo() {
  local dir=$1 envs=()
  shift
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  FAULTS_RC=0
  (cd "$dir" && faults_bounded env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_DIR="$(pwd)" KAVO_FAULT_NO_SLEEP=1 \
    "${envs[@]}" "$FAULTS_KAVO" "$@" </dev/null >"$dir.out" 2>"$dir.err") || FAULTS_RC=$?
  faults_check_time_out "kavo $* in $dir"
}

# Fails unless the run ended with exactly this message and code, left KAVO.DAT as it was
# (the file given, by default the fixture) and no temporary file.
expect_error() {
  local what=$1 dir=$2 code=$3 place=$4 former=${5:-$FAULTS_DIR/old.dat}
  [ "$FAULTS_RC" = "$code" ] || faults_fail "$what: exit code $FAULTS_RC, not $code ($(cat "$dir.err"))"
  local message
  message=$(printf 'Runtime error %03d at %s.' "$code" "$place")
  [ "$(cat "$dir.err")" = "$message" ] || faults_fail "$what: message \"$(cat "$dir.err")\", not \"$message\""
  cmp -s "$dir/KAVO.DAT" "$former" || faults_fail "$what: KAVO.DAT changed"
  [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what: temporary file left"
}

# The number of the first counted write of a change's reference run, or of the first into the
# temporary file of KAVO.DAT (the first after the backup's is flushed).
first_write_call() {
  awk -v after="$2" '$2 == "fsync" { seen = 1 }
    (after == "any" || seen) && $2 == "write" { print $1; exit }' "$FAULTS_DIR/ref-$1.log"
}

settings_fixture() { cp "$FAULTS_DIR/old.dat" KAVO.DAT; }

checked=0

# --- Settings changes on a full disk. With room for the backup only (and no former backup to
# make room), the new KAVO.DAT does not fit; with no room at all, already the backup does not.
for change in "${FAULTS_CHANGES[@]}"; do
  faults_reference "$change"
  for room in backup none; do
    what="$change, full disk, room for: $room"
    dir="$FAULTS_DIR/full-$change-$room"
    if [ "$mountable" = yes ]; then
      if [ "$room" = backup ]; then full_tmpfs "$dir" 1 settings_fixture; else full_tmpfs "$dir" 0 settings_fixture; fi
      faults_run_change "$change" "$dir"
    else
      dir=$(faults_fresh_dir "full-$change-$room")
      rm "$dir/KAVO.BAK"
      after=any
      [ "$room" = backup ] && after=backup
      faults_run_change "$change" "$dir" KAVO_FAULT_AT="$(first_write_call "$change" "$after")" KAVO_FAULT_ACTION=ENOSPC
    fi
    if [ "$room" = backup ]; then
      expect_error "$what" "$dir" 101 KAVO.DAT
    else
      expect_error "$what" "$dir" 101 KAVO.BAK
    fi
    # The backup is made only with the new KAVO.DAT.
    [ ! -e "$dir/KAVO.BAK" ] || faults_fail "$what: a KAVO.BAK was made"
    [ "$mountable" = no ] || umount "$dir"
    checked=$((checked + 1))
  done
done

# --- Each write and each flush of a change's files failing as on a full disk, with a former
# backup: the change ends with 101, and KAVO.DAT and KAVO.BAK are both as they were.
for change in "${FAULTS_CHANGES[@]}"; do
  for at in $(awk '$2 == "rename" { exit } $2 == "write" || $2 == "fsync" { print $1 }' "$FAULTS_DIR/ref-$change.log"); do
    what="$change, full disk at call $at ($(awk -v n="$at" '$1 == n { print $2 }' "$FAULTS_DIR/ref-$change.log"))"
    dir=$(faults_fresh_dir "full-$change-at-$at")
    faults_run_change "$change" "$dir" KAVO_FAULT_AT="$at" KAVO_FAULT_ACTION=ENOSPC
    [ "$FAULTS_RC" = 101 ] || faults_fail "$what: exit code $FAULTS_RC, not 101 ($(cat "$dir.err"))"
    grep -qxE 'Runtime error 101 at KAVO\.(DAT|BAK)\.' "$dir.err" || faults_fail "$what: message \"$(cat "$dir.err")\""
    cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/old.dat" || faults_fail "$what: KAVO.DAT changed"
    cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/prior.bak" || faults_fail "$what: KAVO.BAK changed"
    [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what: temporary file left"
    checked=$((checked + 1))
  done
done

# --- A read-only directory: the change cannot write its new settings file, and the message
# names KAVO.DAT, though the backup beside it is a writable file; the configuration cannot
# create a missing settings file. A read-only mount is a write-protected disk (150); without
# mounts, a directory the user may not write to (5). Root writes to any directory: without
# mounts there is no read-only directory for it.
readOnly=(change create)
if [ "$mountable" = no ] && [ "$(id -u)" = 0 ]; then
  echo "$FAULTS_NAME: SKIP: read-only directory (root, and mounting is not allowed here)"
  readOnly=()
fi
for situation in "${readOnly[@]}"; do
  what="read-only directory, $situation"
  dir="$FAULTS_DIR/ro-$situation"
  mkdir -p "$dir"
  if [ "$situation" = change ]; then
    cp "$FAULTS_DIR/old.dat" "$dir/KAVO.DAT"
    cp "$FAULTS_DIR/prior.bak" "$dir/KAVO.BAK"
  fi
  if [ "$mountable" = yes ]; then
    mount --bind "$dir" "$dir" && mount -o remount,bind,ro "$dir"
    code=150
  else
    chmod a-w "$dir"
    code=5
  fi
  if [ "$situation" = change ]; then
    faults_run_change base "$dir"
    expect_error "$what" "$dir" "$code" KAVO.DAT
    cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/prior.bak" || faults_fail "$what: KAVO.BAK changed"
  else
    faults_run_change base "$dir"
    [ "$FAULTS_RC" = "$code" ] || faults_fail "$what: exit code $FAULTS_RC, not $code"
    [ "$(cat "$dir.err")" = "$(printf 'Runtime error %03d at KAVO.DAT.' "$code")" ] ||
      faults_fail "$what: message \"$(cat "$dir.err")\""
    [ -z "$(ls -A "$dir")" ] || faults_fail "$what: files made: $(ls -A "$dir")"
  fi
  if [ "$mountable" = yes ]; then umount "$dir"; else chmod u+w "$dir"; fi
  checked=$((checked + 1))
done
# --- A settings file that is there but cannot be opened at the first look is not replaced by
# the default lines: the creation looks again under the lock, finds it and leaves it; the
# change is then made on the user's file.
dir=$(faults_fresh_dir unopenable)
faults_run_change base "$dir" KAVO_FAULT_AT=1 KAVO_FAULT_ACTION=EACCES
[ "$FAULTS_RC" = 0 ] || faults_fail "settings file that cannot be opened at first: exit code $FAULTS_RC: $(cat "$dir.err")"
grep -qF "; mes réglages" "$dir/KAVO.DAT" && grep -qF "FICHIER=RAPPORT.TXT" "$dir/KAVO.DAT" ||
  faults_fail "settings file that cannot be opened at first: KAVO.DAT is not the user's file changed"
cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/old.dat" || faults_fail "settings file that cannot be opened at first: KAVO.BAK is not the former file"
checked=$((checked + 1))

# --- The report file of a daily run: in a missing directory (3), named like a directory (5),
# on a full disk (101). The report is on the screen all the same, and KAVO.DAT is untouched.
report_fixture() {
  printf '%s\r\n' "SON=0" "LONG=2.350" "LAT=48.850" "FICHIER=$reportName" >KAVO.DAT
  mkdir -p SUB
}
# case, report file name, exit code
reports=(
  "missing-directory NODIR/R.TXT 3"
  "directory-name    SUB         5"
  "full-disk         R.TXT       101"
)
for row in "${reports[@]}"; do
  read -r name reportName code <<<"$row"
  what="report file, $name"
  dir="$FAULTS_DIR/report-$name"
  envs=()
  if [ "$name" = full-disk ] && [ "$mountable" = yes ]; then
    full_tmpfs "$dir" 0 report_fixture
  else
    mkdir -p "$dir"
    (cd "$dir" && report_fixture)
  fi
  if [ "$name" = full-disk ] && [ "$mountable" = no ]; then
    # Without mounts, the report's first write fails as on a full disk.
    run_kavo "$dir" KAVO_FAULT_LOG="$dir.log" --
    envs=(KAVO_FAULT_ACTION=ENOSPC KAVO_FAULT_AT="$(awk '$2 == "write" { print $1; exit }' "$dir.log")")
    rm -f "$dir/$reportName"
  fi
  cp "$dir/KAVO.DAT" "$dir.former"
  run_kavo "$dir" "${envs[@]}" --
  expect_error "$what" "$dir" "$code" "$reportName" "$dir.former"
  grep -qF "KAVO V 2.00" "$dir.out" && grep -qF "Semaine" "$dir.out" ||
    faults_fail "$what: the report is not on the screen"
  [ "$name" != full-disk ] || [ "$mountable" = no ] || umount "$dir"
  checked=$((checked + 1))
done

faults_pass "$checked cases"
