#!/usr/bin/env bash
# `velmora run --screenshot FILE` and the scenario's screenshot step write the frame as a PNG of
# the screen's size; a file that cannot be written, or a step without a path, fails the run
# with one line and exit status 2.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Width, height and the first pixel's RGBA of an 8-bit RGBA PNG, checking its data's size.
cat > "$dir/png.py" <<'PY'
import struct, sys, zlib
b = open(sys.argv[1], 'rb').read()
assert b[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
i, idat = 8, b''
while i < len(b):
    n, = struct.unpack('>I', b[i:i + 4])
    t, d = b[i + 4:i + 8], b[i + 8:i + 8 + n]
    i += 12 + n
    if t == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', d[:10])
    elif t == b'IDAT':
        idat += d
raw = zlib.decompress(idat)
assert depth == 8 and ctype == 6, 'not 8-bit RGBA'
assert len(raw) == h * (1 + 4 * w), 'wrong data size'
print(w, h, *raw[1:5])
PY
png() { python3 "$dir/png.py" "$1"; }
expect() {  # what, got, wanted
  [ "$2" = "$3" ] || { echo "$1: got '$2', wanted '$3'"; exit 1; }
}

"$velmora" run --data-root "$dir/data" --frames 3 --fast --screen 90x160 \
  --screenshot "$dir/last.png" 2>"$dir/log.txt"
# No camera draws in the staging scene: the screen is opaque black.
expect "--screenshot" "$(png "$dir/last.png")" "90 160 0 0 0 255"

# No frames at all: the screenshot is of one frame, not missing.
"$velmora" run --data-root "$dir/data" --frames 0 --fast --screen 40x30 \
  --screenshot "$dir/none.png" 2>"$dir/log.txt"
expect "--frames 0" "$(png "$dir/none.png")" "40 30 0 0 0 255"

cat > "$dir/shots.json" <<JSON
{"steps": [{"screenshot": "$dir/first.png"}, {"frames": 2}, {"screenshot": "$dir/second.png"}]}
JSON
"$velmora" run --data-root "$dir/data" --fast --screen 64x48 --script "$dir/shots.json" \
  2>"$dir/log.txt"
expect "first step" "$(png "$dir/first.png")" "64 48 0 0 0 255"
expect "later step" "$(png "$dir/second.png")" "64 48 0 0 0 255"

expect_failure() {  # expected text of the one line, then the run's arguments
  local want="$1"
  shift
  set +e
  "$velmora" run --data-root "$dir/data" --fast --screen 64x48 "$@" 2>"$dir/err.txt"
  local status=$?
  set -e
  [ "$status" -eq 2 ] || { echo "exit status $status, wanted 2"; cat "$dir/err.txt"; exit 1; }
  grep -vq '^\[' "$dir/err.txt" || { echo "no message in:"; cat "$dir/err.txt"; exit 1; }
  [ "$(grep -vc '^\[' "$dir/err.txt")" -eq 1 ] || { echo "wanted one line:"; cat "$dir/err.txt"; exit 1; }
  grep -qF "$want" "$dir/err.txt" || { echo "missing '$want' in:"; cat "$dir/err.txt"; exit 1; }
}

expect_failure "cannot write screenshot file $dir/no/such/dir/x.png" \
  --frames 1 --screenshot "$dir/no/such/dir/x.png"
echo "{\"steps\": [{\"screenshot\": \"$dir/no/such/dir/y.png\"}]}" > "$dir/bad-path.json"
expect_failure "step 1: cannot write screenshot file $dir/no/such/dir/y.png" --script "$dir/bad-path.json"
echo '{"steps": [{"screenshot": ""}]}' > "$dir/empty.json"
expect_failure 'step 1: bad value for "screenshot": "" (wants a file path)' --script "$dir/empty.json"
echo '{"steps": [{"screenshot": 3}]}' > "$dir/number.json"
expect_failure 'step 1: bad value for "screenshot": 3 (wants a file path)' --script "$dir/number.json"
