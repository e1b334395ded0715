#!/usr/bin/env bash
# Installs what is missing (Debian packages), builds kavo, then runs it or its tests.
#   ./setup.sh run [args...]   build and start kavo with the given arguments
#   ./setup.sh test            build and run the whole test suite
#   ./setup.sh build           build only
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:-build}
[ $# -gt 0 ] && shift

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libasound2-dev alsa-utils libadplug-dev tmux faketime clang
          libclang-rt-14-dev man-db groff-base python3 time locales)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "setup: installing ${missing[*]}" >&2
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" >&2

case "$mode" in
  run)   exec "$build/kavo" "$@" ;;
  test)  exec "$here/tests/run_all.sh" "$build" ;;
  build) ;;
  *)     echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
