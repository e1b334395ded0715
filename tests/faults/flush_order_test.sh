#!/usr/bin/env bash
# The order of the calls that make a change durable, as the shim records them: every temporary
# file written is flushed (fsync) before the first rename puts a file in place, and the folder
# is flushed after the last rename, so that a crash of the machine leaves the former or the new
# files, never a renamed file whose bytes were not on the disk. For each of the four changes and
# for the creation of the default KAVO.DAT.
#   bash flush_order_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

# Fails unless the log of a run in dir keeps the order; what names the run.
expect_flush_order() {
  local what=$1 dir=$2 log=$3 verdict
  verdict=$(awk -v dir="$dir" '
    $2 == "write" && $3 ~ /\/\.kavo-tmp\.[^\/]*$/ { written[$3] = 1 }
    $2 == "fsync" && $3 ~ /\/\.kavo-tmp\.[^\/]*$/ && !renamed { flushed[$3] = 1 }
    $2 == "rename" { renamed++; last = $1; dirFlushed = 0 }
    $2 == "fsync" && $3 == dir && renamed { dirFlushed = 1 }
    END {
      if (!renamed) { print "no rename"; exit }
      for (f in written) if (!(f in flushed)) { print f " is not flushed before the first rename"; exit }
      if (!dirFlushed) { print "the folder is not flushed after the last rename (call " last ")"; exit }
      print "ok"
    }' "$log")
  [ "$verdict" = ok ] || faults_fail "$what: $verdict"
}

checked=0
for change in "${FAULTS_CHANGES[@]}"; do
  faults_reference "$change"
  expect_flush_order "$change" "$FAULTS_DIR/ref-$change" "$FAULTS_DIR/ref-$change.log"
  checked=$((checked + 1))
done

# The default file made by /CONFIG in an empty folder.
dir="$FAULTS_DIR/empty"
mkdir "$dir"
faults_keys purge >"$dir.keys"
(cd "$dir" && env LD_PRELOAD="$FAULTS_SHIM" KAVO_FAULT_DIR="$dir" KAVO_FAULT_LOG="$dir.log" KAVO_FAULT_NO_SLEEP=1 \
  "$FAULTS_KAVO" /config <"$dir.keys" >/dev/null 2>&1) || faults_fail "empty folder: the run failed"
[ -s "$dir/KAVO.DAT" ] || faults_fail "empty folder: no KAVO.DAT made"
expect_flush_order "creation of the default file" "$dir" "$dir.log"
checked=$((checked + 1))

faults_pass "$checked runs"
