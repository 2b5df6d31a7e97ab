#!/usr/bin/env bash
# Builds the demo catalogue (media, thumbnails, JSON answers) into OUTDIR/www.
#
#   demo/generate.sh [OUTDIR]        default OUTDIR: <repo>/build/demo
#
# DEMO_BASE_URL (default http://127.0.0.1:8686) is baked into every URL in the
# JSON, so an OUTDIR belongs to one port; serve.sh passes the matching value.
# A finished OUTDIR is marked by .complete and left alone on later runs.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
outdir="${1:-$repo/build/demo}"
base_url="${DEMO_BASE_URL:-http://127.0.0.1:8686}"

if [ -e "$outdir/.complete" ]; then
  if [ "$(cat "$outdir/base-url" 2>/dev/null)" != "$base_url" ]; then
    echo "generate.sh: note: $outdir was made for $(cat "$outdir/base-url" 2>/dev/null), not $base_url" >&2
  fi
  exit 0
fi

for tool in ffmpeg espeak-ng fc-match; do
  command -v "$tool" >/dev/null || { echo "generate.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
python=/usr/bin/python3
[ -x "$python" ] || python=python3

font="$(fc-match -f '%{file}' 'Noto Sans CJK SC')"
case "$font" in
  *CJK*) ;;
  *) echo "generate.sh: no CJK font found (fonts-noto-cjk); titles would be boxes" >&2; exit 1 ;;
esac

mkdir -p "$(dirname "$outdir")"
outdir="$(cd "$(dirname "$outdir")" && pwd)/$(basename "$outdir")"
if [ -e "$outdir" ] && [ -n "$(ls -A "$outdir")" ]; then
  # Never ours: we only ever create it complete, so do not clobber it.
  echo "generate.sh: $outdir exists, is not empty and has no .complete; remove it first" >&2
  exit 1
fi

# Build beside the target so the final mv is a rename on the same file system.
tmp="$(mktemp -d "$outdir.tmp.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

start=$SECONDS
"$python" "$here/catalogue.py" "$tmp/www" "$base_url" "$font"
printf '%s\n' "$base_url" >"$tmp/base-url"
# Marked before the rename, so OUTDIR never appears without it.
touch "$tmp/.complete"

[ -d "$outdir" ] && rmdir "$outdir"
if ! mv -T "$tmp" "$outdir" 2>/dev/null; then
  # A parallel run got there first; its result is just as good.
  [ -e "$outdir/.complete" ] && exit 0
  echo "generate.sh: could not move the catalogue into $outdir" >&2
  exit 1
fi
trap - EXIT
echo "demo catalogue ready in $outdir ($((SECONDS - start)) s, base URL $base_url)"
