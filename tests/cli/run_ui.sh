#!/usr/bin/env bash
# The UI steps and state: "ui" lists what a user sees; click, tap, drag, scroll and type act
# through the pointer routing, the scroll views and the keyboard, and fail with 2 and a line
# that says why; waitFor text times out with 3; --safe-area is checked against the screen.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Runs a script on a fresh data root (a first launch: the tutorial shows); checks the exit
# status and, when given, a piece of the error output.
runs=0
expect() {
  local want_status="$1" script="$2" want_text="${3:-}"
  printf '%s\n' "$script" > "$dir/s.json"
  runs=$((runs + 1))
  set +e
  timeout 60 "$velmora" run --fast --data-root "$dir/d$runs" --script "$dir/s.json" \
    --state "$dir/state.json" 2>"$dir/err.txt"
  local status=$?
  set -e
  [ "$status" -eq "$want_status" ] || { echo "'$script' gave $status, not $want_status"; cat "$dir/err.txt"; exit 1; }
  if [ -n "$want_text" ]; then
    grep -qF -- "$want_text" "$dir/err.txt" || { echo "'$script': missing '$want_text' in:"; cat "$dir/err.txt"; exit 1; }
  fi
}

menu='{"waitFor":{"scene":"menu"},"timeout":10}'

# The state names what is visible, each element with its path, kind and whether it can be used.
expect 0 "{\"steps\":[$menu,{\"frames\":2}]}"
python3 - "$dir/state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
ui = s["ui"]
assert isinstance(ui, list), s
for e in ui:
    assert set(e) >= {"path", "kind", "interactable"}, e
    assert e["kind"] in ("text", "button", "input", "image", "toggle"), e
PY

# A tap anywhere on the screen is carried out; one off it is not.
expect 0 "{\"steps\":[$menu,{\"tap\":[540,960]},{\"tap\":[0,0]}]}"
expect 2 "{\"steps\":[$menu,{\"tap\":[-1,10]}]}" 'step 2: cannot tap [-1, 10]: not on the 1080x1920 screen'
expect 2 "{\"steps\":[$menu,{\"tap\":[10,1921]}]}" 'not on the 1080x1920 screen'

# A drag on the screen is carried out; one that starts or ends off it is not.
expect 0 "{\"steps\":[$menu,{\"drag\":{\"from\":[100,900],\"to\":[900,900],\"frames\":5}},{\"drag\":{\"from\":[0,0],\"to\":[10,10]}}]}"
expect 2 "{\"steps\":[$menu,{\"drag\":{\"from\":[-1,10],\"to\":[5,5]}}]}" \
  'step 2: cannot drag from [-1, 10]: not on the 1080x1920 screen'
expect 2 "{\"steps\":[$menu,{\"drag\":{\"from\":[5,5],\"to\":[5,1921]}}]}" \
  'step 2: cannot drag to [5, 1921]: not on the 1080x1920 screen'

# A click or a type on what is not there, or on what is not a control, fails with the reason.
expect 2 "{\"steps\":[$menu,{\"click\":\"NoSuchCanvas/NoButton\"}]}" \
  'step 2: cannot click: there is no object "NoSuchCanvas/NoButton"'
expect 2 "{\"steps\":[$menu,{\"type\":{\"field\":\"NoSuchCanvas/Field\",\"text\":\"x\"}}]}" \
  'step 2: cannot type: there is no object "NoSuchCanvas/Field"'

# A scroll of what is not there, or of what is no scroll view, fails with the reason; the
# state lists no scroll view where none shows.
expect 2 "{\"steps\":[$menu,{\"scroll\":{\"view\":\"NoSuchCanvas/List\",\"to\":1}}]}" \
  'step 2: cannot scroll: there is no object "NoSuchCanvas/List"'
expect 2 "{\"steps\":[$menu,{\"scroll\":{\"view\":\"MenuCanvas/SafeArea\",\"to\":0.5}}]}" \
  'step 2: cannot scroll: "MenuCanvas/SafeArea" is no scroll view'
expect 0 "{\"steps\":[$menu,{\"frames\":2}]}"
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["lists"] == [], s["lists"]' "$dir/state.json"

# Waiting for a text no one shows times out.
expect 3 "{\"steps\":[$menu,{\"waitFor\":{\"text\":\"no menu says this\"},\"timeout\":0.3}]}" \
  'waiting for text "no menu says this" timed out'

# On the app's own menus: a wait for a visible text, a click on a button, typing into fields
# (a password is listed as asterisks), each failing with the reason when it cannot be done.
login='MenuCanvas/SafeArea/LoginMenu'
tutorial='MenuCanvas/SafeArea/TutorialMenu'
welcome='{"waitFor":{"text":"Welcome"},"timeout":10}'
expect 0 "{\"steps\":[$menu,$welcome,{\"invoke\":\"director.OnButton_Login\"},{\"frames\":60},
  {\"type\":{\"field\":\"$login/EmailInput\",\"text\":\"ann@example.org\"}},
  {\"type\":{\"field\":\"$login/PasswordInput\",\"text\":\"hunter22\"}},{\"frames\":2}]}"
python3 - "$dir/state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
ui = {e["path"]: e for e in s["ui"]}
login = "MenuCanvas/SafeArea/LoginMenu/"
assert s["menu"] == "loginMenu", s["menu"]
assert ui[login + "EmailInput"]["kind"] == "input", ui[login + "EmailInput"]
assert ui[login + "EmailInput"]["text"] == "ann@example.org", ui[login + "EmailInput"]
assert ui[login + "PasswordInput"]["text"] == "********", ui[login + "PasswordInput"]
assert ui[login + "LoginButton"]["interactable"] is True, ui[login + "LoginButton"]
assert "hunter22" not in json.dumps(s)
PY
# A click on the tutorial's button moves the tutorial on; the first menu is the tutorial.
expect 0 "{\"steps\":[$menu,$welcome,{\"click\":\"$tutorial/ContinueButton\"},{\"click\":\"$tutorial/ContinueButton\"},
  {\"click\":\"$tutorial/ContinueButton\"},{\"frames\":60}]}"
python3 - "$dir/state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["menu"] != "tutorialMenu", s["menu"]
assert not any(e["path"].startswith("MenuCanvas/SafeArea/TutorialMenu/") for e in s["ui"]), s["ui"]
PY
expect 2 "{\"steps\":[$menu,$welcome,{\"invoke\":\"director.OnButton_Login\"},{\"frames\":60},
  {\"click\":\"$tutorial/ContinueButton\"}]}" "step 5: cannot click: \"$tutorial/ContinueButton\" is hidden"
expect 2 "{\"steps\":[$menu,$welcome,{\"click\":\"$tutorial/HeaderText\"}]}" \
  "step 3: cannot click: \"$tutorial/HeaderText\" is not a button, toggle or input field"
expect 2 "{\"steps\":[$menu,$welcome,{\"type\":{\"field\":\"$tutorial/ContinueButton\",\"text\":\"x\"}}]}" \
  "step 3: cannot type: \"$tutorial/ContinueButton\" is not an input field"
# A text that is no longer shown is not found: the wait times out.
expect 3 "{\"steps\":[$menu,$welcome,{\"invoke\":\"director.OnButton_Login\"},{\"frames\":60},
  {\"waitFor\":{\"text\":\"Welcome to\"},\"timeout\":0.3}]}" 'step 5: waiting for text "Welcome to" timed out'

# Bad values are refused before the first frame.
while IFS='|' read -r bad want; do
  expect 2 "$bad" "$want"
  ! grep -q 'Cleanup memory' "$dir/err.txt"
done <<'CASES'
{"steps":[{"tap":[1]}]}|step 1: bad value for "tap": [1] (wants [x, y] in screen pixels)
{"steps":[{"tap":[1,"2"]}]}|bad value for "tap"
{"steps":[{"tap":[1e300,2]}]}|bad value for "tap"
{"steps":[{"click":5}]}|bad value for "click": 5 (wants an object path
{"steps":[{"click":""}]}|bad value for "click"
{"steps":[{"type":{"field":"A/B"}}]}|bad value for "type"
{"steps":[{"type":{"field":"A/B","text":"x","submit":"yes"}}]}|bad value for "type"
{"steps":[{"type":{"field":"A/B","text":"x","extra":1}}]}|bad value for "type"
{"steps":[{"waitFor":{"text":5}}]}|bad value for "waitFor"
{"steps":[{"drag":[1,2]}]}|step 1: bad value for "drag": [1,2] (wants {"from": [x, y], "to": [x, y], "frames": 1 to 3600} in screen pixels)
{"steps":[{"drag":{"from":[1,2]}}]}|bad value for "drag"
{"steps":[{"drag":{"from":[1,2],"to":[3]}}]}|bad value for "drag"
{"steps":[{"drag":{"from":[1,2],"to":[3,4],"frames":0}}]}|bad value for "drag"
{"steps":[{"drag":{"from":[1,2],"to":[3,4],"frames":3601}}]}|bad value for "drag"
{"steps":[{"drag":{"from":[1,2],"to":[3,4],"frames":2.5}}]}|bad value for "drag"
{"steps":[{"drag":{"from":[1,2],"to":[3,4],"speed":1}}]}|bad value for "drag"
{"steps":[{"scroll":"A/B"}]}|step 1: bad value for "scroll": "A/B" (wants {"view": PATH, "to": 0 (the top) to 1 (the end)})
{"steps":[{"scroll":{"view":"A/B"}}]}|bad value for "scroll"
{"steps":[{"scroll":{"view":"","to":0}}]}|bad value for "scroll"
{"steps":[{"scroll":{"view":"A/B","to":1.5}}]}|bad value for "scroll"
{"steps":[{"scroll":{"view":"A/B","to":-0.1}}]}|bad value for "scroll"
{"steps":[{"scroll":{"view":"A/B","to":"end"}}]}|bad value for "scroll"
{"steps":[{"scroll":{"view":"A/B","to":1,"frames":3}}]}|bad value for "scroll"
CASES

# --safe-area: whole pixels inside the screen.
printf '%s\n' '{"steps":[{"frames":1}]}' > "$dir/one.json"
"$velmora" run --fast --data-root "$dir/d" --script "$dir/one.json" --safe-area 0,68,1080,1780 2>/dev/null
"$velmora" run --fast --data-root "$dir/d" --script "$dir/one.json" --screen 640x1136 --safe-area 0,0,640,1136 2>/dev/null
for bad in 0,0,1081,1920 1,2,3 0,0,0,10 a,b,c,d 0,0,10,10,10 -1,0,10,10 0,1900,10,21 '0, 0,10,10' 0,0,10.5,10; do
  set +e
  "$velmora" run --fast --data-root "$dir/d" --script "$dir/one.json" --safe-area "$bad" 2>"$dir/err.txt"
  status=$?
  set -e
  [ "$status" -eq 2 ] || { echo "--safe-area $bad gave $status"; exit 1; }
  grep -qF -- '--safe-area wants X,Y,W,H in whole pixels' "$dir/err.txt" || { cat "$dir/err.txt"; exit 1; }
done
