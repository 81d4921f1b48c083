#!/usr/bin/env bash
# The road of a code against `velmora serve-demo`: cube42 is resolved, downloaded, shown in the
# viewing scene, the camera glides down to the floor until the place button shows, it is
# placed and left; the activity events arrive in that order. The same code again with the
# network off opens the cached bundle. poster7 in a room holding the demo poster is placed on
# the picture. A return address given with the code is opened on leaving.
set -euo pipefail
velmora="$1"
src="${VELMORA_SOURCE_DIR:?}"
dir=$(mktemp -d)
cleanup() { [ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

source "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/server.sh"
start_demo_server "$velmora" "$dir"

canvas=MenuCanvas/SafeArea
tutorial='{"waitFor":{"menu":"tutorialMenu"},"timeout":60},
  {"click":"'$canvas'/TutorialMenu/ContinueButton"},
  {"click":"'$canvas'/TutorialMenu/ContinueButton"},
  {"click":"'$canvas'/TutorialMenu/ContinueButton"},
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},'
# From the view menu: look ahead, then down at the floor until the guidance says to place.
scan_place_leave='{"waitFor":{"menu":"viewMenu"},"timeout":120},
  {"frames":30},
  {"camera":{"position":[0,0,0],"euler":[60,0,0]},"frames":120},
  {"waitFor":{"text":"Tap to place"},"timeout":120},
  {"click":"'$canvas'/ViewMenu/PlaceButton"},
  {"frames":30},
  {"click":"'$canvas'/ViewMenu/BackButton"},
  {"waitFor":{"scene":"menu"},"timeout":120},
  {"frames":60}'

run() {  # data-root script state log [more options]
  local data=$1 script=$2 state=$3 log=$4; shift 4
  "$velmora" run --api "$base" --min-version-url "${base}version/minimum" --fast --frames 1 \
    --data-root "$data" --script "$script" --state "$state" --log "$log" "$@" 2>"$dir/stderr.txt" ||
    { echo "run failed:"; cat "$dir/stderr.txt"; tail -40 "$log"; exit 1; }
}

# What the server printed since line $1, one event per line without its details, sorted:
# events sent close together may arrive in either order.
events_since() { tail -n +"$1" "$dir/serve.txt" | sed -n 's/^event \([^ ]*\).*/\1/p' | sort; }
# The events a run's log says it sent, in the order sent.
events_sent() { sed -n 's|^\[info\] Sending to XAPI: .*/xapi/insert/\([a-z]*/[a-z]*\).*|\1|p' "$1"; }

# --- the road of cube42
cat >"$dir/cube.json" <<JSON
{"steps":[ $tutorial
  {"code":"cube42"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $scan_place_leave
]}
JSON
mark=$(($(wc -l <"$dir/serve.txt") + 1))
run "$dir/data" "$dir/cube.json" "$dir/cube-state.json" "$dir/cube-log.txt"
python3 - "$dir/cube-state.json" "$dir/cube-log.txt" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["scene"] == "menu", s["scene"]
assert s["menu"] == "featuredChannelsMenu", s["menu"]
assert s["hasPlaced"] is False, "leaving clears the placement"
assert s["openedUrls"] == [], s["openedUrls"]
log = open(sys.argv[2]).read()
errors = [l for l in log.splitlines() if l.startswith("[error]")]
assert not errors, errors
assert "Experience bundle downloaded" in log
PY
got=$(events_sent "$dir/cube-log.txt" | grep -v '^app/loggedin$' | tr '\n' ' ')
want="app/code experience/experienced experience/placed experience/closed "
[ "$got" = "$want" ] || { echo "events sent: '$got', wanted '$want'"; exit 1; }
got=$(events_since "$mark" | grep -v '^app/loggedin$' | tr '\n' ' ')
want="app/code experience/closed experience/experienced experience/placed "
[ "$got" = "$want" ] || { echo "events: '$got', wanted '$want'"; cat "$dir/serve.txt"; exit 1; }
grep -q "^event experience/placed id=exp-rotating-cube " "$dir/serve.txt" ||
  { echo "the place event does not name the experience:"; cat "$dir/serve.txt"; exit 1; }
grep -q "^event experience/closed id=exp-rotating-cube .*method=uibutton" "$dir/serve.txt" ||
  { echo "no close event by the back button:"; cat "$dir/serve.txt"; exit 1; }

# Scanned and placed, not left: the state file tells where the experience stands.
scan_place='{"waitFor":{"menu":"viewMenu"},"timeout":120},
  {"frames":30},
  {"camera":{"position":[0,0,0],"euler":[60,0,0]},"frames":120},
  {"waitFor":{"text":"Tap to place"},"timeout":120},'
placed='{"click":"'$canvas'/ViewMenu/PlaceButton"},
  {"frames":30}'

# --- the same code with the network off: the cached bundle opens, nothing reaches the server
cat >"$dir/offline.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"network":"off"},
  {"code":"cube42"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $scan_place
  $placed
]}
JSON
mark=$(($(wc -l <"$dir/serve.txt") + 1))
run "$dir/data" "$dir/offline.json" "$dir/offline-state.json" "$dir/offline-log.txt"
python3 - "$dir/offline-state.json" "$dir/offline-log.txt" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert (s["scene"], s["menu"]) == ("viewExperience", "viewMenu"), (s["scene"], s["menu"])
assert s["errorText"] == "", s["errorText"]
log = open(sys.argv[2]).read()
assert "Experience bundle downloaded" not in log, "the cached bundle is used"
# On the floor ahead (the camera at the origin, 60 degrees down), turned to face the user.
pose = s["experiencePose"]
assert pose is not None and s["hasPlaced"] is True, s
x, y, z = pose["position"]
assert abs(y + 1.4) < 1e-3 and abs(x) < 1e-3 and 0.5 < z < 1.1, pose
assert abs(pose["euler"][1] - 180) < 1, pose
PY
got=$(events_since "$mark" | grep -v '^app/loggedin$' || true)
[ -z "$got" ] || { echo "events reached the server with the network off: $got"; exit 1; }

# --- a finger dragged across the AR view turns the preview, and the placed experience with it:
# 400 pixels over 20 frames at 10 degrees per pixel-second is 66.7 degrees the other way.
cat >"$dir/drag.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"code":"cube42"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $scan_place
  {"drag":{"from":[100,500],"to":[500,500],"frames":20}},
  {"frames":5},
  $placed
]}
JSON
run "$dir/data" "$dir/drag.json" "$dir/drag-state.json" "$dir/drag-log.txt"
python3 - "$dir/drag-state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
pose = s["experiencePose"]
assert pose is not None, s
assert abs(pose["euler"][1] - (180 - 400 * 10 / 60)) < 1, pose
PY

# --- a return address given with the code is opened on leaving
ret='https%3A%2F%2Fshop.example%2Fback'
cat >"$dir/return.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"code":"cube42?return_url=$ret"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $scan_place_leave
]}
JSON
run "$dir/data" "$dir/return.json" "$dir/return-state.json" "$dir/return-log.txt"
python3 - "$dir/return-state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["scene"] == "menu", s["scene"]
assert s["openedUrls"] == ["https://shop.example/back"], s["openedUrls"]
PY

# --- poster7 in a room whose wall holds the demo poster: placed on the picture
cat >"$dir/room.json" <<JSON
{"planes":[{"name":"floor","position":[0,-1.4,0],"size":[10,10]},
           {"name":"wall","position":[0,0,3],"euler":[-90,0,0],"size":[6,3]}],
 "images":[{"name":"demo-poster","position":[0,0.2,2.99],"euler":[-90,0,0],"width":0.3,
            "picture":"$src/demo/pictures/target-poster.png"}]}
JSON
cat >"$dir/poster.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"code":"poster7"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  {"camera":{"position":[0,0,0],"euler":[0,120,0]},"frames":1},
  {"waitFor":{"menu":"viewMenu"},"timeout":120},
  {"frames":30},
  {"waitFor":{"text":"Point your camera at the picture"},"timeout":1},
  {"camera":{"position":[0,0,0],"euler":[0,0,0]},"frames":60},
  {"waitFor":{"log":"Placing image AR"},"timeout":60},
  {"frames":30}
]}
JSON
mark=$(($(wc -l <"$dir/serve.txt") + 1))
run "$dir/data" "$dir/poster.json" "$dir/poster-state.json" "$dir/poster-log.txt" \
  --room "$dir/room.json"
python3 - "$dir/poster-state.json" "$dir/poster-log.txt" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert (s["scene"], s["menu"]) == ("viewExperience", "viewMenu"), (s["scene"], s["menu"])
assert s["hasPlaced"] is True, "placed on the picture"
log = open(sys.argv[2]).read()
assert "ARF_WORK: Tracking: 1" in log, "the picture library holds the downloaded target"
assert "ARF: IMAGE ANCHOR SPAWNED AT (0, 0.2, 2.99)" in log
errors = [l for l in log.splitlines() if l.startswith("[error]")]
assert not errors, errors
PY
got=$(events_since "$mark" | grep -v '^app/loggedin$' | tr '\n' ' ')
want="app/code experience/experienced experience/placed "
[ "$got" = "$want" ] || { echo "events: '$got', wanted '$want'"; cat "$dir/serve.txt"; exit 1; }
grep -q "^event experience/placed id=exp-poster-frame " "$dir/serve.txt" ||
  { echo "the place event does not name the poster:"; cat "$dir/serve.txt"; exit 1; }
echo "cli road ok"
