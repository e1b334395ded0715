#!/usr/bin/env bash
# setup.sh as a new user meets it, with the package manager and the build tools stood in for by
# stubs that record their calls: an unknown mode gives the usage before anything is installed or
# built; while another package manager holds the package lists' lock, setup waits and goes on;
# any other failure of apt-get stops it at once. Both apt-get calls wait for dpkg's locks. run
# installs and builds the program alone; test installs the test tools too and builds everything.
# Then run for real in a copy of the tree, and the install into a prefix after it.
#   bash setup_test.sh path/to/build/kavo   (the program is not used; the tree's setup.sh is)
set -euo pipefail
setup="$(cd "$(dirname "$0")/../.." && pwd)/setup.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "setup_test: $*" >&2; exit 1; }

# Stubs on PATH: each records its arguments in calls.log. dpkg-query finds nothing installed;
# apt-get update fails as its script in update.script says, one line per call (ok, locked, or
# broken); every other stub succeeds.
stubs="$work/bin"
mkdir "$stubs"
for name in cmake sleep sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls.log"\n' "$name" "$work" >"$stubs/$name"
done
printf 'exec "$@"\n' >>"$stubs/sudo"  # after recording, run the command
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
cat >"$stubs/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$*" >>"$work/calls.log"
[[ " \$* " == *" update "* ]] || exit 0
outcome=\$(head -n 1 "$work/update.script"); sed -i 1d "$work/update.script"
case "\$outcome" in
  locked) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2; exit 100 ;;
  broken) echo "E: The repository is not signed." >&2; exit 100 ;;
esac
EOF
chmod +x "$stubs"/*

# runSetup MODE UPDATE-OUTCOMES...: runs setup.sh with the stubs; its status in $status.
runSetup() {
  local mode=$1
  shift
  : >"$work/calls.log"
  printf '%s\n' "$@" >"$work/update.script"
  status=0
  PATH="$stubs:$PATH" timeout 60 bash "$setup" "$mode" >"$work/out" 2>"$work/err" || status=$?
}
calls() { grep -c "^$1" "$work/calls.log" || true; }

# An unknown mode: the usage and status 2, before any package is looked at or anything built.
runSetup bogus ok
[ "$status" = 2 ] || fail "unknown mode: status $status, not 2"
grep -q "usage: .*run.*test.*build" "$work/err" || fail "unknown mode: no usage on standard error: $(cat "$work/err")"
[ ! -s "$work/calls.log" ] || fail "unknown mode: it ran $(cat "$work/calls.log")"

# Another update holds the lists' lock twice: setup waits, updates, installs and builds.
runSetup build locked locked ok
[ "$status" = 0 ] || fail "held lock: status $status: $(cat "$work/err")"
[ "$(calls 'apt-get .*update')" = 3 ] || fail "held lock: update tried $(calls 'apt-get .*update') times, not 3"
[ "$(calls 'apt-get .*install')" = 1 ] || fail "held lock: no install after the lock was free"
[ "$(calls sleep)" = 2 ] || fail "held lock: $(calls sleep) waits, not 2"
[ "$(calls 'cmake --build')" = 1 ] || fail "held lock: nothing built"
if grep '^apt-get' "$work/calls.log" | grep -vq -- '-o DPkg::Lock::Timeout=300 '; then
  fail "an apt-get call does not wait for dpkg's locks: $(grep '^apt-get' "$work/calls.log")"
fi

# Any other failure of the update is not waited out: setup stops with apt-get's message.
runSetup build broken ok
[ "$status" != 0 ] || fail "broken update: status 0"
grep -q "not signed" "$work/err" || fail "broken update: apt-get's message not shown: $(cat "$work/err")"
[ "$(calls 'apt-get .*update')" = 1 ] || fail "broken update: tried $(calls 'apt-get .*update') times"
[ "$(calls cmake)" = 0 ] || fail "broken update: it went on to build"

# run and test in a copy of the tree whose program and test runner are stubs that record.
tree="$work/tree"
mkdir -p "$tree/build" "$tree/tests"
cp "$setup" "$tree/setup.sh"
for name in build/kavo tests/run_all.sh; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls.log"\n' "$name" "$work" >"$tree/$name"
  chmod +x "$tree/$name"
done
setup="$tree/setup.sh"
installed() { grep '^apt-get .*install' "$work/calls.log" | sed 's/.* -qq --no-install-recommends //'; }
testOnly=(libgtest-dev libgmock-dev libbenchmark-dev tmux faketime clang lintian locales)

# run: only the compiler, CMake, the ALSA and AdPlug development files and groff; the program
# alone.
runSetup run ok
[ "$status" = 0 ] || fail "run: status $status: $(cat "$work/err")"
[ "$(installed)" = "build-essential cmake libasound2-dev libadplug-dev groff-base" ] || fail "run installed: $(installed)"
grep -q '^cmake .*-DBUILD_TESTING=OFF' "$work/calls.log" || fail "run: tests configured: $(cat "$work/calls.log")"
grep -q '^cmake --build .* --target kavo' "$work/calls.log" || fail "run: more than the program built"
grep -q '^build/kavo $' "$work/calls.log" || fail "run: kavo not started: $(cat "$work/calls.log")"

# Its arguments go to kavo.
: >"$work/calls.log"
printf 'ok\n' >"$work/update.script"
PATH="$stubs:$PATH" timeout 60 bash "$setup" run --no-sound /CONFIG >/dev/null 2>&1 || fail "run with arguments failed"
grep -q '^build/kavo --no-sound /CONFIG$' "$work/calls.log" || fail "run: arguments not passed: $(cat "$work/calls.log")"

# test: the rest as well, and everything built.
runSetup test ok
[ "$status" = 0 ] || fail "test: status $status: $(cat "$work/err")"
for p in build-essential cmake libasound2-dev libadplug-dev "${testOnly[@]}"; do
  [[ " $(installed) " == *" $p "* ]] || fail "test: $p not installed: $(installed)"
done
grep -q '^cmake .*-DBUILD_TESTING=ON' "$work/calls.log" || fail "test: tests not configured"
if grep -q -- '--target' "$work/calls.log"; then fail "test: not everything built"; fi
grep -q '^tests/run_all.sh ' "$work/calls.log" || fail "test: the tests did not run"

# The recipe of the README for real, in a copy of the source tree (with the packages already
# there, nothing is installed): ./setup.sh run builds the program alone, then the install into a
# prefix takes the program, both manual pages and KAVO.DOC, and the installed page reads.
source_tree="$(cd "$(dirname "$0")/../.." && pwd)"
copy="$work/copy"
mkdir "$copy"
tar -C "$source_tree" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf -
(cd "$copy" && timeout 240 ./setup.sh run --version) >"$work/out" 2>"$work/err" ||
  fail "real run: $(tail -n 5 "$work/err")"
[ "$(cat "$work/out")" = "kavo 2.00" ] || fail "real run: kavo printed $(cat "$work/out")"
prefix="$work/prefix"
cmake --install "$copy/build" --prefix "$prefix" >"$work/out" 2>"$work/err" ||
  fail "install after run: $(tail -n 5 "$work/err")"
for file in bin/kavo share/man/man1/kavo.1.gz share/man/fr/man1/kavo.1.gz; do
  [ -s "$prefix/$file" ] || fail "install after run: no $file"
done
# KAVO.DOC as it is installed, plain or gzipped.
ls "$prefix"/share/doc/kavo/KAVO.DOC* >/dev/null 2>&1 || fail "install after run: no KAVO.DOC"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/kavo.1.gz" 2>"$work/err") ||
  fail "man -l of the installed page: $(cat "$work/err")"
grep -q 'kavo /CONFIG' <<<"$page" || fail "man -l of the installed page: $(head -n 5 <<<"$page")"

echo "setup_test: ok"
