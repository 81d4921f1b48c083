#!/usr/bin/env bash
# The screens as a user meets them: a fresh data root opens on the tutorial's first page (its
# header and body in the "ui" state), the continue button walks every page to the featured
# channels, and the next start skips the tutorial.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

run() {
  printf '%s\n' "$1" > "$dir/s.json"
  timeout 60 "$velmora" run --fast --data-root "$dir/d" --script "$dir/s.json" \
    --state "$dir/state.json" 2>"$dir/err.txt" || { cat "$dir/err.txt"; exit 1; }
}
continue='{"click":"MenuCanvas/SafeArea/TutorialMenu/ContinueButton"}'

run '{"steps":[{"waitFor":{"menu":"tutorialMenu"},"timeout":10},{"frames":2}]}'
python3 - "$dir/state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
texts = {e["path"]: e.get("text") for e in s["ui"]}
header = texts.get("MenuCanvas/SafeArea/TutorialMenu/HeaderText")
body = texts.get("MenuCanvas/SafeArea/TutorialMenu/BodyText")
assert header == "Welcome to Velmora", texts
assert body and body.startswith("Velmora places interactive experiences"), texts
assert texts.get("MenuCanvas/SafeArea/TutorialMenu/ContinueButton") == "CONTINUE", texts
PY

run "{\"steps\":[{\"waitFor\":{\"menu\":\"tutorialMenu\"},\"timeout\":10},$continue,
  {\"waitFor\":{\"text\":\"Find an experience\"},\"timeout\":5},$continue,
  {\"waitFor\":{\"text\":\"Place it and explore\"},\"timeout\":5},$continue,
  {\"waitFor\":{\"menu\":\"featuredChannelsMenu\"},\"timeout\":5}]}"
[ "$("$velmora" settings --data-root "$dir/d" get HasSeenTutorial1)" = 1 ] || {
  "$velmora" settings --data-root "$dir/d" list; exit 1; }

run '{"steps":[{"waitFor":{"menu":"featuredChannelsMenu"},"timeout":10},{"frames":2}]}'
python3 - "$dir/state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert not any("TutorialMenu" in e["path"] for e in s["ui"]), s["ui"]
PY
