#!/usr/bin/env bash
# `velmora run --window` on a virtual display of its own, driven by synthetic window events
# (--window-events: they go through the window's event queue like the mouse and keyboard):
# three clicks on the tutorial's Continue button leave the tutorial; a drag across the AR view
# turns the placement preview; W walks the simulated device; closing the window quits the app.
# Where to aim comes from a headless run of the same steps (the state's "rect" of the button),
# turned into window pixels here: y down from the top, scaled to the window's size.
set -euo pipefail
velmora="$1"
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed (scripts/install-deps installs it)"
  exit 77
fi
dir=$(mktemp -d)
cleanup() {
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

source "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/server.sh"
start_virtual_display "$dir"

canvas=MenuCanvas/SafeArea

# Fails with `status` and `text` in its error output: events-file [more options].
expect_failure() {
  local status=$1 text=$2 events=$3; shift 3
  printf '%s\n' "$events" >"$dir/bad.json"
  set +e
  timeout 60 "$velmora" run --data-root "$dir/bad" --window --window-events "$dir/bad.json" "$@" \
    >/dev/null 2>"$dir/err.txt"
  local got=$?
  set -e
  [ "$got" -eq "$status" ] || { echo "'$events' gave $got, not $status"; cat "$dir/err.txt"; exit 1; }
  grep -qF -- "$text" "$dir/err.txt" || { echo "'$events': missing '$text' in:"; cat "$dir/err.txt"; exit 1; }
}
# A malformed events file fails before the window opens; a key the window system does not know
# fails at its frame.
expect_failure 2 'event 1: "at" wants [x, y] in window pixels' '{"events":[{"frame":0,"press":"left"}]}'
expect_failure 2 'event 2: "frame" wants a whole number' '{"events":[{"frame":0,"close":true},{"frame":-1,"close":true}]}'
expect_failure 2 'event 1: a button is "left" or "right"' '{"events":[{"frame":0,"press":"middle","at":[1,1]}]}'
expect_failure 2 'event 1: one event kind an entry' '{"events":[{"frame":0,"move":[1,1],"keyDown":"W"}]}'
expect_failure 2 'event 1: no event kind' '{"events":[{"frame":0}]}'
expect_failure 2 'an object with an "events" array' '{"events":{}}'
expect_failure 2 'window event 1: no key is called "Hyperspace"' '{"events":[{"frame":0,"keyDown":"Hyperspace"}]}' --frames 5
# No display, and no driver asked for by name: no window that no one would see.
set +e
env -u DISPLAY -u SDL_VIDEODRIVER timeout 60 "$velmora" run --data-root "$dir/bad" --window \
  --frames 5 >/dev/null 2>"$dir/err.txt"
got=$?
set -e
[ "$got" -eq 1 ] && grep -q "cannot open a window" "$dir/err.txt" ||
  { echo "no display gave $got:"; cat "$dir/err.txt"; exit 1; }

# Runs the app: data-root script state [more options]; fails the test on a failed run.
run() {
  local data=$1 script=$2 state=$3; shift 3
  timeout 240 "$velmora" run --data-root "$data" --script "$script" --state "$state" "$@" \
    >"$dir/out.txt" 2>"$dir/err.txt" ||
    { echo "run failed ($*):"; cat "$dir/out.txt" "$dir/err.txt"; exit 1; }
}

# The window's size as the run printed it ("Velmora window WxH, ...").
window_size() { sed -n 's/^Velmora window \([0-9]*\)x\([0-9]*\),.*/\1 \2/p' "$dir/out.txt"; }

# --- the tutorial on the default 1080x1920 screen, in a window shrunk to fit the display
printf '%s\n' '{"steps":[{"waitFor":{"menu":"tutorialMenu"},"timeout":60},{"frames":30}]}' \
  >"$dir/tutorial.json"
run "$dir/headless" "$dir/tutorial.json" "$dir/tutorial-state.json" --fast
# A window run with no events first: its size, and the tutorial stays without a click.
printf '%s\n' '{"events":[]}' >"$dir/none.json"
run "$dir/w0" "$dir/tutorial.json" "$dir/still.json" --window --window-events "$dir/none.json" \
  --frames 100
read -r ww wh < <(window_size)
[ -n "${ww:-}" ] || { echo "no window line:"; cat "$dir/out.txt"; exit 1; }
[ "$ww" -lt 1080 ] && [ "$wh" -lt 1024 ] || { echo "window ${ww}x$wh not fitted to the display"; exit 1; }
grep -q "^W/A/S/D" "$dir/out.txt" || { echo "no key help:"; cat "$dir/out.txt"; exit 1; }
python3 - "$dir/tutorial-state.json" "$ww" "$wh" "$dir/clicks.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
ww, wh = int(sys.argv[2]), int(sys.argv[3])
button = next(e for e in s["ui"] if e["path"].endswith("TutorialMenu/ContinueButton"))
x, y, w, h = button["rect"]
# Screen pixels (y up, 1080x1920) to window pixels (y down, the window's size).
px, py = (x + w / 2) * ww / 1080, (1920 - (y + h / 2)) * wh / 1920
events = []
for n in range(3):
    events += [{"frame": 40 * n, "press": "left", "at": [px, py]},
               {"frame": 40 * n + 2, "release": "left", "at": [px, py]}]
json.dump({"events": events}, open(sys.argv[4], "w"))
PY
run "$dir/w1" "$dir/tutorial.json" "$dir/clicked.json" --window --window-events "$dir/clicks.json" \
  --frames 150
python3 - "$dir/still.json" "$dir/clicked.json" <<'PY'
import json, sys
still, clicked = (json.load(open(p)) for p in sys.argv[1:3])
assert still["menu"] == "tutorialMenu", still["menu"]
assert clicked["menu"] == "featuredChannelsMenu", clicked["menu"]
PY

# --- the viewing scene, against the demo backend, on a 360x640 screen (a window of its size)
start_demo_server "$velmora" "$dir"
cat >"$dir/view.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"tutorialMenu"},"timeout":60},
  {"click":"$canvas/TutorialMenu/ContinueButton"},
  {"click":"$canvas/TutorialMenu/ContinueButton"},
  {"click":"$canvas/TutorialMenu/ContinueButton"},
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"code":"cube42"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  {"waitFor":{"menu":"viewMenu"},"timeout":120},
  {"frames":30},
  {"camera":{"position":[0,0,0],"euler":[60,0,0]},"frames":120},
  {"waitFor":{"text":"Tap to place"},"timeout":120}
]}
JSON
view=(--api "$base" --min-version-url "${base}version/minimum" --screen 360x640 --fast)
run "$dir/view-headless" "$dir/view.json" "$dir/view-state.json" "${view[@]}"
# A drag of 250 pixels over 20 frames at 10 degrees per pixel-second turns the preview by 41.7
# degrees (from facing the user, 180); then the place button.
python3 - "$dir/view-state.json" "$dir/drag.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
button = next(e for e in s["ui"] if e["path"].endswith("ViewMenu/PlaceButton"))
x, y, w, h = button["rect"]
events = [{"frame": 0, "press": "left", "at": [50, 640 - 300]}]
events += [{"frame": n, "move": [50 + 250 * n / 20, 640 - 300]} for n in range(1, 21)]
events += [{"frame": 21, "release": "left", "at": [300, 640 - 300]},
           {"frame": 30, "press": "left", "at": [x + w / 2, 640 - (y + h / 2)]},
           {"frame": 32, "release": "left", "at": [x + w / 2, 640 - (y + h / 2)]}]
json.dump({"events": events}, open(sys.argv[2], "w"))
PY
run "$dir/view-drag" "$dir/view.json" "$dir/dragged.json" "${view[@]}" --window \
  --window-events "$dir/drag.json" --frames 60
# Held W for 30 frames walks 0.75 m level along where the device looks (+z); closing the
# window then ends the run, which has no --frames.
cat >"$dir/walk.json" <<'JSON'
{"events":[{"frame":0,"keyDown":"W"},{"frame":30,"keyUp":"W"},{"frame":40,"close":true}]}
JSON
run "$dir/view-walk" "$dir/view.json" "$dir/walked.json" "${view[@]}" --window \
  --window-events "$dir/walk.json"
python3 - "$dir/view-state.json" "$dir/dragged.json" "$dir/walked.json" <<'PY'
import json, sys
headless, dragged, walked = (json.load(open(p)) for p in sys.argv[1:4])
pose = dragged["experiencePose"]
assert dragged["hasPlaced"] is True and pose is not None, dragged
assert abs(pose["euler"][1] - (180 - 250 * 10 / 60)) < 1, pose
x, y, z = headless["devicePose"]["position"]
assert max(abs(x), abs(y), abs(z)) < 1e-3, headless["devicePose"]
x, y, z = walked["devicePose"]["position"]
assert abs(x) < 1e-3 and abs(y) < 1e-3 and abs(z - 0.75) < 1e-3, walked["devicePose"]
assert abs(walked["devicePose"]["euler"][0] - 60) < 0.1, "walking keeps the look"
assert walked["scene"] == "viewExperience", walked["scene"]
PY
