#!/usr/bin/env bash
# `velmora run --camera-image FILE`, `--camera-permission` and the scenario step {"qr": FILE}: a
# picture that decodes goes in front of the camera; a missing or broken one fails the run with
# one clear line and exit status 2; the state tells the camera's permission.
set -euo pipefail
velmora="$1"
src="${VELMORA_SOURCE_DIR:?}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
picture="$src/demo/pictures/thumb-cube.png"
printf 'not a picture' > "$dir/notes.png"

"$velmora" run --data-root "$dir/data" --frames 5 --fast --camera-image "$picture" \
  --state "$dir/state.json" 2>"$dir/ok.txt"
python3 - "$dir/state.json" <<'PY'
import json, sys
camera = json.load(open(sys.argv[1]))["camera"]
assert camera == {"playing": "", "torch": False, "permission": False}, camera
PY

expect_failure() {  # status, expected text of the one line, run arguments...
  local want="$1" text="$2"
  shift 2
  set +e
  "$velmora" run --data-root "$dir/data" --frames 5 --fast "$@" 2>"$dir/err.txt"
  local status=$?
  set -e
  [ "$status" -eq "$want" ] || { echo "exit status $status, wanted $want"; cat "$dir/err.txt"; exit 1; }
  grep -qF "$text" "$dir/err.txt" || { echo "missing '$text' in:"; cat "$dir/err.txt"; exit 1; }
}

expect_failure 2 "velmora: cannot read picture file $dir/none.png" --camera-image "$dir/none.png"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] || { echo "wanted one line:"; cat "$dir/err.txt"; exit 1; }
expect_failure 2 "velmora: picture file $dir/notes.png: " --camera-image "$dir/notes.png"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] || { echo "wanted one line:"; cat "$dir/err.txt"; exit 1; }
# CLI11 refuses an answer that is neither.
set +e
"$velmora" run --data-root "$dir/data" --frames 1 --fast --camera-permission maybe 2>"$dir/err.txt"
status=$?
set -e
[ "$status" -ne 0 ] || { echo "--camera-permission maybe was accepted"; exit 1; }

# The scenario step: a picture shows; a missing one fails the step; an empty name is refused
# before the first frame.
printf '{"steps": [{"qr": "%s"}, {"frames": 2}]}' "$picture" > "$dir/ok.json"
"$velmora" run --data-root "$dir/data" --fast --script "$dir/ok.json" 2>"$dir/ok.txt"
printf '{"steps": [{"frames": 1}, {"qr": "%s"}]}' "$dir/none.png" > "$dir/missing.json"
expect_failure 2 "velmora: step 2: cannot read picture file $dir/none.png" --script "$dir/missing.json"
printf '{"steps": [{"qr": ""}]}' > "$dir/empty.json"
expect_failure 2 'step 1: bad value for "qr": "" (wants a picture file (PNG or JPEG))' \
  --script "$dir/empty.json"
