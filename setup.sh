#!/usr/bin/env bash
# Installs what is missing (Debian packages), builds kavo, then runs it or its tests.
#   ./setup.sh run [args...]   build the program alone and start it with the given arguments
#   ./setup.sh test            build everything and run the whole test suite
#   ./setup.sh build           build everything
# run installs only what building and running the program need; test and build install the
# test tools as well.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:-build}
[ $# -gt 0 ] && shift

case "$mode" in
  run | test | build) ;;
  *) echo "usage: $0 run [args...] | test | build" >&2; exit 2 ;;
esac

# The compiler, CMake, the ALSA and AdPlug development files, and groff for KAVO.DOC: the
# program alone, with what its install takes.
runPackages=(build-essential cmake libasound2-dev libadplug-dev groff-base)
# The tests, benchmarks, fuzzers, format check and package checks.
testPackages=(pkg-config libgtest-dev libgmock-dev libbenchmark-dev alsa-utils tmux faketime clang
              libclang-rt-14-dev clang-format clang-tidy man-db python3 time file lintian locales
              mmdebstrap pv python3-ephem debhelper)
packages=("${runPackages[@]}")
[ "$mode" = run ] || packages+=("${testPackages[@]}")

# apt-get waits up to this long for another package manager to finish. DPkg::Lock::Timeout
# covers dpkg's locks, which an install takes; `apt-get update` does not wait for the lock of
# the package lists, so it is tried again while another update holds that one. Untranslated
# messages, to tell a held lock from any other failure.
lockWaitS=300
aptGet() {
  $sudo env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get -o DPkg::Lock::Timeout=$lockWaitS "$@"
}
updatePackageLists() {
  local deadline=$((SECONDS + lockWaitS)) log
  until log=$(aptGet update -qq 2>&1); do
    if [[ $log != *"Could not get lock"* ]] || [ $SECONDS -ge $deadline ]; then
      echo "$log" >&2
      return 1
    fi
    echo "setup: waiting for another package manager" >&2
    sleep 2
  done
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "setup: installing ${missing[*]}" >&2
  updatePackageLists
  aptGet install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
build="$here/build"
# KAVO_WERROR=ON in the environment (the CI's) makes every warning an error.
werror=-DKAVO_WERROR="${KAVO_WERROR:-OFF}"
if [ "$mode" = run ]; then
  # Without the tests CMake needs neither GoogleTest nor Google Benchmark.
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$werror" >/dev/null
  cmake --build "$build" -j "$jobs" --target kavo >&2
else
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON "$werror" >/dev/null
  cmake --build "$build" -j "$jobs" >&2
fi

case "$mode" in
  run)   exec "$build/kavo" "$@" ;;
  test)  exec "$here/tests/run_all.sh" "$build" ;;
  build) ;;
esac
