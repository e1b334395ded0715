#!/usr/bin/env bash
# A page of days (--jours=N): each line is what that day's own --date report shows (weekday,
# date, saint, the four times, the week number) with the same KAVO.DAT, here the user's own
# clock and calendar over Easter and the clocks' change in Lyon; nothing is written; without
# --date the page starts today.
#   bash day_page_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

work="$E2E_DIR/page"
mkdir -p "$work"
printf 'PAUSE=NON\r\nLONG=4.84\r\nLAT=45.76\r\nHEURE=LOCALE\r\nFETES=MOBILES\r\nSEMAINE=ISO\r\nALMANACH=OUI\r\n' \
  >"$work/KAVO.DAT"
export TZ=Europe/Paris LC_ALL=C.UTF-8

page="$E2E_DIR/page.txt"
(cd "$work" && e2e_bounded "$E2E_KAVO" --date=2027-03-25 --jours=6 </dev/null >"$page") ||
  e2e_fail "the page failed"
[ "$(wc -l <"$page")" = 6 ] || e2e_fail "the page has $(wc -l <"$page") lines: $(cat "$page")"
[ "$(cd "$work" && ls -A)" = KAVO.DAT ] || e2e_fail "the page wrote $(cd "$work" && ls -A)"

n=0
for day in 25 26 27 28 29 30; do
  n=$((n + 1))
  report="$E2E_DIR/report-$day.txt"
  (cd "$work" && e2e_bounded "$E2E_KAVO" --date=2027-03-$day </dev/null >"$report") ||
    e2e_fail "the report of $day March failed"
  line=$(sed -n "${n}p" "$page")
  weekday=$(sed -n 2p "$report" | sed 's/^─* //; s/ .*//')
  saint=$(sed -n 4p "$report" | sed 's/^ *//; s/ *$//')
  # Columns 44 to 79 of row 8, as characters (the day of the year before them has accents).
  times=$(sed -n 8p "$report" | python3 -c 'import sys; print(sys.stdin.read().rstrip("\n")[43:79].ljust(36))')
  week=$(sed -n 7p "$report" | sed 's/^ *//; s/ \{2,\}.*//')
  expected=$(printf '%-9s%s  %-28s%s  %s' "$weekday" "$day/03/2027" "$saint" "$times" "$week")
  [ "$line" = "$expected" ] || e2e_fail "day $day: \"$line\", its report \"$expected\""
done
grep -q '^Dimanche 28/03/2027  PAQUES ' "$page" || e2e_fail "no Easter Sunday: $(cat "$page")"

# The calendar ends on 31/12/2099 (its leap rule holds up to there): the page stops there, no
# 29/02/2100, no error.
end="$E2E_DIR/end.txt"
(cd "$work" && e2e_bounded "$E2E_KAVO" --date=2099-12-30 --jours=61 </dev/null >"$end") ||
  e2e_fail "the page at the calendar's end failed"
[ "$(cut -c10-19 "$end" | tr '\n' ' ')" = "30/12/2099 31/12/2099 " ] ||
  e2e_fail "the page at the calendar's end is $(cat "$end")"

# Without --date, from today: the first line is today's.
today="$E2E_DIR/today.txt"
(cd "$work" && e2e_bounded "$E2E_KAVO" --jours=1 </dev/null >"$today") || e2e_fail "today's page failed"
[ "$(cut -c10-19 "$today")" = "$(date +%d/%m/%Y)" ] || e2e_fail "today's page is $(cat "$today")"

# An option value of KAVO.DAT not known: the page as without it, the notice once on standard error.
typo="$E2E_DIR/typo"
mkdir -p "$typo"
printf 'PAUSE=NON\r\nHEURE=LOCAL\r\n' >"$typo/KAVO.DAT"
(cd "$typo" && e2e_bounded "$E2E_KAVO" --date=2027-03-28 --jours=2 </dev/null \
  >"$E2E_DIR/typo.txt" 2>"$E2E_DIR/typo.err") || e2e_fail "the page with a typo failed"
[ "$(wc -l <"$E2E_DIR/typo.txt")" = 2 ] || e2e_fail "the page with a typo is $(cat "$E2E_DIR/typo.txt")"
[ "$(cat "$E2E_DIR/typo.err")" = "KAVO.DAT : HEURE=LOCAL inconnu, HEURE=LOCALE attendu" ] ||
  e2e_fail "the page's notice is \"$(cat "$E2E_DIR/typo.err")\""
e2e_pass
