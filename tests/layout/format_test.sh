#!/usr/bin/env bash
# The program's sources are formatted as .clang-format says. Formatting differs from one
# clang-format release to the next, so the check runs with release 14, the one the tree is
# formatted with (KAVO_CLANG_FORMAT names another binary), and is skipped (exit code 77)
# without it. Fix a failure with: clang-format -i FILE...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
wanted=14

formatter=${KAVO_CLANG_FORMAT:-}
if [ -z "$formatter" ]; then
  for candidate in clang-format-$wanted clang-format; do
    if command -v "$candidate" > /dev/null &&
       [[ $("$candidate" --version) =~ version\ $wanted\. ]]; then
      formatter=$candidate
      break
    fi
  done
fi
if [ -z "$formatter" ]; then
  echo "SKIP: no clang-format $wanted (set KAVO_CLANG_FORMAT to use another)"
  exit 77
fi

folders=(app astro bench calendar config daily devices files fuzz geo machine man agenda settings sound
         terminal text tests)
mapfile -t sources < <(cd "$root" && find "${folders[@]}" -type f \
                         \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
cd "$root"
"$formatter" --dry-run -Werror "${sources[@]}"
echo "format: ${#sources[@]} files as .clang-format says ($("$formatter" --version))"
