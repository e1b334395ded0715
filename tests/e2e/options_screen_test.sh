#!/usr/bin/env bash
# The OPTIONS item of the configuration mode on a real terminal: each question with the file's
# present value, on a file without the option lines and on one with them in lower case; what is
# confirmed is what the daily run then reads.
#   bash options_screen_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

expect_settings() {
  local what=$1 expected
  shift
  expected=$(printf '%s\r\n' "$@" | od -An -c)
  [ "$(od -An -c <"$E2E_WORK/KAVO.DAT")" = "$expected" ] ||
    e2e_fail "$what: KAVO.DAT is $(od -An -c <"$E2E_WORK/KAVO.DAT")"
}

# visit PRESENT...: from the title screen to the OPTIONS screen, then each question in turn
# answered by the next word of $answers, its present value checked against PRESENT.
visit() {
  e2e_wait_at 29 24 "Appuyez une touche ..."
  e2e_keys Space
  e2e_wait_at 4 23 "Configuration de base."
  e2e_keys Home Right Right Right Right
  e2e_wait_at 4 23 "Options de l'heure, du calendrier et du rapport."
  e2e_keys Enter
  e2e_wait_at 5 3 "Options de l'heure, du calendrier et du rapport."
  local rows=(6 8 10 12 14 16) labels=(" HEURE LOCALE:" " FETES MOBILES:" " SEMAINE ISO:"
    " RAPPORT UTF-8:" " RAPPEL:" " ALMANACH:") i
  for i in 0 1 2 3 4 5; do
    e2e_wait_at 5 "${rows[i]}" "${labels[i]}"
    e2e_expect_text_at 33 "${rows[i]}" "actuel : $1" "question $((i + 1))"
    shift
    if [ "$i" = 4 ]; then
      e2e_keys BSpace BSpace
      e2e_literal "${answers[i]}"
      e2e_keys Enter
    else
      e2e_literal "${answers[i]}"
    fi
  done
  e2e_wait_at 63 20 " QUITTER"
}

# A file without the lines: every present value off, the answers added after the last line.
printf '%s\r\n' PAUSE=NON LONG=4.84 LAT=45.76 >"$E2E_WORK/KAVO.DAT"
e2e_start --faketime '2027-03-28 07:30:00' --env TZ=Europe/Paris /config
answers=(o o o n 5 n)
visit NON NON NON NON "0 jour" NON
expect_settings "without the lines" PAUSE=NON LONG=4.84 LAT=45.76 HEURE=LOCALE FETES=MOBILES \
  SEMAINE=ISO CODAGE=CP437 RAPPEL=5 ALMANACH=NON
e2e_keys End Enter
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"
e2e_stop

# The daily run reads them: Easter in local time, the ISO week.
printf '%s\r\n' PAUSE=NON LONG=4.84 LAT=45.76 HEURE=LOCALE FETES=MOBILES SEMAINE=ISO >"$E2E_WORK/KAVO.DAT"
e2e_start --faketime '2027-03-28 07:30:00' --env TZ=Europe/Paris
e2e_wait_exit
e2e_expect_text_at 37 4 "PAQUES" "the daily run"
e2e_expect_text_at 48 9 "heure locale CET/CEST" "the daily run"
e2e_stop

# A file with them in lower case and blanks: shown on, rewritten where they stand.
printf '%s\r\n' "heure=locale" "fetes = mobiles" "semaine=iso" "codage=utf8" "rappel=12" \
  "almanach=oui" "14/07/30;Fete" >"$E2E_WORK/KAVO.DAT"
e2e_start --faketime '2027-03-28 07:30:00' /config
answers=(n n o o 0 o)
visit OUI OUI OUI OUI "12 jours" OUI
expect_settings "in lower case" HEURE=UT FETES=FIXES SEMAINE=ISO CODAGE=UTF8 RAPPEL=0 \
  ALMANACH=OUI "14/07/30;Fete"
e2e_keys End Enter
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"

e2e_pass
