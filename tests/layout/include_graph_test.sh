#!/usr/bin/env bash
# The folders of the program include one another one way only: each folder may include the
# folders listed after it here and nothing else (ARCHITECTURE.md draws the same graph).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

declare -A allowed=(
  [text]=""
  [files]="text"
  [machine]=""
  [terminal]="text files machine"
  [sound]="files machine"
  [devices]="terminal sound machine files"
  [calendar]="text"
  [astro]="text calendar"
  [geo]="text"
  [agenda]="text calendar"
  [settings]="text files calendar geo agenda"
  [daily]="text files machine terminal sound devices calendar astro agenda settings"
  [config]="text files machine terminal sound devices calendar geo agenda settings"
  [app]="text files machine terminal sound devices calendar geo agenda settings daily config"
)

failures=0
for folder in "${!allowed[@]}"; do
  included=$(grep -ho '^#include "[a-z_]*/' "$root/$folder"/*.h "$root/$folder"/*.cpp 2>/dev/null |
             sed 's/^#include "//; s#/$##' | sort -u)
  for other in $included; do
    [ "$other" = "$folder" ] && continue
    if [[ " ${allowed[$folder]} " != *" $other "* ]]; then
      echo "FAIL: $folder/ includes $other/:" >&2
      grep -ln "^#include \"$other/" "$root/$folder"/*.h "$root/$folder"/*.cpp | sed 's/^/  /' >&2
      failures=$((failures + 1))
    fi
  done
done

# The allowed graph itself has no cycle: each folder's allowed ones come before it in this order.
order=(text files machine terminal sound devices calendar astro geo agenda settings daily config app)
for i in "${!order[@]}"; do
  for other in ${allowed[${order[$i]}]}; do
    for ((j = i; j < ${#order[@]}; j++)); do
      if [ "${order[$j]}" = "$other" ]; then
        echo "FAIL: ${order[$i]} may include $other, which is not below it" >&2
        failures=$((failures + 1))
      fi
    done
  done
done

[ "$failures" -eq 0 ] && echo "include graph: one way, ${#allowed[@]} folders"
exit $((failures > 0))
