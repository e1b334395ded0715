#!/usr/bin/env bash
# Measures kavo's figures as whole processes and prints one line per figure: what, goal, result,
# verdict; the large-file figures on a settings file of 1,000,000 lines (100,000 in a quick run). Exits 1 when a figure misses its goal. With --quick every measurement runs, shorter,
# and no figure fails the script, only a measurement that does not work (the test suite uses it
# to prove that the measurements work).
#   bench/measure.sh [--quick] path/to/kavo
# Needs cc, /usr/bin/time (package time) and tmux; the rise-and-set figure needs the benchmark
# target kavo_bench_rise_set built beside kavo, the alarm figure libasound. The start-up figures
# are given for both links when the benchmarks built kavo_shared_libstdcxx beside it: kavo's own
# (libstdc++ and libgcc inside the program, the upstream build's) and that one (shared, as
# distributions link it).
set -euo pipefail

quick=0
if [ "${1:-}" = --quick ]; then
  quick=1
  shift
fi
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 [--quick] path/to/kavo" >&2
  exit 2
fi
kavo=$(realpath "$1")
build=$(dirname "$kavo")
here=$(cd "$(dirname "$0")" && pwd)

if [ $quick -eq 1 ]; then
  pairs=5 memoryRuns=1 waitS=3 benchMinTimeS=0.01 largeLines=100000 largeRuns=1
else
  pairs=101 memoryRuns=9 waitS=60 benchMinTimeS=0.5 largeLines=1000000 largeRuns=5
fi

work=$(mktemp -d)
socket="$work/tmux.sock"
pid=""  # the waiting kavo under tmux
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

timer="$work/process_timer"
cc -O2 -o "$timer" "$here/process_timer.c" -lutil

missed=0
# figure WHAT GOAL RESULT VERDICT, VERDICT one of ok, MISSED, "not measured ...", or FAILED
# when the measurement itself did not work (which fails a quick run too).
figure() {
  local verdict=$4
  if [ "$verdict" = MISSED ] && [ $quick -eq 1 ]; then verdict="over goal (quick run)"; fi
  if [ "$verdict" = MISSED ] || [ "$verdict" = FAILED ]; then missed=1; fi
  printf '%-36s goal %-10s %-30s %s\n' "$1" "$2" "$3" "$verdict"
}
# verdict VALUE OP LIMIT: ok or MISSED by an awk comparison of two decimal numbers.
verdict() { awk -v v="$1" -v l="$3" "BEGIN { exit !(v $2 l) }" && echo ok || echo MISSED; }

# A directory holding a settings file of the given lines, ended by CR LF as DOS writes them.
settingsDir() {
  local dir="$work/$1"
  shift
  mkdir -p "$dir"
  printf '%s\r\n' "$@" >"$dir/KAVO.DAT"
  echo "$dir"
}
baseLines=("COULEUR=OUI" "FICHIER=KAVO.TXT" "LONG=2.333" "LAT=48.833")

echo "kavo figures: $kavo ($(nproc) cores$([ $quick -eq 1 ] && echo ', quick run'))"

# 0. What the start-up path links. The static link (the upstream build's): the C library only;
# libstdc++ is inside the program, the maths it needs is its own. The shared link (as
# distributions build it): libstdc++ and libgcc besides, and the maths library where the compiler
# calls it. Neither links an audio library: those are opened when the first sound is made.
# libraries PROGRAM: its NEEDED entries on one line.
libraries() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' '; }
static=$kavo shared="$build/bench/kavo_shared_libstdcxx"
case "$(libraries "$kavo")" in *stdc++*) static="" shared=$kavo ;; esac
[ -x "$shared" ] || shared=""
if [ -n "$static" ]; then
  case "$(libraries "$static")" in
    *asound* | *adplug* | *stdc++* | *gcc_s* | *libm.*) linkVerdict=MISSED ;;
    *) linkVerdict=ok ;;
  esac
  figure "libraries linked at start-up" "libc only" "$(libraries "$static")" "$linkVerdict"
fi
if [ -n "$shared" ]; then
  case "$(libraries "$shared")" in
    *asound* | *adplug*) linkVerdict=MISSED ;;
    *) linkVerdict=ok ;;
  esac
  figure "libraries at start-up, shared link" "no audio" "$(libraries "$shared")" "$linkVerdict"
fi

# 1 and 2. The daily run, output not a terminal, no alarm: time against /bin/true (the goal is
# the static link's; the shared link's is given beside it), peak memory.
daily=$(settingsDir daily "PAUSE=NON" "SON=1" "${baseLines[@]}")
if [ -n "$static" ]; then
  read -r kavoUs trueUs ratio <<<"$(cd "$daily" && "$timer" paired "$pairs" "$static" /bin/true)"
  figure "daily run / /bin/true ($pairs pairs)" "<= 1.2x" \
    "${ratio}x (${kavoUs} us / ${trueUs} us)" "$(verdict "$ratio" '<=' 1.2)"
fi
if [ -n "$shared" ]; then
  read -r kavoUs trueUs ratio <<<"$(cd "$daily" && "$timer" paired "$pairs" "$shared" /bin/true)"
  figure "daily run, shared link / /bin/true" "-" "${ratio}x (${kavoUs} us / ${trueUs} us)" ok
fi

# The peak varies from run to run by some 200 KiB (which file pages the loader's faults map
# around), so the figure is the median of the runs' peaks.
for _ in $(seq "$memoryRuns"); do
  (cd "$daily" && /usr/bin/time -f %M -o "$work/rss" "$kavo" >/dev/null </dev/null)
  tail -n 1 "$work/rss"
done | sort -n >"$work/peaks"
read -r medianKiB lowKiB highKiB < <(awk '{ v[NR] = $1 }
  END { print v[int((NR + 1) / 2)], v[1], v[NR] }' "$work/peaks")
figure "daily run peak resident memory" "< 2.5 MiB" \
  "$(awk -v k="$medianKiB" -v l="$lowKiB" -v h="$highKiB" \
    'BEGIN { printf "%.2f MiB (%d KiB, %d-%d)", k / 1024, k, l, h }')" \
  "$(verdict "$medianKiB" '<' 2560)"

# 2b. The daily run with today's options on (HEURE=LOCALE, the zone read for the local day;
# FETES=MOBILES, SEMAINE=ISO, CODAGE=UTF8): time against /bin/true, and the zone and locale files
# the run opens or looks at, with HEURE=LOCALE and without (the clock's local time reads the zone
# once a process in either case; strace, when installed), and the system calls of the run
# without the options.
todaysOptions=("HEURE=LOCALE" "FETES=MOBILES" "SEMAINE=ISO" "CODAGE=UTF8")
localDaily=$(settingsDir local "PAUSE=NON" "SON=1" "${todaysOptions[@]}" "${baseLines[@]}")
timing=$(cd "$localDaily" && "$timer" paired "$pairs" "$kavo" /bin/true)
read -r kavoUs trueUs ratio <<<"$timing"
figure "daily run, today's options / true" "<= 1.25x" \
  "${ratio}x (${kavoUs} us / ${trueUs} us)" "$(verdict "$ratio" '<=' 1.25)"
if command -v strace >/dev/null; then
  # The calls of one piped run, as strace -f -c counts them (its "total" line).
  (cd "$daily" && strace -f -c -o "$work/calls" "$kavo" </dev/null | cat >/dev/null)
  calls=$(awk '$NF == "total" { print $4 }' "$work/calls")
  if [ -n "$calls" ]; then
    figure "system calls, piped daily run" "<= 60" "$calls" "$(verdict "$calls" '<=' 60)"
  else
    figure "system calls, piped daily run" "<= 60" "no count from strace" FAILED
  fi
  # zoneCalls DIR: the calls of one run on a zone or locale file (opened or looked at).
  zoneCalls() {
    (cd "$1" && strace -f -qq -e trace=open,openat,stat,newfstatat,statx -o "$work/strace" \
      "$kavo" >/dev/null </dev/null)
    grep -cE 'zoneinfo|/etc/localtime|locale' "$work/strace" || true
  }
  offCalls=$(zoneCalls "$daily")
  onCalls=$(zoneCalls "$localDaily")
  zoneVerdict=ok
  [ "$offCalls" -le 1 ] && [ "$onCalls" -le $((offCalls + 1)) ] || zoneVerdict=MISSED
  figure "zone/locale file calls, off / on" "<= 1 / +1" "$offCalls / $onCalls (TZ=${TZ:-unset})" "$zoneVerdict"
else
  figure "zone/locale file calls, off / on" "<= 1 / +1" "strace not installed" "not measured"
  figure "system calls, piped daily run" "<= 60" "strace not installed" "not measured"
fi

# 2c. The daily run with ALMANACH=OUI besides today's options (the day before's zone read as
# well): time against /bin/true.
almanacDaily=$(settingsDir almanac "PAUSE=NON" "SON=1" "ALMANACH=OUI" "${todaysOptions[@]}" \
  "${baseLines[@]}")
timing=$(cd "$almanacDaily" && "$timer" paired "$pairs" "$kavo" /bin/true)
read -r kavoUs trueUs ratio <<<"$timing"
figure "daily run, with ALMANACH=OUI / true" "<= 1.3x" \
  "${ratio}x (${kavoUs} us / ${trueUs} us)" "$(verdict "$ratio" '<=' 1.3)"

# 3. The waiting screen on a real terminal: CPU over the wait, and the clock right to the second.
waiting=$(settingsDir waiting "PAUSE=OUI" "SON=0" "${baseLines[@]}")
startS=$EPOCHREALTIME
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$waiting" "exec '$kavo'"
pid=$(tmux -S "$socket" display-message -p '#{pane_pid}')
sleep "$waitS"
# The clock field (row 12) read several times at different moments within a second; each
# reading must be the time of day at the capture, allowing 50 ms to draw a second just begun.
clockWrong="" clockVerdict=ok
for _ in 1 2 3 4 5; do
  early=$(date -d "@$(awk -v t="$EPOCHREALTIME" 'BEGIN { printf "%.3f", t - 0.05 }')" +%T)
  before=$(date +%T)
  shown=$(tmux -S "$socket" capture-pane -p -t 0 | sed -n 12p |
    grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' || true)
  after=$(date +%T)
  if [ -z "$shown" ]; then
    clockVerdict=FAILED clockWrong="no clock on row 12"
  elif [ "$shown" != "$early" ] && [ "$shown" != "$before" ] && [ "$shown" != "$after" ]; then
    clockVerdict=MISSED clockWrong="shown $shown at $before..$after"
  fi
  sleep 0.23
done
if [ ! -r "/proc/$pid/stat" ]; then
  figure "waiting screen CPU (${waitS} s)" "< 0.2 %" "kavo ended before the key" FAILED
else
  # Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks, since the start.
  ticks=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat")
  elapsedS=$(awk -v a="$startS" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  percent=$(awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v s="$elapsedS" \
    'BEGIN { printf "%.3f", 100 * t / hz / s }')
  cpuMs=$(awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%d", 1000 * t / hz }')
  figure "waiting screen CPU (${waitS} s)" "< 0.2 %" "${percent} % (${cpuMs} ms CPU)" \
    "$(verdict "$percent" '<' 0.2)"
fi
if [ -n "$clockWrong" ]; then
  figure "waiting screen clock" "exact" "$clockWrong" "$clockVerdict"
else
  figure "waiting screen clock" "exact" "right at 5 readings" ok
fi
tmux -S "$socket" send-keys -t 0 Space
for _ in $(seq 50); do
  [ -d "/proc/$pid" ] || break
  sleep 0.1
done
if [ -d "/proc/$pid" ]; then figure "waiting screen ends on a key" "ends" "still running" FAILED; fi
tmux -S "$socket" kill-server 2>/dev/null || true

# 4. One rise-and-set report computation (Google Benchmark, run if it was built).
benchmark="$build/bench/kavo_bench_rise_set"
if [ -x "$benchmark" ]; then
  "$benchmark" --benchmark_format=json --benchmark_min_time="$benchMinTimeS" \
    >"$work/bench.json" 2>/dev/null
  # One "name real_time time_unit" line per benchmark of the JSON report.
  while read -r name time unit; do
    us=$(awk -v t="$time" -v u="$unit" \
      'BEGIN { f = u == "ns" ? 1e-3 : u == "ms" ? 1e3 : u == "s" ? 1e6 : 1; printf "%.2f", t * f }')
    figure "$name" "< 20 us" "$us us" "$(verdict "$us" '<' 20)"
  done < <(awk -F': ' '/"name"/ { gsub(/[",]/, "", $2); name = $2 }
                       /"real_time"/ { gsub(/,/, "", $2); time = $2 }
                       /"time_unit"/ { gsub(/[",]/, "", $2); print name, time, $2 }' \
             "$work/bench.json")
else
  figure "rise-and-set report" "< 20 us" "kavo_bench_rise_set not built" "not measured"
fi

# 5. From the agenda text on the terminal to the first sound of each alarm (the speaker, SON=1,
# and the FM chip, SON=2), in the samples that the default ALSA device, a file device here, is
# given: the sample's place in the stream counted from the device's opening. The stream starts
# with the device's cushion of 15 ms; the FM tune's own pacing puts its first key-on 31 ms in
# (three writes of fmInit and twelve of fmToneOn at 2 ms each, then the key-on's address and
# its 1 ms wait), which the figure shows beside it.
marker="BENCHALARMTEXT"
fifo="$work/samples.fifo"
mkfifo "$fifo"
cat >"$work/asound.conf" <<EOF
pcm.!default {
  type file
  slave.pcm "discard"
  file "$fifo"
  format "raw"
}
pcm.discard {
  type null
}
EOF
for tune in "speaker 1 0" "FM 2 31"; do
  read -r tuneName soundMode paceMs <<<"$tune"
  alarm=$(settingsDir "alarm-$soundMode" "PAUSE=NON" "SON=$soundMode" "${baseLines[@]}" \
    "$(date +%d/%m/%y);$marker")
  result=$(cd "$alarm" && ALSA_CONFIG_PATH="$work/asound.conf" TERM=xterm \
    "$timer" alarm "$fifo" "$marker" 48000 1 20 "$kavo")
  read -r delayMs openMs sampleMs <<<"$result"
  what="alarm start ($tuneName)"
  case "$result" in
    none*open=unseen*) figure "$what" "< 30 ms" "-" "not measured (no audio backend)" ;;
    none*) figure "$what" "< 30 ms" "no tone found ($result)" FAILED ;;
    *) figure "$what" "< 30 ms" \
         "$delayMs ms (device open ${openMs}, tone at ${sampleMs}, the tune's first tone ${paceMs} ms in)" \
         "$(verdict "$delayMs" '<' 30)" ;;
  esac
done

# 5b. A device that never takes a sample (a sink that never reads): how long the alarm holds the
# program past the tune's own 3.597 s, the device given up on, before the report goes on.
hung=$(settingsDir hung "PAUSE=NON" "SON=1" "${baseLines[@]}" "$(date +%d/%m/%y);$marker")
cat >"$work/hung.conf" <<EOF
pcm.!default {
  type file
  slave.pcm "discard"
  file "|echo \$\$ >$work/hung.pid; exec sleep 600"
  format "raw"
}
pcm.discard {
  type null
}
EOF
hungFrom=$(date +%s%N)
(cd "$hung" && ALSA_CONFIG_PATH="$work/hung.conf" "$kavo" </dev/null >/dev/null 2>&1) || true
hungMs=$((($(date +%s%N) - hungFrom) / 1000000 - 3597))
[ -s "$work/hung.pid" ] && kill "$(cat "$work/hung.pid")" 2>/dev/null || true
figure "alarm on a hung device, held past it" "< 2000 ms" "$hungMs ms" \
  "$(verdict "$hungMs" '<' 2000)"

# 6. A large settings file: the file is read one line at a time, so memory does not grow with
# it. 1,000,000 lines of about 40 bytes (agenda lines and a few options), about 40 MB; the daily
# run's wall time and peak memory, and the peak memory of a change made in the configuration.
large="$work/large"
mkdir -p "$large"
awk -v n="$largeLines" 'BEGIN {
  printf "PAUSE=NON\r\nSON=0\r\nFICHIER=KAVO.TXT\r\nLONG=2.333\r\nLAT=48.833\r\n"
  for (i = 5; i < n; i++) printf "%02d/%02d/%02d;Rendez-vous %07d a Paris\r\n", i % 28 + 1, i % 12 + 1, i % 100, i
}' >"$large/KAVO.DAT"
largeMB=$(awk -v b="$(wc -c <"$large/KAVO.DAT")" 'BEGIN { printf "%.0f MB", b / 1e6 }')
read -r largeUs _ <<<"$(cd "$large" && "$timer" paired "$largeRuns" "$kavo" /bin/true)"
largeS=$(awk -v us="$largeUs" 'BEGIN { printf "%.3f", us / 1e6 }')
figure "daily run, $largeLines lines" "< 0.3 s" "$largeS s ($largeMB)" "$(verdict "$largeS" '<' 0.3)"
# The peak of the largest run, memory being the point here.
peak() { sort -n | tail -n 1; }
for _ in $(seq "$largeRuns"); do
  (cd "$large" && /usr/bin/time -f %M -o "$work/rss" "$kavo" >/dev/null </dev/null)
  tail -n 1 "$work/rss"
done | peak >"$work/peak"
largeKiB=$(cat "$work/peak")
figure "daily run peak memory, $largeLines lines" "< 4 MiB" \
  "$(awk -v k="$largeKiB" 'BEGIN { printf "%.2f MiB (%d KiB)", k / 1024, k }')" "$(verdict "$largeKiB" '<' 4096)"
# A change: the place entered by the locator JN18ET (title screen, LONG/LAT, method 2).
printf ' M\r2JN18ET\r ' >"$work/locator.keys"
(cd "$large" && /usr/bin/time -f %M -o "$work/rss" "$kavo" /config <"$work/locator.keys" >/dev/null)
changeKiB=$(tail -n 1 "$work/rss")
if grep -qF "LONG=2.375" "$large/KAVO.DAT" && cmp -s <(tail -c 1000 "$large/KAVO.BAK") <(tail -c 1000 "$large/KAVO.DAT"); then
  figure "change peak memory, $largeLines lines" "< 4 MiB" \
    "$(awk -v k="$changeKiB" 'BEGIN { printf "%.2f MiB (%d KiB)", k / 1024, k }')" "$(verdict "$changeKiB" '<' 4096)"
else
  figure "change peak memory, $largeLines lines" "< 4 MiB" "the change was not made" FAILED
fi

exit $missed
