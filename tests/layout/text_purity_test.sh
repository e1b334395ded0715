#!/usr/bin/env bash
# text/ is pure text: it includes only text/ and the standard library's own headers (no POSIX
# or C stdio header, no streams or file system), and calls no file operation. The check is run
# on a copy with one fault of each kind first, so that it is known to see them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

# Calls and types of file I/O, as words followed by "(" or, for the stream types, anywhere.
fileCalls='(^|[^A-Za-z0-9_])(open|openat|creat|close|read|write|rename|renameat|unlink|flock|fsync|fdatasync|fopen|freopen|mkstemp|opendir)[[:space:]]*\('
fileTypes='(^|[^A-Za-z0-9_])(ofstream|ifstream|fstream|FILE|filesystem)([^A-Za-z0-9_]|$)'
deniedHeaders='^(cstdio|fstream|filesystem|iostream)$'

# Prints each fault of the folder's sources; the count of faults is the exit status.
faultsOf() {
  local dir=$1 faults=0 file header
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [ -e "$file" ] || continue
    while read -r header; do
      echo "FAIL: $file includes \"$header\", outside text/"
      faults=$((faults + 1))
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | grep -v '^text/' || true)
    while read -r header; do
      if [[ $header == */* || $header == *.* || $header =~ $deniedHeaders ]]; then
        echo "FAIL: $file includes <$header>, no header of pure text"
        faults=$((faults + 1))
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
    # Comments and string literals left out: only code counts.
    while read -r line; do
      echo "FAIL: $file does file I/O: $line"
      faults=$((faults + 1))
    done < <(sed -e '/^[[:space:]]*#[[:space:]]*include/s/.*//' -e 's#//.*##' -e 's/"\([^"\\]\|\\.\)*"/""/g' "$file" | grep -nE "$fileCalls|$fileTypes" || true)
  done
  return "$faults"
}

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
cp "$root"/text/*.h "$root"/text/*.cpp "$fixture"/
printf '#include "files/dos_files.h"\n#include <fcntl.h>\n#include <fstream>\n' >> "$fixture/cp437.cpp"
printf 'int f(const char* n) {\n  return ::open(n, 0) +\n    rename(n, n) +\n    flock(3, 0) +\n    fsync(3);\n}\n' >> "$fixture/cp437.cpp"
printf 'void g() { std::ofstream out("x"); }\n' >> "$fixture/cp437.cpp"
expected=8
set +e
faultsOf "$fixture" > /dev/null
seen=$?
set -e
if [ "$seen" -ne "$expected" ]; then
  echo "FAIL: the check sees $seen of the $expected faults put into a copy of text/" >&2
  exit 1
fi

if ! faultsOf "$root/text" >&2; then exit 1; fi
echo "text/ is pure: $(ls "$root"/text/*.h "$root"/text/*.cpp | wc -l) files, no file I/O, no include outside text/"
