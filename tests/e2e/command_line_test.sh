#!/usr/bin/env bash
# kavo from the shell: the long options with their exit codes and messages; --date against the
# same day's run into a pipe; --dir and KAVO_DIR for a daily run and a configuration change made
# from another folder; --no-sound opening no audio device; --no-pause on a terminal; and report
# names as DOS meant them (CTEXT., a 40-character path, accented names typed in UTF-8 and Latin-1).
#   bash command_line_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

try_help="Essayez « kavo --help »."

# run DIR ARGS...: kavo in DIR, input at its end, output to $out and $err, exit code in $status;
# the environment of the caller (faketime, locale, KAVO_DIR) is kavo's.
out="$E2E_DIR/out.txt"
err="$E2E_DIR/err.txt"
run() {
  local dir=$1
  shift
  status=0
  (cd "$dir" && e2e_bounded "$E2E_KAVO" "$@" </dev/null >"$out" 2>"$err") || status=$?
}

# A fresh folder of that name under the scratch directory.
fresh() { rm -rf "$E2E_DIR/$1" && mkdir -p "$E2E_DIR/$1" && echo "$E2E_DIR/$1"; }

# The names in a folder, one line.
names() { (cd "$1" && ls -A | tr '\n' ' '); }

# --- The options as a table: arguments | exit code | what standard output holds | standard error.
# "-" for an empty output; "usage", "config" and "report" for the screen of that mode; "help"
# for --help with its nine option lines. A fault draws nothing and leaves the folder empty.
while IFS='|' read -r name args code stdout stderr; do
  [ -n "$name" ] || continue
  dir=$(fresh table)
  eval "set -- $args"
  run "$dir" "$@"
  [ "$status" = "$code" ] || e2e_fail "$name: exit code $status, not $code ($(cat "$err"))"
  expected_err=$(printf '%b' "$stderr")
  [ "$(cat "$err")" = "$expected_err" ] || e2e_fail "$name: standard error is \"$(cat "$err")\""
  case "$stdout" in
    -) [ ! -s "$out" ] || e2e_fail "$name: drew $(head -c 200 "$out")" ;;
    help) [ "$(grep -c '^  --' "$out")" = 9 ] && grep -q '^  /CONFIG, /SETUP ' "$out" &&
      grep -q 'HEURE=LOCALE' "$out" || e2e_fail "$name: help is $(cat "$out")" ;;
    usage) grep -q "KAVO V 2.00,    Programme d'éphéméride" "$out" || e2e_fail "$name: no usage screen" ;;
    config) grep -q "CONFIGURATION DE KAVO.EXE," "$out" || e2e_fail "$name: no configuration" ;;
    report) grep -q "Lever/Coucher" "$out" || e2e_fail "$name: no report" ;;
    *) [ "$(cat "$out")" = "$stdout" ] || e2e_fail "$name: standard output is \"$(cat "$out")\"" ;;
  esac
  if [ "$code" != 0 ]; then [ -z "$(names "$dir")" ] || e2e_fail "$name: wrote $(names "$dir")"; fi
done <<'TABLE'
--help|--help|0|help|
--version|--version|0|kavo 2.00|
--version after another option|--no-sound --version|0|kavo 2.00|
--no-sound alone|--no-sound|0|report|
--no-pause alone|--no-pause|0|report|
--place alone|--place JN18ET|0|report|
--dir alone|--dir=.|0|report|
all the run's options|--no-sound --no-pause --place=48.85,2.35 --dir .|0|report|
options before /CONFIG|--no-sound --dir . /CONFIG|0|config|
options after /CONFIG are no options|/CONFIG --x|0|config|
--date serves the daily run alone|--date=2026-07-14 /CONFIG|0|config|
options after a usage word|x --help|0|usage|
-- then an option's name|-- --help|0|usage|
-- alone|--|0|report|
one dash|-h|0|usage|
unknown|--x|2|-|kavo: option inconnue « --x »\nEssayez « kavo --help ».
unknown before /CONFIG|--quiet /CONFIG|2|-|kavo: option inconnue « --quiet »\nEssayez « kavo --help ».
unknown after a good one|--no-sound --x=1|2|-|kavo: option inconnue « --x »\nEssayez « kavo --help ».
a value for a switch|--version=2|2|-|kavo: l'option « --version » ne prend pas de valeur\nEssayez « kavo --help ».
a value missing|--date|2|-|kavo: l'option « --date » demande une valeur\nEssayez « kavo --help ».
a day that does not exist|--date=2026-02-29|2|-|kavo: date invalide « 2026-02-29 »\nEssayez « kavo --help ».
a day that does not exist, French order|--date 31/04/2026|2|-|kavo: date invalide « 31/04/2026 »\nEssayez « kavo --help ».
no days|--jours=0|2|-|kavo: nombre de jours invalide « 0 »\nEssayez « kavo --help ».
more days than a leap year's|--jours 367|2|-|kavo: nombre de jours invalide « 367 »\nEssayez « kavo --help ».
days that are no number|--jours=x|2|-|kavo: nombre de jours invalide « x »\nEssayez « kavo --help ».
not a place|--place=Paris|2|-|kavo: lieu invalide « Paris »\nEssayez « kavo --help ».
a folder that is not there|--dir=nowhere|2|-|kavo: dossier introuvable « nowhere »\nEssayez « kavo --help ».
a folder that is not there, with /CONFIG|--dir nowhere /CONFIG|2|-|kavo: dossier introuvable « nowhere »\nEssayez « kavo --help ».
TABLE

# KAVO_DIR that is not there, and --dir over it.
dir=$(fresh env)
KAVO_DIR="$E2E_DIR/nowhere" run "$dir"
[ "$status" = 2 ] && [ "$(cat "$err")" = "kavo: dossier introuvable « $E2E_DIR/nowhere »
$try_help" ] ||
  e2e_fail "KAVO_DIR not there: $status, $(cat "$err")"
[ ! -s "$out" ] && [ -z "$(names "$dir")" ] || e2e_fail "KAVO_DIR not there: something drawn or written"
KAVO_DIR="$E2E_DIR/nowhere" run "$dir" --dir=.
[ "$status" = 0 ] || e2e_fail "--dir over KAVO_DIR: exit code $status"
KAVO_DIR= run "$dir"
[ "$status" = 0 ] || e2e_fail "an empty KAVO_DIR is none: exit code $status"

# The messages in the locale's character set: « and » are one byte each in Latin-1.
LC_ALL=fr_FR.ISO-8859-1 run "$dir" --x
[ "$(od -An -tx1 <"$err" | tr -d ' \n')" = "$(printf 'kavo: option inconnue \xab --x \xbb\nEssayez \xab kavo --help \xbb.\n' | od -An -tx1 | tr -d ' \n')" ] ||
  e2e_fail "Latin-1 message: $(od -c <"$err")"

# --- --date against that day's own run into a pipe: the same lines but the clock on row 12.
settings=$(printf 'PAUSE=OUI\r\nSON=1\r\nFICHIER=CTEXT.\r\nLONG=2.35\r\nLAT=48.85\r\n14/07/26;Feu d artifice\r\n15/07/26;Lendemain\r\n')
capture="$E2E_DIR/capture.wav"
e2e_capture_conf "$E2E_DIR/capture.conf" "$capture"
same_day=$(fresh same-day)
printf '%s' "$settings" >"$same_day/KAVO.DAT"
e2e_faketime_env '2026-07-14 08:30:00'
(cd "$same_day" && e2e_bounded env "${E2E_FAKETIME_ENV[@]}" "$E2E_KAVO" --no-sound </dev/null >"$E2E_DIR/that-day.txt") ||
  e2e_fail "that day's run failed"
[ -f "$same_day/CTEXT" ] || e2e_fail "that day's run wrote no CTEXT: $(names "$same_day")"

other=$(fresh other-day)
printf '%s' "$settings" >"$other/KAVO.DAT"
for form in 2026-07-14 14/07/2026 2026-7-14 14/7/2026; do
  e2e_faketime_env '2026-01-05 21:45:10'
  status=0
  (cd "$other" && e2e_bounded env "${E2E_FAKETIME_ENV[@]}" ALSA_CONFIG_PATH="$E2E_DIR/capture.conf" \
    "$E2E_KAVO" --date "$form" </dev/null >"$out" 2>"$err") || status=$?
  [ "$status" = 0 ] || e2e_fail "--date $form: exit code $status ($(cat "$err"))"
  diff <(sed 12d "$E2E_DIR/that-day.txt") <(sed 12d "$out") >&2 || e2e_fail "--date $form: lines differ from that day's"
  [[ $(sed -n 12p "$out") == *" 21:45:1"* ]] || e2e_fail "--date $form: row 12 is $(sed -n 12p "$out")"
  grep -q "Feu d artifice" "$out" || e2e_fail "--date $form: not that day's agenda text"
  [ "$(names "$other")" = "KAVO.DAT " ] || e2e_fail "--date $form: wrote $(names "$other")"
  [ "$(cat "$other/KAVO.DAT")" = "$settings" ] || e2e_fail "--date $form: KAVO.DAT changed"
  [ ! -e "$capture" ] || e2e_fail "--date $form: an alarm sounded"
done

# On a terminal too, --date prints plain lines (no escape byte) and never waits for PAUSE=OUI.
printf '%s' "$settings" >"$E2E_WORK/KAVO.DAT"
e2e_start --faketime '2026-01-05 21:45:10' --size 80x30 --record "$E2E_DIR/pane.bytes" --date=2026-07-14 --place JN18
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "--date on a terminal: exit code $(e2e_rc)"
[ -s "$E2E_DIR/pane.bytes" ] || e2e_fail "--date on a terminal: nothing recorded"
if grep -q $'\x1b' "$E2E_DIR/pane.bytes"; then e2e_fail "--date on a terminal: escape sequences written"; fi
e2e_screen | grep -q "Mardi 14 Juillet 2026" || e2e_fail "--date on a terminal: no report of 14 July"
e2e_expect_terminal_given_back
[ "$(names "$E2E_WORK")" = "KAVO.DAT " ] || e2e_fail "--date on a terminal: wrote $(names "$E2E_WORK")"
e2e_stop

# --place changes the times, never KAVO.DAT; a bad LONG= warns no more.
place=$(fresh place)
printf 'LONG=2x\r\nLAT=48.85\r\nFICHIER=.\r\n' >"$place/KAVO.DAT"
run "$place" --date=2026-07-14
grep -q "Pas de decalage horaire actif" "$out" || e2e_fail "a bad LONG= gave no warning"
plain_times=$(sed -n 8p "$out")
run "$place" --date=2026-07-14 --place=-33.86,151.21
if grep -q "Pas de decalage horaire actif" "$out"; then e2e_fail "--place: the warning of KAVO.DAT's LONG= stays"; fi
[ "$(sed -n 8p "$out")" != "$plain_times" ] || e2e_fail "--place: the same times as KAVO.DAT's place"
[ "$(cat "$place/KAVO.DAT")" = "$(printf 'LONG=2x\r\nLAT=48.85\r\nFICHIER=.\r\n')" ] || e2e_fail "--place changed KAVO.DAT"

# --- --dir and KAVO_DIR: a daily run and a configuration change from another folder write
# nothing in the current one; a relative report file goes to the settings folder.
here=$(fresh here)
folder=$(fresh settings)
printf 'SON=0\r\nFICHIER=out.txt\r\n' >"$folder/KAVO.DAT"
run "$here" --dir ../settings
[ "$status" = 0 ] || e2e_fail "--dir: exit code $status"
[ -z "$(names "$here")" ] || e2e_fail "--dir: wrote $(names "$here") in the current folder"
[ "$(names "$folder")" = "KAVO.DAT out.txt " ] || e2e_fail "--dir: the settings folder holds $(names "$folder")"
rm "$folder/out.txt"
KAVO_DIR="$folder" run "$here"
[ -z "$(names "$here")" ] && [ -f "$folder/out.txt" ] || e2e_fail "KAVO_DIR: $(names "$here") / $(names "$folder")"

# /CONFIG from another folder: the title screen's key, CONFIG, pause N, colour O, sound 0, the
# name CTEXT with an empty extension; then the input ends. The two options without a line get one.
rm -f "$folder/out.txt"
status=0
(cd "$here" && printf ' \rNO0CTEXT\r\r' | KAVO_DIR="$folder" e2e_bounded "$E2E_KAVO" /CONFIG >/dev/null 2>"$err") || status=$?
[ "$status" = 0 ] || e2e_fail "/CONFIG with KAVO_DIR: exit code $status ($(cat "$err"))"
[ -z "$(names "$here")" ] || e2e_fail "/CONFIG with KAVO_DIR: wrote $(names "$here")"
[ "$(cat "$folder/KAVO.DAT")" = "$(printf 'SON=0\r\nFICHIER=CTEXT.\r\nPAUSE=NON\r\nCOULEUR=OUI\r\n')" ] || e2e_fail "/CONFIG: KAVO.DAT is $(od -c "$folder/KAVO.DAT")"
[ "$(cat "$folder/KAVO.BAK")" = "$(printf 'SON=0\r\nFICHIER=out.txt\r\n')" ] || e2e_fail "/CONFIG: no KAVO.BAK beside it"
# The name typed with an empty extension and the same name without one are one file, CTEXT.
run "$here" --dir="$folder"
[ "$(names "$folder")" = "CTEXT KAVO.BAK KAVO.DAT " ] || e2e_fail "FICHIER=CTEXT.: $(names "$folder")"
printf 'SON=0\r\nFICHIER=CTEXT\r\n' >"$folder/KAVO.DAT"
run "$here" --dir="$folder"
[ "$(names "$folder")" = "CTEXT KAVO.BAK KAVO.DAT " ] || e2e_fail "FICHIER=CTEXT: $(names "$folder")"
[ -z "$(names "$here")" ] || e2e_fail "daily runs with --dir wrote $(names "$here")"

# --- A 40-character path is used whole, relative to the settings folder.
dir=$(fresh long-name)
target=bbs/connect/texts/ctext-du-jour-pari.txt
[ "${#target}" = 40 ] || e2e_fail "the path is ${#target} characters"
mkdir -p "$dir/bbs/connect/texts"
printf 'SON=0\r\nFICHIER=%s\r\n' "$target" >"$dir/KAVO.DAT"
run "$here" --dir "$dir"
[ "$(names "$dir/bbs/connect/texts")" = "ctext-du-jour-pari.txt " ] || e2e_fail "40-character path: $(names "$dir/bbs/connect/texts")"
[ "$(names "$dir")" = "KAVO.DAT bbs " ] || e2e_fail "40-character path: $(names "$dir")"

# --- An accented name typed on the base settings screen is made in the locale's character set.
for locale in C.UTF-8 fr_FR.ISO-8859-1; do
  dir=$(fresh "typed-$locale")
  if [ "$locale" = C.UTF-8 ]; then typed=$'R\xc3\xa9sum\xc3\xa9'; else typed=$'R\xe9sum\xe9'; fi
  (cd "$dir" && printf ' \rNN0%s\rtxt\r' "$typed" | LC_ALL=$locale e2e_bounded "$E2E_KAVO" /CONFIG >/dev/null 2>&1) ||
    e2e_fail "$locale: /CONFIG failed"
  grep -qa $'FICHIER=R\x82sum\x82.txt' "$dir/KAVO.DAT" || e2e_fail "$locale: KAVO.DAT holds $(od -c "$dir/KAVO.DAT")"
  LC_ALL=$locale run "$dir"
  [ -f "$dir/$typed.txt" ] || e2e_fail "$locale: the report is $(names "$dir" | od -c)"
done

# --- A cron-style run with --no-sound opens no audio device; the same run without it does.
cron=$(fresh cron)
printf 'SON=1\r\n14/07/26;Rendez-vous\r\n' >"$cron/KAVO.DAT"
for option in --no-sound ""; do
  rm -f "$capture" "$cron/kavo.txt"
  e2e_faketime_env '2026-07-14 00:05:00'
  (cd "$cron" && e2e_bounded env "${E2E_FAKETIME_ENV[@]}" ALSA_CONFIG_PATH="$E2E_DIR/capture.conf" \
    "$E2E_KAVO" --dir "$cron" $option </dev/null >/dev/null 2>&1) || e2e_fail "cron run $option failed"
  grep -q Rendez-vous "$cron/kavo.txt" || e2e_fail "cron run $option: no report file with the agenda text"
  if [ -n "$option" ]; then
    [ ! -e "$capture" ] || e2e_fail "--no-sound: the audio device was opened"
  else
    [ -s "$capture" ] || e2e_fail "without --no-sound the alarm reached no device: the check above proves nothing"
  fi
done

# --- --no-pause with PAUSE=OUI on a terminal ends at once, the report left on the screen.
printf 'PAUSE=OUI\r\nSON=0\r\n' >"$E2E_WORK/KAVO.DAT"
e2e_start --faketime '2026-07-14 08:30:00' --no-pause
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "--no-pause: exit code $(e2e_rc)"
[[ $(e2e_row 2) == *"Mardi 14 Juillet 2026"* ]] || e2e_fail "--no-pause: the report is not on the screen"
[ "$(e2e_flag cursor_y)" = 12 ] || e2e_fail "--no-pause: cursor on row $(($(e2e_flag cursor_y) + 1)), not 13"
e2e_expect_terminal_given_back
e2e_stop

e2e_pass
