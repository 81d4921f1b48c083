#!/usr/bin/env bash
# `velmora run --dev-build` shows the statistics overlay over the app (its text is in the
# state's `ui`, with numbers of the frames drawn); without the flag there is none.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$velmora" run --data-root "$dir/data" --frames 30 --fast --screen 180x320 --dev-build \
  --screenshot "$dir/dev.png" --state "$dir/dev.json" 2>"$dir/log.txt"
"$velmora" run --data-root "$dir/data" --frames 30 --fast --screen 180x320 \
  --state "$dir/plain.json" 2>"$dir/log.txt"
python3 - "$dir/dev.json" "$dir/plain.json" <<'PY'
import json, re, sys
dev = json.load(open(sys.argv[1]))
plain = json.load(open(sys.argv[2]))
texts = [u for u in dev["ui"] if u["path"] == "StatsOverlay/Plate/Text"]
assert len(texts) == 1, dev["ui"]
m = re.fullmatch(r"[0-9.]+ ms  [0-9]+ fps\n([0-9,]+) draw calls  ([0-9,]+) triangles", texts[0]["text"])
assert m, texts[0]["text"]
# A drawing run counts the menus' own draws.
assert int(m.group(1).replace(",", "")) > 0, texts[0]["text"]
assert not texts[0]["interactable"]
assert not [u for u in plain["ui"] if u["path"].startswith("StatsOverlay")], plain["ui"]
PY
