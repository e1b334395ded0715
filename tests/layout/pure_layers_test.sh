#!/usr/bin/env bash
# The pure layers stay pure of the screen and of texts as values: astro/, calendar/, geo/ and agenda/
# hold none of the report's French texts, and none takes a date as text; settings/ reaches no
# astronomy (the include graph test holds that line too, this one says why it matters).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pure=(astro calendar geo agenda)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The string literals of some files, one a line, without the quotes.
literals() { grep -ho '"[^"]*"' "$@" | sed 's/^"//; s/"$//' | sort -u; }

# Every text the daily report writes (a literal of daily/ with a letter in it) is daily's own.
screen=$(literals "$root"/daily/*.cpp | grep '[A-Za-z]' | grep -v '\.h$' || true)
for folder in "${pure[@]}"; do
  found=$(literals "$root/$folder"/*.h "$root/$folder"/*.cpp)
  while IFS= read -r text; do
    [ -z "$text" ] && continue
    if grep -qxF -- "$text" <<<"$found"; then fail "$folder/ holds the report's text \"$text\""; fi
  done <<<"$screen"
  # The words of the report's headings and results, in any literal (the saints' names are the
  # calendar's data and name weekdays, so weekdays are not in this list).
  words=$(grep -HnoiE '"[^"]*(toujours|invisible|lever|coucher|semaine|ann[ée]e|lune|soleil|d[ée]calage)[^"]*"' \
          "$root/$folder"/*.h "$root/$folder"/*.cpp || true)
  [ -n "$words" ] && fail "$folder/ holds screen words: $words"
  # No operation takes a date as text: a text parameter named for a date, or astro/ with any text.
  dated=$(grep -HnE '(string_view|std::string&|std::string) +[a-zA-Z]*[dD]ate[a-zA-Z]*[,)]' "$root/$folder"/*.h || true)
  [ -n "$dated" ] && fail "$folder/ takes a date as text: $dated"
done
texts=$(grep -HnE 'std::string|string_view|#include <string' "$root"/astro/*.h || true)
[ -n "$texts" ] && fail "astro/ deals in texts: $texts"
astro=$(grep -Hn '#include "astro/' "$root"/settings/*.h "$root"/settings/*.cpp || true)
[ -n "$astro" ] && fail "settings/ includes astro/: $astro"

[ "$failures" -eq 0 ] && echo "pure layers: no screen text, no date as text in ${pure[*]}; settings/ without astro/"
exit $((failures > 0))
