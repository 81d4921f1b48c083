#!/usr/bin/env bash
# `velmora demo --window` plays the walk-through in a desktop window on a virtual display of its
# own: it runs to its end, takes its pictures from the window's frames and exits 0. Without a
# display it fails as `velmora run --window` does.
set -euo pipefail
velmora="$1"
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed (scripts/install-deps installs it)"
  exit 77
fi
dir=$(mktemp -d)
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"

# No display, and no driver asked for by name: no window that no one would see.
status=0
env -u DISPLAY -u SDL_VIDEODRIVER timeout 60 "$velmora" demo --fast --window --no-pictures \
  >"$dir/none.out" 2>"$dir/none.err" || status=$?
[ "$status" -eq 1 ] && grep -q "cannot open a window" "$dir/none.err" ||
  { echo "no display gave $status:"; cat "$dir/none.out" "$dir/none.err"; exit 1; }
[ -z "$(ls -A "$dir/tmp")" ] || { echo "the failed demo left its data root"; exit 1; }

source "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/server.sh"
start_virtual_display "$dir"

status=0
timeout 240 "$velmora" demo --fast --window --pictures "$dir/pictures" >"$dir/story.txt" \
  2>"$dir/err.txt" || status=$?
[ "$status" -eq 0 ] || { echo "demo --window exited $status"; cat "$dir/story.txt" "$dir/err.txt"; exit 1; }
grep -q "^Velmora window " "$dir/story.txt" || { echo "no window was opened:"; cat "$dir/story.txt"; exit 1; }
grep -q "Shows the OpenGL device's frames" "$dir/story.txt" ||
  { echo "the window does not show the device's frames:"; cat "$dir/story.txt"; exit 1; }
for want in "Menu: tutorial" "Placed on the floor" "Opened the return URL: https://shop.example/thank-you" \
  'The QR code leads to the code "cube42"'; do
  grep -qF "] $want" "$dir/story.txt" || { echo "no '$want' in:"; cat "$dir/story.txt"; exit 1; }
done
[ "$(tail -n1 "$dir/story.txt" | sed 's/^\[[ 0-9.]* s\] //')" = "The walk-through is complete" ] ||
  { echo "the walk-through did not end:"; cat "$dir/story.txt"; exit 1; }
# The window's frames are the pictures: PNGs of the demo's screen, each told in the story.
told=$(grep -c "] Picture: $dir/pictures/" "$dir/story.txt")
[ "$told" -eq 13 ] && [ "$(ls "$dir/pictures" | wc -l)" -eq 13 ] ||
  { echo "told $told pictures:"; ls "$dir/pictures"; exit 1; }
python3 - "$dir/pictures/08-placed.png" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
assert b[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", b[16:24])
assert (w, h) == (540, 960), (w, h)
PY
[ -z "$(ls -A "$dir/tmp")" ] || { echo "the window demo left its data root"; exit 1; }
echo "cli demo window ok"
