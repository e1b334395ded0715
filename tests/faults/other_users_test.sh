#!/usr/bin/env bash
# Root in a user's folder, and users beside each other in a shared folder. Root running kavo
# in a folder of a user (atk1) acts as that user for every file: a report file or a hard link
# that leads into root's own folder is refused as it would be for the user, a --dir or KAVO_DIR
# through the user's link into root's folder finds no folder, races that swap a folder of the
# report's path or KAVO.DAT itself with links into root's folder never reach root's files, and
# every file made belongs to the user, whose own changes then go on. In a sticky folder that all
# may write (1777), a second user (atk2) who may only read atk1's KAVO.DAT cannot stop atk1's
# changes, nor root's, with a KAVO.LCK of its own; atk2's change refused on atk1's 0666 KAVO.DAT leaves no
# KAVO.BAK; and QUITTER with nothing to remove ends with 0 for a user who may only read. Needs
# root (it makes the two users); skipped otherwise.
#   bash other_users_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

if [ "$(id -u)" != 0 ] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  echo "$FAULTS_NAME: SKIP: needs root, useradd and setpriv"
  exit 0
fi
ROUNDS=${KAVO_RACE_ROUNDS:-2000}  # root runs against each race

# The two users, made once for the machine (a second test that makes them meanwhile is no error).
for user in kavoatk1 kavoatk2; do
  id "$user" >/dev/null 2>&1 || useradd --no-create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
    id "$user" >/dev/null 2>&1 || faults_fail "useradd $user failed"
done
# The command that runs the rest as the user, with the system's own programs (root's PATH may lead into folders of root's).
as_user() {
  local user=$1
  shift
  setpriv --reuid="$user" --regid="$user" --init-groups env PATH=/usr/bin:/bin "$@"
}
# The same in place of the shell that runs it: for a helper in the background, whose PID is then
# the helper's own.
as_user_exec() {
  local user=$1
  shift
  exec setpriv --reuid="$user" --regid="$user" --init-groups env PATH=/usr/bin:/bin "$@"
}
chmod 755 "$FAULTS_DIR"
today=$(date +%d/%m/%y)
checked=0
helpers=()
trap 'for p in "${helpers[@]}"; do kill "$p" 2>/dev/null || true; done; faults_cleanup' EXIT

# Root's own folder and file, which nothing of the test may change or read.
rootDir="$FAULTS_DIR/root"
mkdir -m 700 "$rootDir"
printf 'root secret\n' >"$rootDir/profile.sh"
chmod 600 "$rootDir/profile.sh"
rootState() { (cd "$rootDir" && ls -lA --time-style=+%s.%N && sha256sum profile.sh); }
rootBefore=$(rootState)
expect_root_untouched() {
  [ "$(rootState)" = "$rootBefore" ] || faults_fail "$1: root's folder changed: $(ls -lA "$rootDir")"
}
# Fails unless every file in dir belongs to user and none holds root's bytes.
expect_users_files() {
  local what=$1 dir=$2 user=$3 stray
  stray=$(find "$dir" -mindepth 1 ! -user "$user" -printf '%p %u\n')
  [ -z "$stray" ] || faults_fail "$what: files of another owner: $stray"
  ! grep -rqF "root secret" "$dir" || faults_fail "$what: root's bytes in $(grep -rlF "root secret" "$dir")"
}

# A folder of atk1 with a KAVO.DAT of atk1: user_dir NAME REPORT-NAME -> its path.
user_dir() {
  local dir="$FAULTS_DIR/$1"
  mkdir -p "$dir"
  printf '%s\r\n' "PAUSE=NON" "SON=0" "LONG=2.350" "LAT=48.850" "FICHIER=$2" "$today;';touch $FAULTS_DIR/PWNED;#" >"$dir/KAVO.DAT"
  chown -R kavoatk1: "$dir"
  echo "$dir"
}
# Root's daily run in dir (no keys, no sound); sets $FAULTS_RC.
root_daily() { local dir=$1; shift; faults_run "$dir" /dev/null -- --no-sound "$@"; }

# --- The report file of atk1's KAVO.DAT names root's file: refused as atk1 is refused.
dir=$(user_dir inject "$rootDir/profile.sh")
root_daily "$dir"
faults_expect_error "report file in root's folder" "$dir" 5 "$rootDir/profile.sh"
[ ! -e "$FAULTS_DIR/PWNED" ] || faults_fail "the agenda text was run"
expect_root_untouched "report file in root's folder"
checked=$((checked + 1))

# --- A hard link named like the report file to root's file (root makes it: the kernel lets
# only the owner of a file link it, unless fs.protected_hardlinks is 0).
dir=$(user_dir hardlink KAVO.TXT)
ln "$rootDir/profile.sh" "$dir/KAVO.TXT"
root_daily "$dir"
faults_expect_error "hard link to root's file" "$dir" 5 KAVO.TXT
rm "$dir/KAVO.TXT"
expect_root_untouched "hard link to root's file"
checked=$((checked + 1))

# --- --dir and KAVO_DIR through atk1's link to root's folder, for the daily run and /CONFIG.
dir=$(user_dir links KAVO.TXT)
as_user kavoatk1 ln -s "$rootDir" "$dir/lnk"
for how in option environment; do
  for mode in daily config; do
    what="folder through atk1's link, by $how, $mode"
    args=()
    [ "$mode" = config ] && args=(/config)
    if [ "$how" = option ]; then
      faults_run "$dir" /dev/null -- --no-sound --dir="$dir/lnk" "${args[@]}"
    else
      faults_run "$dir" /dev/null KAVO_DIR="$dir/lnk" -- --no-sound "${args[@]}"
    fi
    # atk1 may see root's folder but not look into it.
    faults_expect_error "$what" "$dir" 5 KAVO.DAT
    expect_root_untouched "$what"
    checked=$((checked + 1))
  done
done

# --- Every file root's run makes in atk1's folder belongs to atk1; atk1's own changes go on.
dir="$FAULTS_DIR/made"
mkdir "$dir" && chown kavoatk1: "$dir"
faults_keys agenda >"$dir.keys"
faults_run "$dir" "$dir.keys" -- /config
[ "$FAULTS_RC" = 0 ] || faults_fail "root's configuration in atk1's folder: exit code $FAULTS_RC ($(cat "$dir.err"))"
faults_run "$dir" /dev/null -- --no-sound --no-pause
[ "$FAULTS_RC" = 0 ] || faults_fail "root's daily run in atk1's folder: exit code $FAULTS_RC ($(cat "$dir.err"))"
[ -e "$dir/KAVO.DAT" ] && [ -e "$dir/KAVO.BAK" ] && [ -e "$dir/KAVO.TXT" ] ||
  faults_fail "root's runs in atk1's folder: files missing: $(ls -A "$dir")"
[ ! -e "$dir/KAVO.LCK" ] || faults_fail "root's runs in atk1's folder: KAVO.LCK left"
expect_users_files "root's runs in atk1's folder" "$dir" kavoatk1
(cd "$dir" && as_user kavoatk1 "$FAULTS_KAVO" /config <"$dir.keys" >"$dir.out" 2>"$dir.err") ||
  faults_fail "atk1's own change after root's: $(cat "$dir.err")"
[ "$(grep -c '^25/12/99;Fete' "$dir/KAVO.DAT")" = 2 ] || faults_fail "atk1's own change after root's was not made"
checked=$((checked + 1))

# --- A folder of root's where atk1 may write, or holds KAVO.DAT: root acts as the owner of
# KAVO.DAT (found in any case; a link of atk1's decides by its own owner, one of root's by its
# target), so that a report file that names root's file is refused as atk1 is refused, and the
# report file root's daily run makes belongs to atk1, whose own runs then go on.
# shared_case NAME MODE GROUP HOW REPORT -> a folder of root's with atk1's settings naming REPORT.
shared_case() {
  local dir="$FAULTS_DIR/$1" settings="$FAULTS_DIR/$1.dat"
  mkdir "$dir" && chgrp "$3" "$dir" && chmod "$2" "$dir"
  printf '%s\r\n' "PAUSE=NON" "SON=0" "LONG=2.350" "LAT=48.850" "FICHIER=$5" >"$settings"
  case "$4" in
    written) as_user kavoatk1 cp "$settings" "$dir/KAVO.DAT" ;;   # atk1 writes it in the folder
    lower) as_user kavoatk1 cp "$settings" "$dir/kavo.dat" ;;
    chowned) cp "$settings" "$dir/KAVO.DAT" && chown kavoatk1: "$dir/KAVO.DAT" ;;
    users-link) as_user kavoatk1 ln -s "$settings" "$dir/KAVO.DAT" ;;  # to a file of root's
    roots-link) chown kavoatk1: "$settings" && ln -s "$settings" "$dir/KAVO.DAT" ;;
  esac
  echo "$dir"
}
shared_cases=(
  # name          mode  group     how KAVO.DAT is there
  "sticky         1777  root      written"
  "group          2775  kavoatk1  written"
  "chowned        0755  root      chowned"
  "lower-case     1777  root      lower"
  "users-link     1777  root      users-link"
  "roots-link     0755  root      roots-link"
)
for c in "${shared_cases[@]}"; do
  read -r name mode group how <<<"$c"
  what="atk1's KAVO.DAT in root's folder ($name)"
  dir=$(shared_case "$name" "$mode" "$group" "$how" "$rootDir/profile.sh")
  root_daily "$dir"
  faults_expect_error "$what" "$dir" 5 "$rootDir/profile.sh"
  expect_root_untouched "$what"
  dir=$(shared_case "$name-report" "$mode" "$group" "$how" KAVO.TXT)
  root_daily "$dir"
  if [ "$mode" = 0755 ]; then  # atk1 may not make a file there, nor may root then
    faults_expect_error "$what, its report" "$dir" 5 KAVO.TXT
    [ ! -e "$dir/KAVO.TXT" ] || faults_fail "$what: a report file made where atk1 may not write"
    checked=$((checked + 1))
    continue
  fi
  [ "$FAULTS_RC" = 0 ] || faults_fail "$what, its report: exit code $FAULTS_RC ($(cat "$dir.err"))"
  [ "$(stat -c %U "$dir/KAVO.TXT")" = kavoatk1 ] || faults_fail "$what: root's report file is not atk1's"
  (cd "$dir" && as_user kavoatk1 "$FAULTS_KAVO" --no-sound </dev/null >/dev/null 2>"$dir.err") ||
    faults_fail "$what: atk1's own run after root's: $(cat "$dir.err")"
  checked=$((checked + 1))
done
# Without KAVO.DAT a folder of root's is root's, whoever may write in it.
dir="$FAULTS_DIR/sticky-empty"
mkdir -m 1777 "$dir"
root_daily "$dir"
[ "$FAULTS_RC" = 0 ] || faults_fail "root's run in its empty sticky folder: exit code $FAULTS_RC ($(cat "$dir.err"))"
[ -n "$(ls -A "$dir")" ] || faults_fail "root's run in its empty sticky folder made no report file"
expect_users_files "root's run in its empty sticky folder" "$dir" root
checked=$((checked + 1))

# --- Races: atk1 swaps, as fast as it can, a link on the way between its own folder and root's
# while root runs. A report file in a folder of its path that turns into a link to root's folder:
dir=$(user_dir race-report sub/target.txt)
as_user kavoatk1 mkdir "$dir/real"
as_user_exec kavoatk1 python3 -c '
import os, sys
os.chdir(sys.argv[1])
while True:
    for target in ("real", sys.argv[2]):
        os.symlink(target, "sub.new")
        os.rename("sub.new", "sub")' "$dir" "$rootDir" &
helpers+=($!)
for ((round = 0; round < ROUNDS; round++)); do
  root_daily "$dir"
  [ "$FAULTS_RC" = 0 ] || [ "$FAULTS_RC" = 5 ] || [ "$FAULTS_RC" = 3 ] ||
    faults_fail "report race, round $round: exit code $FAULTS_RC ($(cat "$dir.err"))"
done
kill "${helpers[-1]}" && wait "${helpers[-1]}" 2>/dev/null || true
expect_root_untouched "report race"
[ -s "$dir/real/target.txt" ] || faults_fail "report race: no run wrote the report in atk1's folder"
expect_users_files "report race" "$dir" kavoatk1
checked=$((checked + 1))

# KAVO.DAT that turns into a link to root's file during root's changes: root's bytes never go to
# KAVO.BAK or anywhere else in atk1's folder.
dir=$(user_dir race-settings KAVO.TXT)
cp "$dir/KAVO.DAT" "$FAULTS_DIR/race.dat"
chmod 644 "$FAULTS_DIR/race.dat"
as_user_exec kavoatk1 python3 -c '
import os, shutil, sys
os.chdir(sys.argv[1])
while True:
    os.symlink(sys.argv[2], "KAVO.DAT.new")
    os.rename("KAVO.DAT.new", "KAVO.DAT")
    shutil.copyfile(sys.argv[3], "KAVO.DAT.new")
    os.rename("KAVO.DAT.new", "KAVO.DAT")' "$dir" "$rootDir/profile.sh" "$FAULTS_DIR/race.dat" &
helpers+=($!)
faults_keys coordinates >"$dir.keys"
made=0
for ((round = 0; round < ROUNDS / 10; round++)); do
  faults_run "$dir" "$dir.keys" -- /config
  [ "$FAULTS_RC" = 0 ] && made=$((made + 1))
done
kill "${helpers[-1]}" && wait "${helpers[-1]}" 2>/dev/null || true
expect_root_untouched "settings race"
rm -f "$dir/KAVO.DAT.new"
expect_users_files "settings race" "$dir" kavoatk1
echo "$FAULTS_NAME: settings race: $made of $((ROUNDS / 10)) changes made"
checked=$((checked + 1))

# --- A sticky folder that all may write, owned by root, with atk1's KAVO.DAT that atk2 may read.
shared="$FAULTS_DIR/shared"
fresh_shared() {
  rm -rf "$shared" && mkdir -m 1777 "$shared"
  cp "$FAULTS_DIR/old.dat" "$shared/KAVO.DAT"
  chown kavoatk1: "$shared/KAVO.DAT" && chmod "$1" "$shared/KAVO.DAT"
}
# A change of atk1 (coordinates) in the shared folder; sets $FAULTS_RC.
atk1_change() {
  faults_keys coordinates >"$shared.keys"
  FAULTS_RC=0
  (cd "$shared" && faults_bounded setpriv --reuid=kavoatk1 --regid=kavoatk1 --init-groups env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_NO_SLEEP=1 \
    "$FAULTS_KAVO" /config <"$shared.keys" >"$shared.out" 2>"$shared.err") 2>/dev/null || FAULTS_RC=$?
  faults_check_time_out "$1"
}
expect_atk1_change() {
  [ "$FAULTS_RC" = 0 ] || faults_fail "$1: atk1's change: exit code $FAULTS_RC ($(cat "$shared.err"))"
  grep -qF "LONG=2.375" "$shared/KAVO.DAT" || faults_fail "$1: atk1's change was not made"
  ! grep -qF "attente" "$shared.out" || faults_fail "$1: atk1's change waited"
  checked=$((checked + 1))
}

# atk2's own KAVO.LCK that atk1 may not open, and one that atk1 may open but atk2 holds locked.
fresh_shared 644
as_user kavoatk2 sh -c 'touch "$1" && chmod 600 "$1"' lock "$shared/KAVO.LCK"
atk1_change "atk2's lock file of mode 600"
expect_atk1_change "atk2's lock file of mode 600"
fresh_shared 644
as_user_exec kavoatk2 sh -c 'umask 0 && exec 9>"$1" && flock -x 9 && exec sleep 60' lock "$shared/KAVO.LCK" &
helpers+=($!)
# (flock would make the file itself: it is looked at only once atk2 made it.)
for ((tries = 500; tries > 0; tries--)); do
  [ -e "$shared/KAVO.LCK" ] && ! flock -n "$shared/KAVO.LCK" true && break
  sleep 0.01
done
[ "$tries" -gt 0 ] || faults_fail "atk2 could not lock its KAVO.LCK"
atk1_change "atk2's lock file of mode 666, held"
expect_atk1_change "atk2's lock file of mode 666, held"
# Root's change there too (the folder is root's, KAVO.DAT atk1's: root acts as atk1).
faults_keys base >"$shared.keys"
faults_run "$shared" "$shared.keys" -- /config
[ "$FAULTS_RC" = 0 ] || faults_fail "root's change beside atk2's held lock: exit code $FAULTS_RC ($(cat "$shared.err"))"
grep -qF "FICHIER=RAPPORT.TXT" "$shared/KAVO.DAT" || faults_fail "root's change beside atk2's held lock was not made"
! grep -qF "attente" "$shared.out" || faults_fail "root's change beside atk2's held lock waited"
checked=$((checked + 1))
kill "${helpers[-1]}" 2>/dev/null || true

# atk2's change on atk1's 0666 KAVO.DAT: the sticky folder lets atk2 write it but not replace
# it; the change is refused and makes no KAVO.BAK, and atk1's next change is made.
fresh_shared 666
faults_keys base >"$shared.keys"
FAULTS_RC=0
(cd "$shared" && faults_bounded setpriv --reuid=kavoatk2 --regid=kavoatk2 --init-groups env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_NO_SLEEP=1 \
  "$FAULTS_KAVO" /config <"$shared.keys" >"$shared.out" 2>"$shared.err") 2>/dev/null || FAULTS_RC=$?
faults_expect_error "atk2's change in the sticky folder" "$shared" 5 KAVO.DAT
cmp -s "$shared/KAVO.DAT" "$FAULTS_DIR/old.dat" || faults_fail "atk2's refused change changed KAVO.DAT"
[ "$(ls -A "$shared")" = KAVO.DAT ] || faults_fail "atk2's refused change left: $(ls -A "$shared")"
checked=$((checked + 1))
atk1_change "atk1 after atk2's refused change"
expect_atk1_change "atk1 after atk2's refused change"
[ "$(stat -c %U "$shared/KAVO.BAK")" = kavoatk1 ] || faults_fail "atk1's KAVO.BAK is not atk1's"

# QUITTER with no past line to remove, by atk2 who may only read atk1's folder and file.
dir=$(user_dir read-only KAVO.TXT)
printf '%s\r\n' "PAUSE=NON" "SON=0" "31/12/99;Réveillon" >"$dir/KAVO.DAT"
chown kavoatk1: "$dir/KAVO.DAT"
cp "$dir/KAVO.DAT" "$dir.former"
faults_keys purge >"$dir.keys"
FAULTS_RC=0
(cd "$dir" && faults_bounded setpriv --reuid=kavoatk2 --regid=kavoatk2 --init-groups env KAVO_FAULT_NO_SLEEP=1 LD_PRELOAD="$FAULTS_SHIM" \
  "$FAULTS_KAVO" /config <"$dir.keys" >"$dir.out" 2>"$dir.err") 2>/dev/null || FAULTS_RC=$?
[ "$FAULTS_RC" = 0 ] || faults_fail "atk2's QUITTER with nothing to remove: exit code $FAULTS_RC ($(cat "$dir.err"))"
cmp -s "$dir/KAVO.DAT" "$dir.former" || faults_fail "atk2's QUITTER changed KAVO.DAT"
checked=$((checked + 1))

faults_pass "$checked cases, $ROUNDS rounds of each race"
