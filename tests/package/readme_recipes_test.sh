#!/usr/bin/env bash
# The README's recipes as a new user pastes them, each block run as printed from README.md in a
# home of its own: the install into ~/.local, the connect text, the cron lines (cron's PATH and
# environment, since no cron daemon is started here), the login banners before and after cron's
# first run, and another day with the settings folder.
#   bash readme_recipes_test.sh path/to/build/kavo
set -uo pipefail
source_tree="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(dirname "$(realpath "$1")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "readme_recipes_test: $*" >&2; exit 1; }

# Every ```sh block of the README, one file each, in order.
mkdir "$work/blocks"
awk -v dir="$work/blocks" '
  /^```sh$/ { n++; file = sprintf("%s/%02d.sh", dir, n); inside = 1; next }
  /^```$/ { inside = 0; next }
  inside { print > file }' "$source_tree/README.md"
# The one block that holds the line given (a fixed string).
block() {
  local found
  found=$(grep -lxF -- "$1" "$work/blocks"/*.sh)
  [ "$(wc -l <<<"$found")" = 1 ] && [ -n "$found" ] || fail "no one README block holds: $1"
  echo "$found"
}

# A user's shell: a home of its own, ~/.local/bin on PATH as Debian's ~/.profile puts it, a
# UTF-8 locale; the build tree as ./build beside the current directory.
export HOME="$work/home"
mkdir -p "$HOME"
ln -s "$build" "$work/build"
userShell() { (cd "$work" && env PATH="$HOME/.local/bin:/usr/bin:/bin" LANG=C.UTF-8 LC_ALL= \
  bash "$@" 2>"$work/err"); }
# The command of a crontab line as cron runs it: /bin/sh, PATH=/usr/bin:/bin, HOME, no terminal.
cronRun() {
  local command
  command=$(sed -E 's/^([^ ]+ +){5}//' <<<"$1")
  env -i HOME="$HOME" LOGNAME=kavo SHELL=/bin/sh PATH=/usr/bin:/bin /bin/sh -c "$command" \
    </dev/null >"$work/cron.out" 2>&1 || fail "cron: \"$command\" failed: $(cat "$work/cron.out")"
  [ ! -s "$work/cron.out" ] || fail "cron: \"$command\" wrote $(cat "$work/cron.out")"
}

# Install into ~/.local, and KAVO.DOC read in UTF-8.
out=$(userShell "$(block 'cmake --install build --prefix ~/.local')") ||
  fail "install: $(cat "$work/err")"
[ -x "$HOME/.local/bin/kavo" ] || fail "install: no ~/.local/bin/kavo"
grep -q '^KAVO(1)' <<<"$out" || fail "KAVO.DOC through iconv: $(head -n 3 <<<"$out")"
grep -q 'é' <<<"$out" || fail "KAVO.DOC through iconv has no accent"

# The connect text, in UTF-8 on the terminal.
out=$(userShell "$(block 'iconv -f CP437 ~/packet/CTEXT')") || fail "connect text: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "connect text: $(cat "$work/err")"
grep -q '^─\{79\}' <<<"$out" || fail "connect text: no bar in UTF-8: $(head -n 2 <<<"$out")"
grep -q 'LEVER/COUCHER' <<<"$out" || fail "connect text: no report"

# Its cron line: printed with kavo's whole path, and run as cron runs it.
line=$(userShell "$(block 'echo "5 0 * * * $(command -v kavo) --dir $HOME/packet --no-sound > /dev/null"')") ||
  fail "cron line: $(cat "$work/err")"
[ "$line" = "5 0 * * * $HOME/.local/bin/kavo --dir $HOME/packet --no-sound > /dev/null" ] ||
  fail "cron line: $line"
rm "$HOME/packet/CTEXT"
cronRun "$line"
[ -s "$HOME/packet/CTEXT" ] || fail "cron: no CTEXT written"

# The login banner through a pipe.
out=$(userShell "$(block 'kavo --dir "$HOME/packet" --no-pause --no-sound | cat')") ||
  fail "banner: $(cat "$work/err")"
grep -q 'Lever/Coucher' <<<"$out" && [ ! -s "$work/err" ] || fail "banner: $out $(cat "$work/err")"

# Another day with the folder's options.
out=$(userShell "$(block 'kavo --dir ~/packet --date=24/12/2026 --place=JN18')") ||
  fail "another day: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "another day: $(cat "$work/err")"
grep -q 'Jeudi 24 Décembre 2026' <<<"$out" || fail "another day: not 24 December: $out"
[ "$(grep -c 'Lever/Coucher' <<<"$out")" = 2 ] || fail "another day: not two reports"

# The UTF-8 banner: before cron's first run it prints the cron line and nothing else, no error;
# after it, the report in UTF-8.
banner=$(block '[ -f "$HOME/banner/kavo.txt" ] && cat "$HOME/banner/kavo.txt"')
out=$(userShell "$banner")
[ ! -s "$work/err" ] || fail "UTF-8 banner before cron: $(cat "$work/err")"
[ "$out" = "5 0 * * * $HOME/.local/bin/kavo --dir $HOME/banner --no-sound > /dev/null" ] ||
  fail "UTF-8 banner before cron printed: $out"
cronRun "$out"
out=$(userShell -c "$(tail -n 1 "$banner")")
[ ! -s "$work/err" ] || fail "UTF-8 banner: $(cat "$work/err")"
grep -q '^─\{79\}$' <<<"$out" && grep -q 'ème jour' <<<"$out" || fail "UTF-8 banner: $out"

echo "readme_recipes_test: ok"
