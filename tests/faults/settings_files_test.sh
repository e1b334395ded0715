#!/usr/bin/env bash
# The settings file as users keep it, with the real program in fresh directories, one table per
# group: report files named like the settings file or its backup; backups of odd files, byte for
# byte; links, modes and owners; a file the user may not write or read (as user 65534, when
# setpriv is there); leftover temporary files of killed changes; odd bytes through a change and
# a purge; KAVO.DAT and KAVO.BAK as one file; files misread; root in a user's folder among the
# user's links.
#   bash settings_files_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

checked=0
noKeys="$FAULTS_DIR/no.keys"
: >"$noKeys"
faults_keys coordinates >"$FAULTS_DIR/coordinates.keys"

# A fresh directory named NAME holding KAVO.DAT (the fixture) and KAVO.BAK (the prior backup).
fresh() { faults_fresh_dir "$1"; }

# --- Report names. The daily run draws its screen, then ends with error 5 naming the report
# file, and KAVO.DAT and KAVO.BAK are as they were.
# report file name, what stands in the directory besides KAVO.DAT and KAVO.BAK
reportNames=(
  "KAVO.DAT     -"
  "kavo.dat     -"
  "Kavo.Dat     -"
  "KAVO.BAK     -"
  "kavo.bak     no-backup"
  "LIEN.TXT     symlink"
  "DUR.TXT      hard-link"
)
for row in "${reportNames[@]}"; do
  read -r name extra <<<"$row"
  what="report file $name${extra/#-/}"
  dir=$(fresh "report-$name")
  printf 'FICHIER=%s\r\n' "$name" >>"$dir/KAVO.DAT"
  case "$extra" in
    no-backup) rm "$dir/KAVO.BAK" ;;
    symlink) ln -s KAVO.DAT "$dir/LIEN.TXT" ;;
    hard-link) ln "$dir/KAVO.DAT" "$dir/DUR.TXT" ;;
  esac
  cp "$dir/KAVO.DAT" "$dir.former"
  faults_run "$dir" "$noKeys" --
  faults_expect_error "$what" "$dir" 5 "$name"
  grep -qF "Semaine" "$dir.out" || faults_fail "$what: the report is not on the screen"
  cmp -s "$dir/KAVO.DAT" "$dir.former" || faults_fail "$what: KAVO.DAT changed"
  if [ "$extra" = no-backup ]; then
    [ ! -e "$dir/KAVO.BAK" ] || faults_fail "$what: a file named KAVO.BAK was made"
  else
    cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/prior.bak" || faults_fail "$what: KAVO.BAK changed"
  fi
  checked=$((checked + 1))
done
# The configuration refuses the name KAVO.DAT and asks again; the keys end there.
dir=$(fresh config-kavo-dat)
printf ' \rNO2KAVO\rDAT\r' >"$dir.keys"
faults_run "$dir" "$dir.keys" -- /config
[ "$FAULTS_RC" = 0 ] || faults_fail "configuration, name KAVO.DAT: exit code $FAULTS_RC"
cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/old.dat" || faults_fail "configuration, name KAVO.DAT: KAVO.DAT changed"
checked=$((checked + 1))

# --- Backups of odd files: after a change, KAVO.BAK is the former KAVO.DAT byte for byte.
# The bytes of each odd file.
odd_file() {
  case "$1" in
    after-ctrl-z) printf 'SON=0\r\n\032LONG=9\r\nnot read\r\n' ;;
    long-line)    printf 'LONG=1\r\n%01000d\r\nLAT=2\r\n' 0 ;;
    utf-16)       printf '\377\376'; printf 'PAUSE=OUI\r\nLONG=1\r\n' | sed 's/./&\x00/g' ;;
    cr-cr-lf)     printf 'LONG=1\r\r\nLAT=2\r\r\n' ;;
    no-last-end)  printf 'LONG=1\r\nLAT=2' ;;
    nul-bytes)    printf 'LONG=1\000\000\r\n\000LAT=2\r\n' ;;
    lone-cr)      printf 'LONG=1\rLAT=2\r' ;;
    utf-8)        printf '24/12/99;Réveillon de Noël\r\nLONG=1\r\n' ;;
    every-byte)   # 256 byte values, doubled to 512 KiB: more than the program's blocks
      printf '%b' "$(printf '\\%03o' $(seq 0 255))" >"$FAULTS_DIR/bytes"
      for _ in $(seq 11); do cat "$FAULTS_DIR/bytes" "$FAULTS_DIR/bytes" >"$FAULTS_DIR/bytes2"; mv "$FAULTS_DIR/bytes2" "$FAULTS_DIR/bytes"; done
      cat "$FAULTS_DIR/bytes" ;;
  esac
}
oddFiles=(after-ctrl-z long-line utf-16 cr-cr-lf no-last-end nul-bytes lone-cr utf-8 every-byte)
for name in "${oddFiles[@]}"; do
  what="backup of a file with $name"
  dir=$(fresh "odd-$name")
  odd_file "$name" >"$dir/KAVO.DAT"
  cp "$dir/KAVO.DAT" "$dir.former"
  faults_run "$dir" "$FAULTS_DIR/coordinates.keys" -- /config
  [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
  cmp -s "$dir/KAVO.BAK" "$dir.former" ||
    faults_fail "$what: KAVO.BAK is not the former file byte for byte ($(wc -c <"$dir.former") bytes)"
  checked=$((checked + 1))
done

# --- Links, modes and owners: a change writes into the file a link of KAVO.DAT leads to, with
# the temporary file beside that file, and replaces a link of KAVO.BAK; the new file keeps the
# former one's mode, owner and group.
root=no
[ "$(id -u)" = 0 ] && root=yes
# case, where the settings file is (the file changed), what KAVO.BAK is afterwards
linkCases=(
  "link          store/real.dat  KAVO.BAK"
  "link-chain    store/real.dat  KAVO.BAK"
  "link-up       shared/real.dat KAVO.BAK"
  "backup-link   KAVO.DAT        KAVO.BAK"
  "mode-640      KAVO.DAT        KAVO.BAK"
  "mode-600      KAVO.DAT        KAVO.BAK"
  "other-owner   KAVO.DAT        KAVO.BAK"
  "hard-link     KAVO.DAT        KAVO.BAK"
)
for row in "${linkCases[@]}"; do
  read -r name file backup <<<"$row"
  what="links and modes, $name"
  [ "$name" = other-owner ] && [ $root = no ] && { echo "$FAULTS_NAME: SKIP: $what (not root)"; continue; }
  dir=$(fresh "links-$name")
  mode=644
  case "$name" in
    link)
      mkdir "$dir/store" && mv "$dir/KAVO.DAT" "$dir/store/real.dat" && ln -s store/real.dat "$dir/KAVO.DAT" ;;
    link-chain)
      mkdir "$dir/store" && mv "$dir/KAVO.DAT" "$dir/store/real.dat"
      ln -s store/real.dat "$dir/middle" && ln -s middle "$dir/KAVO.DAT" ;;
    link-up)
      mkdir "$dir/shared" "$dir/home" && mv "$dir/KAVO.DAT" "$dir/shared/real.dat" && mv "$dir/KAVO.BAK" "$dir/home/"
      ln -s ../shared/real.dat "$dir/home/KAVO.DAT"
      ;;
    backup-link)
      mkdir "$dir/store" && mv "$dir/KAVO.BAK" "$dir/store/old.bak" && ln -s store/old.bak "$dir/KAVO.BAK" ;;
    mode-640) mode=640 ;;
    mode-600) mode=600 ;;
    # Root acts as the owner of KAVO.DAT: a folder all may write, as /tmp, lets that user change it.
    other-owner) chown 65534:65534 "$dir/KAVO.DAT" "$dir/KAVO.BAK" && chmod 1777 "$dir" ;;
    hard-link) ln "$dir/KAVO.DAT" "$dir/other.dat" ;;
  esac
  chmod "$mode" "$dir/$file"
  run=$dir
  [ "$name" = link-up ] && run=$dir/home && file=../$file && backup=home/KAVO.BAK
  faults_run "$run" "$FAULTS_DIR/coordinates.keys" -- /config
  [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$run.err")"
  grep -qF "LONG=2.375" "$run/$file" || faults_fail "$what: $file did not get the change"
  cmp -s "$dir/$backup" "$FAULTS_DIR/old.dat" || faults_fail "$what: $backup is not the former file"
  case "$name" in
    link | link-chain) [ -L "$dir/KAVO.DAT" ] || faults_fail "$what: the link was replaced" ;;
    link-up) [ -L "$dir/home/KAVO.DAT" ] || faults_fail "$what: the link was replaced" ;;
    backup-link)
      # Never written through a link: the link is replaced, the file it led to stays.
      [ ! -L "$dir/KAVO.BAK" ] || faults_fail "$what: the backup is still a link"
      cmp -s "$dir/store/old.bak" "$FAULTS_DIR/prior.bak" || faults_fail "$what: the link's target was written" ;;
    hard-link)
      # An atomic replace gives the name a new file: the other name keeps the former one.
      cmp -s "$dir/other.dat" "$FAULTS_DIR/old.dat" || faults_fail "$what: the other name changed" ;;
  esac
  for f in "$run/$file" "$dir/$backup"; do
    [ "$(stat -L -c %a "$f")" = "$mode" ] || faults_fail "$what: $f has mode $(stat -L -c %a "$f"), not $mode"
    if [ "$name" = other-owner ]; then
      [ "$(stat -L -c %u:%g "$f")" = 65534:65534 ] || faults_fail "$what: $f is owned by $(stat -L -c %u:%g "$f")"
    fi
  done
  [ -z "$(find "$dir" -name '.kavo-*' -o -name 'KAVO.LCK' -o -name '*.LCK')" ] ||
    faults_fail "$what: temporary or lock file left: $(find "$dir" -name '.kavo-*' -o -name '*.LCK')"
  checked=$((checked + 1))
done

# --- A file the user may not write or read, as the user 65534 in a directory of its own.
# case, file mode, directory mode, kavo arguments, the file named by the error
userCases=(
  "read-only-file  444 755 /config KAVO.DAT"
  "unreadable-file 200 755 -       KAVO.DAT"
  "unreadable-conf 200 755 /config KAVO.DAT"
  "read-only-dir   644 555 /config KAVO.DAT"
)
if ! command -v setpriv >/dev/null; then
  echo "$FAULTS_NAME: SKIP: files of another user (no setpriv)"
  userCases=()
elif [ $root = no ]; then
  echo "$FAULTS_NAME: SKIP: files of another user (setpriv needs root here)"
  userCases=()
fi
if [ ${#userCases[@]} -gt 0 ]; then
  # The user must reach the program and the directories.
  users="$FAULTS_DIR/users"
  mkdir -p "$users/bin"
  chmod 711 "$FAULTS_DIR" && chmod 755 "$users" "$users/bin"
  cp "$FAULTS_KAVO" "$users/bin/kavo"
  cp "$FAULTS_SHIM" "$users/bin/shim.so"
fi
for row in "${userCases[@]}"; do
  read -r name fileMode dirMode args place <<<"$row"
  what="as user 65534, $name"
  dir="$users/$name"
  mkdir "$dir"
  cp "$FAULTS_DIR/old.dat" "$dir/KAVO.DAT"
  cp "$FAULTS_DIR/prior.bak" "$dir/KAVO.BAK"
  chown -R 65534:65534 "$dir"
  chmod "$fileMode" "$dir/KAVO.DAT"
  chmod "$dirMode" "$dir"
  input=$noKeys
  [ "$args" = /config ] && input="$FAULTS_DIR/coordinates.keys"
  [ "$args" = - ] && args=""
  FAULTS_RC=0
  (cd "$dir" && timeout -k 2 "$FAULTS_DEADLINE_S" setpriv --reuid=65534 --regid=65534 --clear-groups \
    env LD_PRELOAD="$users/bin/shim.so" KAVO_FAULT_NO_SLEEP=1 \
    "$users/bin/kavo" $args <"$input" >"$dir.out" 2>"$dir.err") 2>/dev/null || FAULTS_RC=$?
  faults_expect_error "$what" "$dir" 5 "$place"
  cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/old.dat" || faults_fail "$what: KAVO.DAT changed"
  cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/prior.bak" || faults_fail "$what: KAVO.BAK changed"
  [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what: temporary file left"
  chmod 755 "$dir"
  checked=$((checked + 1))
done

# --- Leftovers: the next change removes the program's own temporary files of changes whose
# process is gone (99999999 is past the kernel's largest PID), in the directory of the settings
# file and in that of its link's target; other names stay, the user's own first.
# name, removed or kept
leftovers=(
  ".kavo-tmp.99999999.AbC123   removed"
  ".kavo-tmp.99999998.000000   removed"
  ".kavo-backup                kept"
  ".kavo-agenda                kept"
  ".kavo-AbC123                kept"
  ".kavo-tmp.1.AbC123          kept"
  ".kavo-tmp.99999999.AbC12    kept"
  ".kavo-tmp.99999999.AbC1234  kept"
  ".kavo-tmp.99999999.Ab_123   kept"
  "kavo-tmp.99999999.AbC123    kept"
  ".kavo-tmp.99999999.Dir123   kept"
)
dir=$(fresh leftovers)
mkdir "$dir/store" && mv "$dir/KAVO.DAT" "$dir/store/real.dat" && ln -s store/real.dat "$dir/KAVO.DAT"
for row in "${leftovers[@]}"; do
  read -r name fate <<<"$row"
  for where in "$dir" "$dir/store"; do
    if [ "$name" = .kavo-tmp.99999999.Dir123 ]; then mkdir "$where/$name"; else head -c 100000 /dev/zero >"$where/$name"; fi
  done
done
faults_run "$dir" "$FAULTS_DIR/coordinates.keys" -- /config
[ "$FAULTS_RC" = 0 ] || faults_fail "leftovers: exit code $FAULTS_RC: $(cat "$dir.err")"
for row in "${leftovers[@]}"; do
  read -r name fate <<<"$row"
  for where in "$dir" "$dir/store"; do
    if [ "$fate" = removed ] && [ -e "$where/$name" ]; then faults_fail "leftovers: $where/$name stays"; fi
    if [ "$fate" = kept ] && [ ! -e "$where/$name" ]; then faults_fail "leftovers: $where/$name was removed"; fi
  done
  checked=$((checked + 1))
done

# --- Every byte a change does not mean to touch is kept. A coordinates change rewrites the
# LONG= and LAT= lines alone, each with its own line end, and adds the one missing before a
# Ctrl-Z (or after a UTF-16 text, which it cannot read); KAVO.BAK is the former file. Then a
# purge that finds no past line leaves KAVO.DAT and KAVO.BAK both as they were. A purge that
# drops a line drops its bytes alone.
# The bytes of each file, and of the same file after the coordinates change (or, for a name
# ending in -purge, after the purge).
kept_file() {
  case "$1" in
    after-ctrl-z)    printf 'SON=0\r\nLONG=1\r\n\032LONG=9\r\n31/12/99;plus tard\r\n' ;;
    long-line)       printf 'LONG=1\r\n%0300d\r\nLAT=2\r\n' 0 ;;
    cr-cr-lf)        printf 'LONG=1\r\r\nLAT=2\r\r\n' ;;
    utf-16)          printf '\377\376'; printf 'PAUSE=OUI\r\nLONG=1\r\n' | sed 's/./&\x00/g' ;;
    lf-only)         printf 'LONG=1\nLAT=2\n' ;;
    no-last-end)     printf 'LONG=1\r\nLAT=2' ;;
    byte-order-mark) printf '\357\273\277LONG=1\r\nLAT=2\r\n' ;;
    drop-purge)      printf 'LONG=1\n01/01/00;vieux\r\r\n31/12/99;futur\0321/01/00;\r\n' ;;
  esac
}
kept_changed() {
  case "$1" in
    after-ctrl-z)    printf 'SON=0\r\nLONG=2.375\r\nLAT=48.813\r\n\032LONG=9\r\n31/12/99;plus tard\r\n' ;;
    long-line)       printf 'LONG=2.375\r\n%0300d\r\nLAT=48.813\r\n' 0 ;;
    cr-cr-lf)        printf 'LONG=2.375\r\r\nLAT=48.813\r\r\n' ;;
    utf-16)          kept_file utf-16; printf 'LONG=2.375\r\nLAT=48.813\r\n' ;;
    lf-only)         printf 'LONG=2.375\nLAT=48.813\n' ;;
    no-last-end)     printf 'LONG=2.375\r\nLAT=48.813' ;;
    byte-order-mark) printf '\357\273\277LONG=2.375\r\nLAT=48.813\r\n' ;;
    drop-purge)      printf 'LONG=1\n\r\n31/12/99;futur\0321/01/00;\r\n' ;;
  esac
}
keptFiles=(after-ctrl-z long-line cr-cr-lf utf-16 lf-only no-last-end byte-order-mark drop-purge)
purgeKeys="$FAULTS_DIR/purge.keys"
faults_keys purge >"$purgeKeys"
for name in "${keptFiles[@]}"; do
  what="bytes kept, $name"
  dir=$(fresh "kept-$name")
  kept_file "$name" >"$dir/KAVO.DAT"
  kept_changed "$name" >"$dir.wanted"
  cp "$dir/KAVO.DAT" "$dir.former"
  change=coordinates
  [[ "$name" == *-purge ]] && change=purge
  faults_run "$dir" "$FAULTS_DIR/$change.keys" -- /config
  [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
  cmp -s "$dir/KAVO.DAT" "$dir.wanted" ||
    faults_fail "$what: KAVO.DAT is not the former file with only its changed lines changed: $(od -c "$dir/KAVO.DAT" | head -5)"
  if [ "$change" = purge ]; then
    [ ! -e "$dir/KAVO.BAK" ] || faults_fail "$what: KAVO.BAK left after the purge"
  else
    cmp -s "$dir/KAVO.BAK" "$dir.former" || faults_fail "$what: KAVO.BAK is not the former file"
    # QUITTER finds no past line: both files stay as they are.
    cp "$dir/KAVO.DAT" "$dir.changed"
    faults_run "$dir" "$purgeKeys" -- /config
    [ "$FAULTS_RC" = 0 ] || faults_fail "$what, purge: exit code $FAULTS_RC: $(cat "$dir.err")"
    cmp -s "$dir/KAVO.DAT" "$dir.changed" || faults_fail "$what, purge: KAVO.DAT changed"
    cmp -s "$dir/KAVO.BAK" "$dir.former" || faults_fail "$what, purge: KAVO.BAK is not kept"
  fi
  checked=$((checked + 1))
done

# --- KAVO.DAT and KAVO.BAK as one file: every change is refused with error 5 at KAVO.BAK and
# nothing changes. How the two names are one file:
oneFile=(dat-to-bak bak-to-dat hard-link)
for how in "${oneFile[@]}"; do
  for change in "${FAULTS_CHANGES[@]}"; do
    what="one file under both names ($how), $change"
    dir=$(fresh "one-$how-$change")
    case "$how" in
      dat-to-bak) mv "$dir/KAVO.DAT" "$dir/KAVO.BAK" && ln -s KAVO.BAK "$dir/KAVO.DAT" ;;
      bak-to-dat) rm "$dir/KAVO.BAK" && ln -s KAVO.DAT "$dir/KAVO.BAK" ;;
      hard-link) rm "$dir/KAVO.BAK" && ln "$dir/KAVO.DAT" "$dir/KAVO.BAK" ;;
    esac
    faults_keys "$change" >"$dir.keys"
    faults_run "$dir" "$dir.keys" -- /config
    faults_expect_error "$what" "$dir" 5 KAVO.BAK
    cmp -s "$dir/KAVO.DAT" "$FAULTS_DIR/old.dat" || faults_fail "$what: KAVO.DAT changed"
    cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/old.dat" || faults_fail "$what: KAVO.BAK changed"
    case "$how" in
      dat-to-bak) [ -L "$dir/KAVO.DAT" ] || faults_fail "$what: the link was replaced" ;;
      bak-to-dat) [ -L "$dir/KAVO.BAK" ] || faults_fail "$what: the link was replaced" ;;
    esac
    [ "$(faults_temp_count "$dir")" = 0 ] || faults_fail "$what: temporary file left"
    checked=$((checked + 1))
  done
done

# --- Misread files, with the real program: what it reads and what it writes.
# case, kavo arguments ("-" none), what to check
misread=(
  "directory-dat    -       hint"
  "dangling-link    /config target"
  "bom-report-name  -       bom-report"
  "bom-base-change  /config bom-base"
  "agenda-controls  -       report-marks"
  "tiny-latitude    -       no-warning"
  "nul-in-name      -       nul-name"
  "escape-in-name   -       escape-name"
)
today=$(date +%d/%m/%y)
for row in "${misread[@]}"; do
  read -r name args check <<<"$row"
  what="misread, $name"
  dir="$FAULTS_DIR/misread-$name"
  mkdir -p "$dir"
  input=$noKeys
  case "$name" in
    directory-dat) mkdir "$dir/KAVO.DAT" ;;
    dangling-link) mkdir "$dir/store" && ln -s store/real.dat "$dir/KAVO.DAT" && input=$purgeKeys ;;
    bom-report-name) printf '\357\273\277FICHIER=OUT.TXT\r\nSON=0\r\n' >"$dir/KAVO.DAT" ;;
    bom-base-change)
      printf '\357\273\277PAUSE=OUI\r\nSON=1\r\n' >"$dir/KAVO.DAT"
      printf ' \rNO0RAPPORT\rTXT\r' >"$dir.keys" && input=$dir.keys ;;
    agenda-controls)
      printf 'SON=0\r\n%s;a\033[2Jb\177c\302\233d\te\303\251\r\n' "$today" >"$dir/KAVO.DAT" ;;
    tiny-latitude) printf 'SON=0\r\nLONG=1e-400\r\nLAT=1e-400\r\n' >"$dir/KAVO.DAT" ;;
    nul-in-name) printf 'SON=0\r\nFICHIER=KAVO.DAT\000\r\n' >"$dir/kavo.dat" ;;
    escape-in-name) printf 'SON=0\r\nFICHIER=\033[2J.TXT\r\n' >"$dir/KAVO.DAT" ;;
  esac
  [ -e "$dir/KAVO.DAT" ] && cp -P "$dir/KAVO.DAT" "$dir.former" 2>/dev/null || true
  [ "$args" = - ] && args=""
  faults_run "$dir" "$input" -- $args
  case "$check" in
    hint)
      [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
      grep -qF 'Lancez "KAVO /SETUP"' "$dir.out" && grep -qF "Semaine" "$dir.out" ||
        faults_fail "$what: the report with the set-up hint is not on the screen" ;;
    target)
      [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
      [ -L "$dir/KAVO.DAT" ] || faults_fail "$what: the link was replaced"
      [ "$(cat "$dir/store/real.dat" 2>/dev/null)" = "$(printf '%s\r\n' PAUSE=OUI COULEUR=OUI SON=1 FICHIER=KAVO.TXT LONG= LAT=)" ] ||
        faults_fail "$what: the link's target is not the default file" ;;
    bom-report)
      [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
      [ -f "$dir/OUT.TXT" ] && [ ! -e "$dir/kavo.txt" ] || faults_fail "$what: the first line was not read: $(ls "$dir")" ;;
    bom-base)
      [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
      cmp -s "$dir/KAVO.DAT" <(printf '\357\273\277PAUSE=NON\r\nSON=0\r\nCOULEUR=OUI\r\nFICHIER=RAPPORT.TXT\r\n') ||
        faults_fail "$what: KAVO.DAT is not the former file with its two lines changed and two added: $(od -c "$dir/KAVO.DAT" | head -3)"
      cmp -s "$dir/KAVO.BAK" "$dir.former" || faults_fail "$what: KAVO.BAK is not the former file" ;;
    report-marks)
      [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
      line=$(sed -n 10p "$dir/kavo.txt")
      [ "$line" = "$(printf '      a?[2Jb?c?d?e\202\r')" ] || faults_fail "$what: line 10 is \"$(printf '%s' "$line" | od -c | head -2)\""
      ! LC_ALL=C grep -q $'[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]' "$dir/kavo.txt" || faults_fail "$what: a control character in the report file" ;;
    no-warning)
      [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
      ! grep -qF "Pas de decalage" "$dir.out" || faults_fail "$what: a warning for a number too small" ;;
    nul-name)
      faults_expect_error "$what" "$dir" 3 'KAVO.DAT\x00'
      [ "$(ls "$dir")" = kavo.dat ] || faults_fail "$what: files made: $(ls "$dir")" ;;
    escape-name)
      faults_expect_error "$what" "$dir" 3 '\x1b[2J.TXT'
      [ "$(ls "$dir")" = KAVO.DAT ] || faults_fail "$what: files made: $(ls "$dir")" ;;
  esac
  checked=$((checked + 1))
done

# --- Root in a user's folder acts as the user: no link leads it into root's files, not even a
# link of root's own. The folder and its links belong to user 65534 (made through setpriv);
# root's files stand outside it.
# case, kavo arguments, the keys (a change, or none), the error code and its place (0: none)
hostile=(
  "backup-to-root-file  /config coordinates 0 -"
  "settings-to-root-file /config purge     5 KAVO.DAT"
  "report-to-root-file  -       none        5 KAVO.TXT"
  "report-block-device  -       none        5 BLOC"
  "report-dir-link      -       none        5 LIEN/SECRET"
  "report-own-link      -       none        5 KAVO.TXT"
)
if [ $root = no ] || ! command -v setpriv >/dev/null; then
  echo "$FAULTS_NAME: SKIP: root in a user's folder (not root, or no setpriv)"
  hostile=()
fi
rootFiles="$FAULTS_DIR/root-files"
mkdir -p "$rootFiles" "$FAULTS_DIR/hostile"
chmod 711 "$FAULTS_DIR"
chmod 755 "$FAULTS_DIR/hostile"
as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
for row in "${hostile[@]}"; do
  read -r name args keys code place <<<"$row"
  what="root in a user's folder, $name"
  dir="$FAULTS_DIR/hostile/$name"
  secret="$rootFiles/$name"
  [ "$name" = report-dir-link ] && mkdir -p "$rootFiles/dir" && secret="$rootFiles/dir/SECRET"
  printf 'ROOT=1\r\n' >"$secret" && chmod 600 "$secret"
  mkdir "$dir"
  cp "$FAULTS_DIR/old.dat" "$dir/KAVO.DAT"
  cp "$FAULTS_DIR/prior.bak" "$dir/KAVO.BAK"
  chown -R 65534:65534 "$dir"
  case "$name" in
    backup-to-root-file) rm "$dir/KAVO.BAK" && as_user ln -s "$secret" "$dir/KAVO.BAK" ;;
    settings-to-root-file) rm "$dir/KAVO.DAT" && as_user ln -s "$secret" "$dir/KAVO.DAT" ;;
    report-to-root-file) as_user ln -s "$secret" "$dir/kavo.txt" ;;
    report-block-device)
      mknod "$dir/BLOC" b 7 0 && chown -h 65534:65534 "$dir/BLOC"
      printf 'FICHIER=BLOC\r\n' >>"$dir/KAVO.DAT" ;;
    report-dir-link)  # a link to a directory of root's on the report's way
      as_user ln -s "$rootFiles/dir" "$dir/LIEN" && printf 'FICHIER=LIEN/SECRET\r\n' >>"$dir/KAVO.DAT" ;;
    report-own-link) ln -s "$secret" "$dir/kavo.txt" ;;  # root's own link
  esac
  cp -P "$dir/KAVO.DAT" "$dir.former"
  input=$noKeys
  [ "$keys" != none ] && input="$dir.keys" && faults_keys "$keys" >"$input"
  [ "$args" = - ] && args=""
  faults_run "$dir" "$input" -- $args
  if [ "$code" = 0 ]; then
    [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
  else
    faults_expect_error "$what" "$dir" "$code" "$place"
  fi
  case "$name" in
    backup-to-root-file)
      [ "$(cat "$secret")" = "$(printf 'ROOT=1\r')" ] || faults_fail "$what: root's file was written"
      [ "$(stat -c %a:%u "$secret")" = 600:0 ] || faults_fail "$what: root's file has $(stat -c %a:%u "$secret")"
      [ -f "$dir/KAVO.BAK" ] && [ ! -L "$dir/KAVO.BAK" ] && cmp -s "$dir/KAVO.BAK" "$FAULTS_DIR/old.dat" ||
        faults_fail "$what: KAVO.BAK is not the former file in place of the link"
      grep -qF "LONG=2.375" "$dir/KAVO.DAT" || faults_fail "$what: the change was not made" ;;
    *)
      [ "$(cat "$secret")" = "$(printf 'ROOT=1\r')" ] || faults_fail "$what: root's file was written"
      [ "$(stat -c %a:%u "$secret")" = 600:0 ] || faults_fail "$what: root's file has $(stat -c %a:%u "$secret")"
      if [ "$name" != report-block-device ]; then
        cmp -s "$dir/KAVO.DAT" "$dir.former" || [ -L "$dir/KAVO.DAT" ] || faults_fail "$what: KAVO.DAT changed"
      fi ;;
  esac
  [ -z "$(find "$dir" -name '.kavo-*' -o -name '*.LCK')" ] || faults_fail "$what: temporary or lock file left"
  checked=$((checked + 1))
done

faults_pass "$checked cases"
