#!/usr/bin/env bash
# `velmora qr encode` and `decode` round-trip a text through a PNG file, and each failure has
# its exit status and one line saying why.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() { echo "qr.sh: $*" >&2; exit 1; }

# Round trip, also of text with spaces, slashes and non-ASCII letters.
for text in "ABC123" "https://127.0.0.1:8765/qr/read/channel/intro" "Grüße aus Köln" "two words"; do
  "$velmora" qr encode "$text" -o "$dir/code.png"
  got="$("$velmora" qr decode "$dir/code.png")"
  [ "$got" = "$text" ] || fail "'$text' read back as '$got'"
done

# --size is the picture's size.
"$velmora" qr encode "sized" -o "$dir/sized.png" --size 300 --margin 0
python3 - "$dir/sized.png" <<'PY' || fail "--size 300 did not give a 300 x 300 picture"
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n"
assert struct.unpack(">II", head[16:24]) == (300, 300), struct.unpack(">II", head[16:24])
PY

# Exit status and message of every failure: status|args|text on standard error.
expect() {
  local want="$1" message="$2"
  shift 2
  set +e
  "$velmora" "$@" >"$dir/out" 2>"$dir/err"
  local status=$?
  set -e
  [ "$status" = "$want" ] || fail "$* exited $status, not $want: $(cat "$dir/err")"
  grep -qF -- "$message" "$dir/err" || fail "$* did not say '$message': $(cat "$dir/err")"
  [ ! -s "$dir/out" ] || fail "$* printed on standard output: $(cat "$dir/out")"
}
expect 2 "margins(256) cannot be equal to or greater than 256." qr encode A -o "$dir/x.png" --margin 256
expect 2 "margins(-1) cannot be less than zero." qr encode A -o "$dir/x.png" --margin -1
expect 2 "the text to encode is empty" qr encode "" -o "$dir/x.png"
expect 1 "QREncoder.CreateRawColors(A, 10, 4) has failed with error:" qr encode A -o "$dir/x.png" --size 10
expect 1 "has more pixels than 8192 x 4096" qr encode A -o "$dir/x.png" --size 100000
expect 2 "cannot write" qr encode A -o "$dir/no/such/folder/x.png"
[ ! -e "$dir/x.png" ] || fail "a failed encode left a file"
expect 1 "cannot read" qr decode "$dir/missing.png"
printf 'not a picture' > "$dir/junk.png"
expect 1 "junk.png:" qr decode "$dir/junk.png"
# A picture without a code.
"$velmora" qr encode "x" -o "$dir/blank.png" --size 64 --margin 0
python3 - "$dir/blank.png" <<'PY'
import struct, sys, zlib
w = h = 64
raw = b"".join(b"\x00" + b"\xc8\xc8\xc8\xff" * w for _ in range(h))
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
expect 1 "no QR code found in" qr decode "$dir/blank.png"
echo "qr.sh: ok"
