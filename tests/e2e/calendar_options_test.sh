#!/usr/bin/env bash
# The README's four options as a user tries them: the built program, its clock faked and its
# zone set, output that is no terminal: HEURE=LOCALE, FETES=MOBILES, SEMAINE=ISO and CODAGE=UTF8
# on the screen it prints and in the report file, and the same days without them.
#   bash calendar_options_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

# run NAME 'YYYY-MM-DD hh:mm:ss' LINE...: a daily run in a fresh folder whose KAVO.DAT holds the
# lines (CR LF), in Paris's zone; the screen in $E2E_DIR/NAME.screen, the folder in $dir.
run() {
  local name=$1 when=$2
  shift 2
  dir="$E2E_DIR/$name"
  mkdir -p "$dir"
  printf '%s\r\n' "$@" >"$dir/KAVO.DAT"
  e2e_faketime_env "$when"
  local status=0
  (cd "$dir" && e2e_bounded env "${E2E_FAKETIME_ENV[@]}" TZ=Europe/Paris LANG=C.UTF-8 LC_ALL= \
    "$E2E_KAVO" </dev/null >"$E2E_DIR/$name.screen") || status=$?
  [ "$status" = 0 ] || e2e_fail "$name: exit code $status"
}
row() { sed -n "$2p" "$E2E_DIR/$1.screen"; }
expect() { [ "$2" = "$3" ] || e2e_fail "$1: \"$2\", not \"$3\""; }

lyon=("PAUSE=NON" "LONG=4.84" "LAT=45.76")

# Easter Sunday 2027 in Lyon with all four: the local clock (the Moon before the change, CET;
# the rest CEST), PAQUES, the ISO week, a UTF-8 report file with LF and no byte order mark.
run easter '2027-03-28 07:30:00' "${lyon[@]}" HEURE=LOCALE FETES=MOBILES SEMAINE=ISO CODAGE=UTF8
expect "easter row 4" "$(row easter 4 | sed 's/ *$//')" "                                    PAQUES"
expect "easter row 8" "$(row easter 8 | sed 's/ *$//')" \
  "    87 ème jour de l'année$(printf '%17s' '')    1:20    10:19     7:29    20:03"
expect "easter row 9" "$(row easter 9 | sed 's/ *$//')" "$(printf '%47s' '')heure locale CET/CEST"
file="$dir/kavo.txt"
expect "easter file line 8" "$(sed -n 8p "$file")" \
  "   1:20   10:19      7:29   20:03  CEST              87 ème jour de l'année"
expect "easter file line 7" "$(sed -n 7p "$file" | cut -c54-)" "Semaine 12"
[ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = e29480 ] || e2e_fail "easter: the file does not start with a bar in UTF-8"
if grep -q $'\r' "$file"; then e2e_fail "easter: CR in the UTF-8 file"; fi
[ "$(wc -l <"$file")" = 11 ] || e2e_fail "easter: $(wc -l <"$file") lines"

# The same day without the options: Universal Time labelled GMT, the table's saint, CP437 CR LF.
run plain '2027-03-28 07:30:00' "${lyon[@]}"
expect "plain row 4" "$(row plain 4 | sed 's/ *$//')" "                                  St Gontran"
expect "plain row 8" "$(row plain 8 | sed 's/ *$//')" \
  "    87 ème jour de l'année$(printf '%17s' '')    0:20     8:18     5:29    18:03"
expect "plain row 9" "$(row plain 9 | tr -d ' ')" ""
file="$dir/kavo.txt"
expect "plain file line 8" "$(sed -n 8p "$file" | tr -d '\r' | cut -c1-53)" \
  "   0:20    8:18      5:29   18:03  GMT               "
[ "$(sed -n 8p "$file" | tail -c 22 | od -An -tx1 | tr -d ' \n')" = 208a6d65206a6f7572206465206c27616e6e82650d0a ] ||
  e2e_fail "plain: line 8 does not end in CP437 with CR LF"

# The week of 24 December 2026 and the feast of 6 May 2027, with the option and without.
run iso '2026-12-24 12:00:00' "${lyon[@]}" SEMAINE=ISO
expect "iso week" "$(row iso 7 | cut -c5-14)" "Semaine 52"
run own '2026-12-24 12:00:00' "${lyon[@]}"
expect "own week" "$(row own 7 | cut -c5-14)" "Semaine 51"
run ascension '2027-05-06 12:00:00' "${lyon[@]}" fetes=mobiles
expect "ascension" "$(row ascension 4 | sed 's/^ *//; s/ *$//')" "Ascension"
run ascensionOff '2027-05-06 12:00:00' "${lyon[@]}" FETES=FIXES
expect "no ascension" "$(row ascensionOff 4 | sed 's/^ *//; s/ *$//')" "Ste Prudence"

# The spring of 2027 begins on 20 March in Lyon, whose table's name for 21 March gives way to its
# saint; the almanac's lines come after the report, the shell's prompt below them.
run spring '2027-03-20 12:00:00' "${lyon[@]}" HEURE=LOCALE FETES=MOBILES ALMANACH=OUI
expect "spring row 4" "$(row spring 4 | sed 's/^ *//; s/ *$//')" "PRINTEMPS"
expect "spring row 13" "$(row spring 13)" "    Lune : croissante, éclairée à 95 %"
expect "spring row 14" "$(row spring 14)" "    Jour : 12 h 9 min, 4 min de plus qu'hier"
expect "spring row 15" "$(row spring 15)" "    Aube 6:15, crépuscule 19:23"
expect "spring row 16" "$(row spring 16)" "    Printemps à 21:25"
[ "$(wc -l <"$E2E_DIR/spring.screen")" = 16 ] || e2e_fail "spring: $(wc -l <"$E2E_DIR/spring.screen") lines"
run clemence '2027-03-21 12:00:00' "${lyon[@]}" FETES=MOBILES
expect "21 March" "$(row clemence 4 | sed 's/^ *//; s/ *$//')" "les Rameaux"
run clemence2028 '2028-03-21 12:00:00' "${lyon[@]}" FETES=MOBILES
expect "21 March 2028" "$(row clemence2028 4 | sed 's/^ *//; s/ *$//')" "Ste Clemence"

e2e_pass
