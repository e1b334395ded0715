#!/usr/bin/env bash
# The agenda on a real terminal: several events of one day each on a row of their own, on the
# screen, in --date and in the report file, with the coming days under the lower bar; kavo
# --agenda against a list made here with date(1); the list of the coming events deleting one of
# three; and an AGENDA entry written in the file's own encoding.
#   bash agenda_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

# KAVO.DAT from lines joined with CR LF (bytes as printf gives them).
write_settings() { printf '%s\r\n' "$@" >"$E2E_WORK/KAVO.DAT"; }
# Line n of a file without its CR.
line_of() { sed -n "${2}p" "$1" | tr -d '\r'; }

# --- Several events of 14 July 1996 and the next two days, on the waiting screen.
write_settings PAUSE=OUI SON=0 RAPPEL=2 "14/07/96;Feu d'artifice" "15/07/96;Demain matin" \
  "14/07;Fete nationale" "NB/ rappel tel. 01 23" "16/07/1996;Apres-demain" "14/07/1996;Bal"
e2e_start --faketime '1996-07-14 08:30:00'
e2e_wait_text "Bal"
row=$(e2e_row 10)
[[ $row == *"Feu d'artifice"* && $row != *"Fete"* ]] || e2e_fail "row 10 is \"$row\""
[[ $(e2e_row 11) == *"Fete nationale"* ]] || e2e_fail "row 11 is \"$(e2e_row 11)\""
[[ $(e2e_row 13) == *"Bal"* ]] || e2e_fail "row 13 is \"$(e2e_row 13)\""
e2e_expect_text_at 3 14 "Demain : Demain matin" "first coming day"
e2e_expect_text_at 3 15 "Mardi 16 : Apres-demain" "second coming day"
report="$E2E_WORK/kavo.txt"
[ "$(line_of "$report" 10)" = "      Feu d'artifice / Fete nationale / Bal" ] ||
  e2e_fail "report line 10 is \"$(line_of "$report" 10)\""
e2e_keys Space
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"
e2e_stop

# --- --date prints every event of that day and the coming ones.
write_settings RAPPEL=1 "24/12/2027;Reveillon" "24/12;Chaque annee" "25/12/27;Noel" \
  "24/12/20;Passe" "24/12/2027 sans point-virgule"
out=$("$E2E_KAVO" --dir "$E2E_WORK" --date=2027-12-24)
for text in Reveillon "Chaque annee" "Demain : Noel"; do
  [[ $out == *"$text"* ]] || e2e_fail "--date: \"$text\" missing from: $out"
done
[[ $out != *Passe* && $out != *sans* ]] || e2e_fail "--date: another day's line shown"

# --- Plain output prints every line under the bar, those past row 24 after the screen: today's
# texts after the second, the coming events, the almanac; --date and a piped daily run alike.
yearly=()
for ((d = 4; d <= 19; d++)); do yearly+=("$(printf '%02d/01;Anniversaire %d' "$d" "$d")"); done
write_settings PAUSE=NON SON=0 RAPPEL=31 ALMANACH=OUI "03/01/27;Un" "03/01/27;Deux" \
  "03/01;Trois" "${yearly[@]}"
coming=$("$E2E_KAVO" --dir "$E2E_WORK" --date=2027-01-04 --agenda=16 | cut -d' ' -f2-)
faketime_env() { e2e_faketime_env '2027-01-03 08:30:00'; env "${E2E_FAKETIME_ENV[@]}" "$@"; }
for run in "--date=2027-01-03" "piped"; do
  if [ "$run" = piped ]; then
    out=$(cd "$E2E_WORK" && faketime_env "$E2E_KAVO" </dev/null | cat)
  else
    out=$("$E2E_KAVO" --dir "$E2E_WORK" "$run")
  fi
  under=$(printf '%s\n' "$out" | tail -n +13 | sed 's/^ *//')
  [ "$(printf '%s\n' "$under" | sed -n 1p)" = Trois ] || e2e_fail "$run: row 13 is not Trois"
  shown=$(printf '%s\n' "$under" | sed -n '2,17p' | sed 's/^[^:]* : //')
  [ "$shown" = "$coming" ] || e2e_fail "$run: the coming events are: $shown"
  [[ $(printf '%s\n' "$under" | sed -n 18p) == "Lune : "* ]] || e2e_fail "$run: no Moon line"
  [[ $(printf '%s\n' "$under" | sed -n 20p) == "Aube "* ]] || e2e_fail "$run: no twilight line"
  [ "$(printf '%s\n' "$under" | wc -l)" = 20 ] || e2e_fail "$run: under the bar: $under"
done
[ "$(line_of "$E2E_WORK/kavo.txt" 10)" = "      Un / Deux / Trois" ] ||
  e2e_fail "report line 10 is \"$(line_of "$E2E_WORK/kavo.txt" 10)\""
rm -f "$E2E_WORK/kavo.txt"

# --- --agenda against the days date(1) counts, yearly events at each of their dates.
write_settings PAUSE=OUI "29/02;Bissextile" "01/03;Printemps" "15/02/28;Quinze" "10/03/2028;Dix" \
  "20/01/2028;Avant" "15/3/28;pas une date" "11/03/28;Onze"
expected=""
for ((i = 0; i < 40; i++)); do
  day=$(date -u -d "2028-02-01 + $i days" +%F)
  dm=$(date -u -d "$day" +%d/%m)
  case $dm in
    29/02) expected+="$day Bissextile"$'\n' ;;
    01/03) expected+="$day Printemps"$'\n' ;;
    15/02) expected+="$day Quinze"$'\n' ;;
    10/03) expected+="$day Dix"$'\n' ;;
    11/03) expected+="$day Onze"$'\n' ;;
  esac
done
actual=$("$E2E_KAVO" --dir "$E2E_WORK" --date=2028-02-01 --agenda=40; echo "rc=$?")
[ "$actual" = "${expected}rc=0" ] || e2e_fail "--agenda=40 gave: $actual"
[ "$(ls "$E2E_WORK")" = KAVO.DAT ] || e2e_fail "--agenda wrote a file: $(ls "$E2E_WORK")"
# 31 days by default: 1 March 2028 is the 31st day from 31 January.
[[ $("$E2E_KAVO" --dir "$E2E_WORK" --date=2028-01-31 --agenda) == *"2028-03-01 Printemps" ]] ||
  e2e_fail "--agenda does not reach the 31st day"

# --- --agenda in the locale's character set: a UTF-8 line's own characters where the set has
# them (all of them in UTF-8), a CP437 line turned from CP437.
printf '01/03;C\xc5\x93ur \xe2\x82\xac \xf0\x9f\x8e\x82 \xe7\x94\x9f\r\n02/03;caf\x82\r\n' >"$E2E_WORK/KAVO.DAT"
[ "$(LC_ALL=C.UTF-8 "$E2E_KAVO" --dir "$E2E_WORK" --date=2027-03-01 --agenda=2)" = \
  $'2027-03-01 C\xc5\x93ur \xe2\x82\xac \xf0\x9f\x8e\x82 \xe7\x94\x9f\n2027-03-02 caf\xc3\xa9' ] ||
  e2e_fail "--agenda in UTF-8: $(LC_ALL=C.UTF-8 "$E2E_KAVO" --dir "$E2E_WORK" --date=2027-03-01 --agenda=2)"
[ "$(LC_ALL=fr_FR.ISO-8859-15 "$E2E_KAVO" --dir "$E2E_WORK" --date=2027-03-01 --agenda=2 | od -An -c)" = \
  "$(printf '2027-03-01 C\xbdur \xa4 ? ?\n2027-03-02 caf\xe9\n' | od -An -c)" ] ||
  e2e_fail "--agenda in ISO-8859-15 is not its own characters"

# --- --agenda stops at 31/12/2099, the calendar's last day: no 29/02/2100.
write_settings "31/12;Saint-Sylvestre" "01/01;Nouvel an" "29/02;Bissextile" "01/01/00;Zero"
[ "$("$E2E_KAVO" --dir "$E2E_WORK" --date=2099-12-31 --agenda=366; echo "rc=$?")" = \
  $'2099-12-31 Saint-Sylvestre\nrc=0' ] || e2e_fail "--agenda runs past 2099"

# --- The list of the coming events deletes one of three; every other byte stays.
before=(PAUSE=OUI "FR/EN notes" "02/03/27;Dentiste" "15/03;Anniversaire de Maman"
  "24/12/2027;Reveillon")
write_settings "${before[@]}"
cp "$E2E_WORK/KAVO.DAT" "$E2E_DIR/former"
e2e_start --faketime '2027-03-01 08:30:00' /config
e2e_wait_at 29 24 "Appuyez une touche ..."
e2e_keys Space
e2e_wait_at 4 23 "Configuration de base."
e2e_keys End Left
e2e_wait_at 4 23 "Liste des évenements à venir"
e2e_keys Enter
e2e_wait_at 5 8 "24/12/2027  Reveillon"
e2e_expect_text_at 5 6 "02/03/2027  Dentiste" "first in date order"
e2e_expect_text_at 5 7 "15/03/2027  Anniversaire de Maman" "second"
e2e_keys Down DC
e2e_wait_text "Effacer cet événement ? (O/N)"
e2e_keys o
e2e_wait_at 5 7 "24/12/2027  Reveillon"
e2e_keys Escape
e2e_wait_at 4 23 "Configuration de base."
e2e_keys End Enter
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"
printf '%s\r\n' PAUSE=OUI "FR/EN notes" "02/03/27;Dentiste" "24/12/2027;Reveillon" >"$E2E_DIR/after"
cmp -s "$E2E_WORK/KAVO.DAT" "$E2E_DIR/after" || e2e_fail "KAVO.DAT is $(od -An -c <"$E2E_WORK/KAVO.DAT")"
cmp -s "$E2E_WORK/KAVO.BAK" "$E2E_DIR/former" || e2e_fail "KAVO.BAK is not the former file"
e2e_stop

# --- Another session changes the file while the list is shown: the deletion writes nothing
# (KAVO.DAT and KAVO.BAK as that session left them), says so, and the list is read anew.
write_settings PAUSE=OUI "02/03/27;Dentiste" "15/03;Anniversaire de Maman"
e2e_start --faketime '2027-03-01 08:30:00' /config
e2e_wait_at 29 24 "Appuyez une touche ..."
e2e_keys Space
e2e_wait_at 4 23 "Configuration de base."
e2e_keys End Left Enter
e2e_wait_at 5 7 "15/03/2027  Anniversaire de Maman"
e2e_keys Down DC
e2e_wait_text "Effacer cet événement ? (O/N)"
cp "$E2E_WORK/KAVO.DAT" "$E2E_WORK/KAVO.BAK"
write_settings SON=0 PAUSE=OUI "02/03/27;Dentiste" "15/03;Anniversaire de Maman" "10/03/27;Coiffeur"
cp "$E2E_WORK/KAVO.DAT" "$E2E_DIR/edited"
cp "$E2E_WORK/KAVO.BAK" "$E2E_DIR/edited-backup"
e2e_keys o
e2e_wait_text "KAVO.DAT a changé : la liste est relue."
e2e_expect_text_at 5 7 "10/03/2027  Coiffeur" "the list read anew"
cmp -s "$E2E_WORK/KAVO.DAT" "$E2E_DIR/edited" || e2e_fail "KAVO.DAT was written"
cmp -s "$E2E_WORK/KAVO.BAK" "$E2E_DIR/edited-backup" || e2e_fail "KAVO.BAK was written"
e2e_keys Down
e2e_wait_text "Flèches : choisir"
e2e_stop
rm -f "$E2E_WORK/KAVO.BAK"

# --- AGENDA: the new line in the file's own encoding; the year 0 is every year.
agenda_entry() {
  e2e_start --faketime '2027-03-01 08:30:00' /config
  e2e_wait_at 29 24 "Appuyez une touche ..."
  e2e_keys Space
  e2e_wait_at 4 23 "Configuration de base."
  e2e_keys Right Right Enter
  e2e_wait_at 5 8 "JOUR  :"
  e2e_literal 5
  e2e_keys Enter
  e2e_literal 3
  e2e_keys Enter
  e2e_literal "$1"
  e2e_keys Enter
  e2e_wait_at 5 10 "TEXTE :"
  e2e_literal "fête"
  e2e_keys Enter
  e2e_wait_at 29 24 "Appuyez une touche ..."
  e2e_keys Space
  e2e_wait_at 4 23 "Configuration de base."
  e2e_keys End Enter
  e2e_wait_exit
  [ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"
}
write_settings PAUSE=OUI "# café"
agenda_entry 27
[ "$(od -An -c <"$E2E_WORK/KAVO.DAT")" = "$(printf 'PAUSE=OUI\r\n# café\r\n05/03/27;fête\r\n' | od -An -c)" ] ||
  e2e_fail "UTF-8 file: KAVO.DAT is $(od -An -c <"$E2E_WORK/KAVO.DAT")"
iconv -f UTF-8 -t UTF-8 "$E2E_WORK/KAVO.DAT" >/dev/null || e2e_fail "UTF-8 file: no longer UTF-8"
e2e_stop
printf 'PAUSE=OUI\r\n# caf\x82\r\n' >"$E2E_WORK/KAVO.DAT"
agenda_entry 0
[ "$(od -An -c <"$E2E_WORK/KAVO.DAT")" = "$(printf 'PAUSE=OUI\r\n# caf\x82\r\n05/03;f\x88te\r\n' | od -An -c)" ] ||
  e2e_fail "CP437 file: KAVO.DAT is $(od -An -c <"$E2E_WORK/KAVO.DAT")"

e2e_pass
