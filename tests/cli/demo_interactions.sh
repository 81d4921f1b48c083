#!/usr/bin/env bash
# The every-kind demo: `velmora demo --script demo/interactions.json` opens the interaction lab
# by its code, places it, fires its sets and checks each effect in the state with expect steps;
# the same scenario with one wrong expectation fails with 4 and says what the state held. Expect
# steps on their own: a match passes, a mismatch or a missing path fails with 4, a malformed one
# with 2 before the first frame.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
script="$VELMORA_SOURCE_DIR/demo/interactions.json"

status=0
"$velmora" demo --fast --no-pictures --script "$script" --state "$dir/state.json" \
  --log "$dir/log.txt" >"$dir/story.txt" 2>"$dir/err.txt" || status=$?
[ "$status" -eq 0 ] || { echo "the interaction demo exited $status"; cat "$dir/story.txt" "$dir/err.txt"; exit 1; }
python3 - "$dir" <<'PY'
import json, sys
d = sys.argv[1]
story = open(f"{d}/story.txt").read()
for line in ('You type the code "lab77"', 'Viewing scene: "Interaction Lab"', "Placed on the floor",
             "The walk-through is complete"):
    assert line in story, (line, story)
# The story keeps an event's values whole, spaces included.
assert '"text":"The sphere"' in story, story
log = open(f"{d}/log.txt").read()
assert "not set up in outputModulesDict" not in log, "an output kind is missing from the registry"
s = json.load(open(f"{d}/state.json"))
# The experience was left at the end; what it raised stays in the record.
assert s["experience"] is None, s["experience"]
fired = [e["body"]["analyticsId"] for e in s["activityEvents"] if e["event"] == "in-experience"]
# Every set with an analytics id fired (the two tracking sets cannot: a surface experience
# finds no tracking); the sets without one raise nothing.
assert set(fired) == {"lab-placed", "lab-chest", "lab-speaker-released", "lab-landscape",
                      "lab-gate", "lab-video-2s", "lab-near", "lab-panel", "lab-panel-1s",
                      "lab-shop", "lab-quiz-answer", "lab-quiz-done"}, fired
events = [e["event"] for e in s["activityEvents"]]
for want in ("experience/weblinked", "experience/answered", "experience/completed"):
    assert events.count(want) == 1, (want, events)
assert s["openedUrls"] == ["https://shop.example/lab"], s["openedUrls"]
assert len(s["vibrations"]) == 1, s["vibrations"]
PY

# One expectation changed: the run fails where it is checked and names what the state held.
python3 - "$script" "$dir/wrong.json" <<'PY'
import sys
text = open(sys.argv[1]).read()
old = '"experience.animators.Chest.parameters.Count": 2'
assert old in text
open(sys.argv[2], "w").write(text.replace(old, old[:-1] + "3"))
PY
status=0
"$velmora" demo --fast --no-pictures --script "$dir/wrong.json" >"$dir/story2.txt" 2>"$dir/err2.txt" ||
  status=$?
[ "$status" -eq 4 ] || { echo "a wrong expectation exited $status"; cat "$dir/err2.txt"; exit 1; }
grep -q "experience.animators.Chest.parameters.Count is 2, expected 3" "$dir/err2.txt" ||
  { echo "the failure does not say what the state held:"; cat "$dir/err2.txt"; exit 1; }

# Expect steps alone, in a plain run: script|exit status|text the error must hold
while IFS='|' read -r steps want text; do
  [ -n "$steps" ] || continue
  echo "{\"steps\":[{\"frames\":2},$steps]}" >"$dir/case.json"
  status=0
  "$velmora" run --fast --data-root "$dir/d" --script "$dir/case.json" 2>"$dir/case-err.txt" ||
    status=$?
  [ "$status" -eq "$want" ] || { echo "$steps: exit $status, wanted $want"; cat "$dir/case-err.txt"; exit 1; }
  [ -z "$text" ] || grep -qF -- "$text" "$dir/case-err.txt" ||
    { echo "$steps: error lacks '$text':"; cat "$dir/case-err.txt"; exit 1; }
done <<'CASES'
{"expect":{"frame":{"atLeast":2,"atMost":2},"experience":null,"vibrations":[],"openedUrls":{"length":0}}}|0|
{"expect":{"activityEvents":{"contains":{"event":"app/loggedin"}}}}|4|activityEvents is []
{"expect":{"frame":{"atMost":1}}}|4|step 2: frame is 2, expected {"atMost":1}
{"expect":{"scene":"nothing"}}|4|scene is "
{"expect":{"experience.objects.Chest":true}}|4|the state has no experience.objects.Chest
{"expect":{"ui.99999":1}}|4|the state has no ui.99999
{"expect":{}}|2|bad value for "expect"
{"expect":{"frame":{"atLeast":"1"}}}|2|bad value for "expect"
{"expect":{"":1}}|2|bad value for "expect"
CASES
echo "cli demo interactions ok"
