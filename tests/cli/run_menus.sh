#!/usr/bin/env bash
# A first launch walked through as a user would: the tutorial's pages, the featured channels,
# the side menu, the settings menu and back. Each run replays a longer prefix of the same walk
# on a fresh data root and checks the state file's "menu" and "ui" where it ends.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Sixty frames of a first launch end on the tutorial's first page.
"$velmora" run --frames 60 --fast --data-root "$dir/first" --state "$dir/first.json" 2>/dev/null
python3 - "$dir/first.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["menu"] == "tutorialMenu", s["menu"]
texts = [e.get("text", "") for e in s["ui"]]
assert "Welcome to Velmora" in texts, texts
assert any(t.startswith("Velmora places interactive experiences") for t in texts), texts
PY

canvas=MenuCanvas/SafeArea
active=$canvas/Components/ActiveComponents
steps=(
  '{"waitFor":{"menu":"tutorialMenu"},"timeout":20}'
  "{\"click\":\"$canvas/TutorialMenu/ContinueButton\"}"
  "{\"click\":\"$canvas/TutorialMenu/ContinueButton\"}"
  "{\"click\":\"$canvas/TutorialMenu/ContinueButton\"},{\"waitFor\":{\"menu\":\"featuredChannelsMenu\"},\"timeout\":20}"
  "{\"click\":\"$active/Header/MenuButton\"}"
  "{\"click\":\"$canvas/SideMenu/Panel/SettingsButton\"},{\"waitFor\":{\"menu\":\"settingsMenu\"},\"timeout\":20}"
  "{\"click\":\"$active/PageHeader/BackButton\"},{\"waitFor\":{\"menu\":\"featuredChannelsMenu\"},\"timeout\":20}"
)
# What each prefix ends on: the menu, texts that must be visible, texts that must not.
checks=(
  'tutorialMenu|Welcome to Velmora;Velmora places interactive experiences|Browse All Channels'
  'tutorialMenu|Find an experience;Browse the featured channels|Welcome to Velmora'
  'tutorialMenu|Place it and explore;Move your phone slowly|Find an experience'
  'featuredChannelsMenu|Browse All Channels;Home;Search|Place it and explore;All channels'
  'featuredChannelsMenu|All channels;Settings;Browse All Channels|CLEAR THE CACHE'
  'settingsMenu|Settings;CLEAR THE CACHE;Back|All channels;Browse All Channels'
  'featuredChannelsMenu|Browse All Channels;Home|CLEAR THE CACHE;All channels'
)

script=""
for i in "${!steps[@]}"; do
  script="${script:+$script,}${steps[$i]}"
  echo "{\"steps\":[$script,{\"frames\":30}]}" > "$dir/walk.json"
  rm -rf "$dir/d"
  if ! "$velmora" run --fast --frames 1 --data-root "$dir/d" --script "$dir/walk.json" \
       --state "$dir/s.json" 2>"$dir/err.txt"; then
    echo "step $((i + 1)) failed:"; tail -5 "$dir/err.txt"; exit 1
  fi
  python3 - "$dir/s.json" "${checks[$i]}" "$((i + 1))" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
menu, present, absent = sys.argv[2].split("|")
where = "after step " + sys.argv[3]
assert state["menu"] == menu, f"{where}: menu {state['menu']!r}, wanted {menu!r}"
ui = state["ui"]
texts = [e.get("text", "") for e in ui if e.get("text")]
for want in present.split(";"):
    assert any(want in t for t in texts), f"{where}: {want!r} not visible in {texts}"
for gone in filter(None, absent.split(";")):
    assert not any(gone in t for t in texts), f"{where}: {gone!r} still visible in {texts}"
# Every element names its path and kind; the buttons the walk pressed were interactable.
for e in ui:
    assert e["path"] and e["kind"] in ("text", "button", "input", "image", "toggle"), e
PY
done

# The same walk by name, as a scenario may also drive it: the tutorial's handler and the
# director's.
cat > "$dir/invoke.json" <<'JSON'
{"steps":[{"waitFor":{"menu":"tutorialMenu"},"timeout":20},
 {"invoke":"tutorialMenu.OnButton_ContinueTutorial"},{"invoke":"tutorialMenu.OnButton_ContinueTutorial"},
 {"invoke":"tutorialMenu.OnButton_ContinueTutorial"},{"waitFor":{"menu":"featuredChannelsMenu"},"timeout":20},
 {"invoke":"director.OnButton_SettingsMenu"},{"waitFor":{"menu":"settingsMenu"},"timeout":20}]}
JSON
rm -rf "$dir/d"
"$velmora" run --fast --frames 1 --data-root "$dir/d" --script "$dir/invoke.json" \
  --state "$dir/s.json" 2>/dev/null
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["menu"] == "settingsMenu", s["menu"]' "$dir/s.json"
set +e
echo '{"steps":[{"waitFor":{"menu":"tutorialMenu"},"timeout":20},{"invoke":"tutorialMenu.OnButton_Nothing"}]}' > "$dir/bad.json"
"$velmora" run --fast --frames 1 --data-root "$dir/d2" --script "$dir/bad.json" 2>"$dir/err.txt"
status=$?
set -e
[ "$status" -eq 2 ] || { echo "unknown operation gave $status"; exit 1; }
grep -q 'has no operation "OnButton_Nothing"' "$dir/err.txt"
