#!/usr/bin/env bash
# Makes the upstream tarball of the Debian source package, kavo_<version>.orig.tar.xz, from the
# checkout: the files git holds or would add (tracked ones, and untracked ones that .gitignore
# does not ignore), as they are in the work tree, under kavo-<version>/, without debian/ (the
# source package's debian tarball holds that). The same files give the same bytes: names
# sorted, owner and group root, modes 0644 or 0755 by the owner's execute bit, one time stamp
# (the date of the changelog's first entry of this upstream version, the same for each Debian
# revision), xz on one thread.
#   packaging/orig_tarball.sh [OUTPUT_DIRECTORY]   (by default the folder above the checkout)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$source/..}" && pwd)
export LC_ALL=C

version=$(sed -n 's/^#define KAVO_VERSION "\([^"]*\)".*/\1/p' "$source/text/version.h")
[ -n "$version" ] || { echo "orig_tarball: no version in text/version.h" >&2; exit 1; }
# The entries of the changelog, newest first: the date of the oldest whose upstream part (no
# epoch, no Debian revision) is this version.
date=$(dpkg-parsechangelog -l "$source/debian/changelog" --all --format rfc822 |
  awk -v version="$version" '
    /^Version: / { upstream = $2; sub(/^[0-9]+:/, "", upstream); sub(/-[^-]*$/, "", upstream) }
    /^Date: / { if (upstream == version) { sub(/^Date: /, ""); date = $0 } }
    END { print date }')
[ -n "$date" ] || { echo "orig_tarball: debian/changelog has no entry of $version" >&2; exit 1; }
epoch=$(date -d "$date" +%s)

tarball="$out/kavo_$version.orig.tar.xz"
git -C "$source" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' name; do
    # The packaging stays out, and so do tracked files deleted from the work tree.
    if [[ $name != debian/* ]] && { [ -e "$source/$name" ] || [ -L "$source/$name" ]; }; then
      printf '%s\0' "$name"
    fi
  done | sort -z |
  tar -C "$source" --null --no-recursion -T - -cf - \
    --format=posix --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
    --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode='u+rw,go=rX,go-w' \
    --transform="s|^|kavo-$version/|" |
  xz -9 --threads=1 >"$tarball.new"
mv "$tarball.new" "$tarball"
echo "$tarball"
