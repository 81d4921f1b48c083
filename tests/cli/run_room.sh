#!/usr/bin/env bash
# `velmora run --room FILE`: a good room file runs, a malformed or missing one fails the run
# with one clear line and exit status 2.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cat > "$dir/room.json" <<'JSON'
{"camera": {"position": [0, 0, 0]},
 "planes": [{"name": "floor", "position": [0, -1.4, 0], "size": [10, 10]},
            {"name": "table", "position": [0, -0.7, 1.5], "size": [1, 1]}]}
JSON
"$velmora" run --data-root "$dir/data" --frames 5 --fast --room "$dir/room.json" 2>"$dir/ok.txt"

expect_failure() {  # file, expected text of the one line
  set +e
  "$velmora" run --data-root "$dir/data" --frames 5 --fast --room "$1" 2>"$dir/err.txt"
  local status=$?
  set -e
  [ "$status" -eq 2 ] || { echo "exit status $status, wanted 2"; exit 1; }
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || { echo "wanted one line:"; cat "$dir/err.txt"; exit 1; }
  grep -qF "$2" "$dir/err.txt" || { echo "missing '$2' in:"; cat "$dir/err.txt"; exit 1; }
}

echo '{"planes": [{"position": [0, 0, 0], "size": [1, 0]}]}' > "$dir/bad.json"
expect_failure "$dir/bad.json" "room file '$dir/bad.json': planes[0].size: both sides must be above 0"
echo '{"planes": [' > "$dir/broken.json"
expect_failure "$dir/broken.json" "room file '$dir/broken.json': not valid JSON"
expect_failure "$dir/none.json" "room file '$dir/none.json': no such file"
# A number beyond a double is a parser failure like any other, not a crash.
echo '{"planes":[{"position":[1e999,0,0],"size":[1,1]}]}' > "$dir/huge.json"
expect_failure "$dir/huge.json" "room file '$dir/huge.json': not valid JSON (number overflow parsing '1e999')"
