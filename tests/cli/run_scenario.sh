#!/usr/bin/env bash
# Scenario steps run in order; bad scripts fail with 2 before the first frame, timed-out waits
# with 3, and the state file is written either way.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cat > "$dir/ok.json" <<'JSON'
{"steps":[{"waitFor":{"scene":"menu"},"timeout":10},{"frames":3},{"orientation":"LandscapeLeft"},
 {"waitFor":{"log":"Cleanup memory"}},{"seconds":0.5}]}
JSON
"$velmora" run --fast --data-root "$dir/d" --script "$dir/ok.json" --state "$dir/s.json" 2>/dev/null
python3 - "$dir/s.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["scene"] == "menu", s
# staging takes 4 frames, then 3 + 1 + 0 + 30 frames of steps; no frames are added after them
assert 38 <= s["frame"] <= 40, s
PY

# Waiting for the network to be idle: the first menu scene's open-app event and version check
# have gone out and come back.
cat > "$dir/idle.json" <<'JSON'
{"steps":[{"waitFor":{"scene":"menu"},"timeout":10},{"waitFor":{"network":"idle"},"timeout":30}]}
JSON
"$velmora" run --fast --data-root "$dir/d" --script "$dir/idle.json" --log "$dir/idle-log.txt" \
  --min-version-url http://127.0.0.1:9/version 2>/dev/null
grep -q "^\[error\] .*127.0.0.1 port 9 .*Couldn't connect to server" "$dir/idle-log.txt" ||
  { echo "the version request had not ended when the network was idle:"; cat "$dir/idle-log.txt"; exit 1; }

echo '{"steps":[{"waitFor":{"menu":"nope"},"timeout":0.3}]}' > "$dir/wait.json"
set +e
"$velmora" run --fast --data-root "$dir/d" --script "$dir/wait.json" --state "$dir/w.json" 2>"$dir/err.txt"
status=$?
set -e
[ "$status" -eq 3 ] || { echo "timeout exit $status"; exit 1; }
grep -q 'timed out' "$dir/err.txt"
[ -s "$dir/w.json" ]

for bad in '{"steps":[{"tap":[1]}]}' '{"steps":[{"frames":-1}]}' '{"nosteps":1}' 'not json' \
           '{"steps":[{"frames":1,"seconds":1}]}' '{"steps":[{"seconds":1e300}]}' \
           '{"steps":[{"frames":1,"timeout":3}]}'; do
  echo "$bad" > "$dir/bad.json"
  set +e
  "$velmora" run --fast --data-root "$dir/d" --script "$dir/bad.json" 2>"$dir/err.txt"
  status=$?
  set -e
  [ "$status" -eq 2 ] || { echo "bad script '$bad' gave $status"; exit 1; }
  ! grep -q 'Cleanup memory' "$dir/err.txt"  # failed before the first frame
done

# Runs that would never end, numbers past a double and keys given twice are refused before the
# first frame, with a line that says why.
while IFS='|' read -r bad want; do
  printf '%s\n' "$bad" > "$dir/bad.json"
  set +e
  timeout 20 "$velmora" run --fast --data-root "$dir/d" --script "$dir/bad.json" 2>"$dir/err.txt"
  status=$?
  set -e
  [ "$status" -eq 2 ] || { echo "bad script '$bad' gave $status"; exit 1; }
  grep -qF -- "$want" "$dir/err.txt" || { echo "'$bad': missing '$want' in:"; cat "$dir/err.txt"; exit 1; }
  ! grep -q 'Cleanup memory' "$dir/err.txt"
done <<'CASES'
{"steps":[{"frames":9223372036854775807}]}|step 1: bad value for "frames": 9223372036854775807 (wants a count from 0 to 5184000)
{"steps":[{"frames":18446744073709551615}]}|bad value for "frames"
{"steps":[{"frames":5184001}]}|bad value for "frames"
{"steps":[{"waitFor":{"menu":"x"},"timeout":1e308}]}|step 1: "timeout" wants seconds above zero, at most 86400
{"steps":[{"waitFor":{"menu":"x"},"timeout":86400.5}]}|"timeout" wants seconds above zero
{"steps":[{"frames":1e999}]}|not valid JSON (number overflow parsing '1e999')
{"steps":[{"camera":{"position":[1e300,0,0]}}]}|bad value for "camera"
{"steps":[{"frames":1}],"steps":[{"frames":2}]}|: key "steps" appears twice
{"steps":[{"frames":1},{"frames":1,"frames":2}]}|: steps[1]: key "frames" appears twice
{"steps":[{"waitFor":{"menu":"a","menu":"b"}}]}|: steps[0].waitFor: key "menu" appears twice
{"steps":[{"waitFor":{"network":"off"}}]}|step 1: bad value for "waitFor"
CASES

# --frames has the same readable bound.
set +e
"$velmora" run --fast --data-root "$dir/d" --frames -1 2>"$dir/err.txt"
status=$?
set -e
[ "$status" -eq 2 ] || { echo "--frames -1 gave $status"; exit 1; }
grep -qx -- '--frames: Value -1 not in range 0 to 5184000' "$dir/err.txt" || { cat "$dir/err.txt"; exit 1; }

echo '{"steps":[{"waitFor":{"scene":"menu"}},{"invoke":"tutorialMenu.NoSuchOperation"}]}' > "$dir/inv.json"
set +e
"$velmora" run --fast --data-root "$dir/d" --script "$dir/inv.json" 2>"$dir/err.txt"
status=$?
set -e
[ "$status" -eq 2 ] || { echo "invoke gave $status"; exit 1; }
grep -q 'no operation "NoSuchOperation"' "$dir/err.txt"
echo "cli scenario ok"
