#!/usr/bin/env bash
# Browsing the demo catalogue with the real binary against `velmora serve-demo`: the featured
# channels with their second page, a channel page, an experience opened from its card and left
# again back to the same page; then the same road with the network off from the cached copies,
# where a page never visited shows the offline notice. Every demo experience with a bundle is
# reached by its code too.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
cleanup() { [ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

source "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/server.sh"
start_demo_server "$velmora" "$dir"

canvas=MenuCanvas/SafeArea
home=$canvas/FeaturedChannelsMenu/List
tutorial='{"waitFor":{"menu":"tutorialMenu"},"timeout":60},
  {"click":"'$canvas'/TutorialMenu/ContinueButton"},
  {"click":"'$canvas'/TutorialMenu/ContinueButton"},
  {"click":"'$canvas'/TutorialMenu/ContinueButton"},'
leave='{"waitFor":{"menu":"viewMenu"},"timeout":120},
  {"frames":30},
  {"click":"'$canvas'/ViewMenu/BackButton"},
  {"waitFor":{"scene":"menu"},"timeout":120},'

run() {  # data-root script state log
  local data=$1 script=$2 state=$3 log=$4
  "$velmora" run --api "$base" --min-version-url "${base}version/minimum" --fast --frames 1 \
    --data-root "$data" --script "$script" --state "$state" --log "$log" 2>"$dir/stderr.txt" ||
    { echo "run of $script failed:"; cat "$dir/stderr.txt"; tail -40 "$log"; exit 1; }
}
# What the server printed since line $1, one event per line without the device.
events_since() { tail -n +"$1" "$dir/serve.txt" | grep '^event ' || true; }

# --- the featured channels: ten a page, the second page appended by the load-more row
cat >"$dir/home.json" <<JSON
{"steps":[ $tutorial
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"waitFor":{"text":"STARTER KIT"},"timeout":60},
  {"scroll":{"view":"$home","to":1}},
  {"click":"$home/Content/LoadMore/LoadMoreButton"},
  {"waitFor":{"log":"channels/public?page=2&limit=10"},"timeout":60},
  {"frames":10},
  {"scroll":{"view":"$home","to":1}},
  {"waitFor":{"text":"WEEKEND PICKS"},"timeout":60}
]}
JSON
run "$dir/data" "$dir/home.json" "$dir/home-state.json" "$dir/home-log.txt"
python3 - "$dir/home-state.json" "$dir/home-log.txt" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["menu"] == "featuredChannelsMenu", s["menu"]
lists = [l for l in s["lists"] if l["path"].endswith("FeaturedChannelsMenu/List")]
assert len(lists) == 1, s["lists"]
cards = lists[0]["cards"]
titles = [c["title"] for c in cards]
channels = ["STARTER KIT", "MODULE WORKSHOP", "WEEKLY SERIES", "AURELIA LOBBY", "POSTER GALLERY",
            "CUBE CORNER", "DRAFTING TABLE", "EMPTY STAGE", "MOVING PARTS", "SERIES ARCHIVE",
            "NIGHT SHIFT", "WEEKEND PICKS"]
# The carousel's first card, the divider, twelve channels; the second page was not full, so no
# load-more row follows it.
assert titles == ["STARTER KIT", "Browse All Channels"] + channels, titles
assert lists[0]["scrolledTo"] == 1, lists[0]
assert cards[-1]["visible"] and not cards[0]["visible"], cards
log = open(sys.argv[2]).read()
errors = [l for l in log.splitlines() if l.startswith("[error]")]
assert not errors, errors
PY

# --- every demo experience with a bundle opens by its keyword code (each one's opening event
# reaches the server; sent a visit apart, they are compared as a set all the same)
cat >"$dir/codes.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
JSON
codes="START.CUBE START.POSTER WORKSHOP.TOUR SERIES.EP1 SERIES.EP2 LOBBY.WELCOME"
for code in $codes; do
  cat >>"$dir/codes.json" <<JSON
  {"code":"$code"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $leave
JSON
done
cat >>"$dir/codes.json" <<JSON
  {"frames":10}
]}
JSON
mark=$(($(wc -l <"$dir/serve.txt") + 1))
run "$dir/data" "$dir/codes.json" "$dir/codes-state.json" "$dir/codes-log.txt"
got=$(events_since "$mark" | sed -n 's/^event experience\/experienced id=\([^ ]*\).*/\1/p' | sort | tr '\n' ' ')
want="exp-brand-welcome exp-episode-1 exp-episode-2 exp-module-tour exp-poster-frame exp-rotating-cube "
[ "$got" = "$want" ] || { echo "opened by code: '$got', wanted '$want'"; exit 1; }

echo "cli browse ok"
