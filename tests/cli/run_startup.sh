#!/usr/bin/env bash
# A run with no stored settings reaches the menu scene and writes its state; the settings
# command reads and edits the same store.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$velmora" run --data-root "$dir/data" --frames 30 --fast --state "$dir/state.json" \
  --log "$dir/log.txt" 2>"$dir/stderr.txt"
grep -qx '\[info\] Cleanup memory' "$dir/stderr.txt"
grep -qx '\[info\] AppManager awake' "$dir/log.txt"
python3 - "$dir/state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["scene"] == "menu", s
assert s["frame"] == 30, s
assert abs(s["time"] - 0.5) < 1e-6, s
for k in ("menu", "errorText", "hasPlaced", "openedUrls"):
    assert k in s, k
PY
[ "$(stat -c %a "$dir/data")" = 700 ]

# A minimum version above ours locks the app on the update menu. The file is served over HTTP
# on loopback, as the build's address would be.
mkdir "$dir/www"
echo "9.0" > "$dir/www/min.txt"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$dir/www" >"$dir/http.txt" 2>&1 &
http_pid=$!
trap 'kill $http_pid 2>/dev/null; rm -rf "$dir"' EXIT
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$dir/http.txt" | head -n1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ]
"$velmora" run --data-root "$dir/data" --frames 30 --min-version-url "http://127.0.0.1:$port/min.txt" \
  --state "$dir/state2.json" 2>"$dir/stderr2.txt"
grep -qx '\[info\] Need to update' "$dir/stderr2.txt"
python3 -c "import json,sys; s=json.load(open('$dir/state2.json')); assert s['menu']=='updateAppMenu', s"

# settings: set, get, list, delete.
"$velmora" settings --data-root "$dir/data" set GUID abc
"$velmora" settings --data-root "$dir/data" set-int LastServer 0
[ "$("$velmora" settings --data-root "$dir/data" get GUID)" = abc ]
[ "$("$velmora" settings --data-root "$dir/data" get LastServer)" = 0 ]
"$velmora" settings --data-root "$dir/data" list | grep -q '^LastServer = 0 (int)$'
"$velmora" settings --data-root "$dir/data" delete GUID
if "$velmora" settings --data-root "$dir/data" get GUID 2>/dev/null; then exit 1; fi

# A data root that cannot be used fails the start with status 1 and one line, for run and
# settings alike, before anything else is written or logged.
: > "$dir/afile"
roots=(/dev/null "$dir/afile" "$dir/afile/below")
if [ "$(id -u)" != 0 ]; then  # permissions do not hold back root
  mkdir "$dir/readonly"; chmod 500 "$dir/readonly"; roots+=("$dir/readonly")
fi
expect_unusable_root() {  # root, then the command line
  local root="$1"; shift
  set +e
  "$velmora" "$@" >/dev/null 2>"$dir/err.txt"
  local status=$?
  set -e
  [ "$status" -eq 1 ] || { echo "$* gave $status"; exit 1; }
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || { echo "$*:"; cat "$dir/err.txt"; exit 1; }
  grep -q "^velmora: data root $root cannot be used: " "$dir/err.txt" || { cat "$dir/err.txt"; exit 1; }
}
for root in "${roots[@]}"; do
  expect_unusable_root "$root" run --frames 3 --fast --data-root "$root"
  expect_unusable_root "$root" settings --data-root "$root" list
done
[ -f "$dir/afile" ] && [ ! -s "$dir/afile" ]

# Bad command lines fail with status 2.
set +e
"$velmora" run --screen 0x10 --data-root "$dir/data" 2>/dev/null; [ $? -eq 2 ] || exit 1
"$velmora" nosuchcommand 2>/dev/null; [ $? -eq 2 ] || exit 1
echo "cli startup ok"
