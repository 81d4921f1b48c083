#!/usr/bin/env bash
# Browsing the demo catalogue with the real binary against `velmora serve-demo`: the featured
# channels with their second page, a channel page, an experience opened from its card and left
# again back to the same page; then the same road with the network off from the cached copies,
# where a page never visited shows the offline notice. Every demo experience with a bundle is
# reached three ways: from its card on its channel's page, from a search and by its code.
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
  {"waitFor":{"network":"idle"},"timeout":60},
  {"scroll":{"view":"$home","to":1}},
  {"click":"$home/Content/LoadMore/LoadMoreButton"},
  {"waitFor":{"log":"channels/public?page=2&limit=10"},"timeout":60},
  {"waitFor":{"network":"idle"},"timeout":60},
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

# --- the road of the browse: the home (built from its cache, refreshed with page 1), its
# second page loaded again, a channel page, an experience from its card, left again: the same
# page
page=$canvas/ChannelPageMenu/List
cat >"$dir/page.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"waitFor":{"text":"STARTER KIT"},"timeout":60},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"scroll":{"view":"$home","to":1}},
  {"click":"$home/Content/LoadMore/LoadMoreButton"},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"scroll":{"view":"$home","to":1}},
  {"waitFor":{"text":"WEEKEND PICKS"},"timeout":60},
  {"scroll":{"view":"$home","to":0}},
  {"click":"$home/Content/ChannelCard/SelectButton"},
  {"waitFor":{"menu":"channelPageMenu"},"timeout":60},
  {"waitFor":{"text":"ROTATING CUBE"},"timeout":60},
  {"click":"$page/Content/ExperienceCard/SelectButton"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $leave
  {"waitFor":{"menu":"channelPageMenu"},"timeout":60},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"frames":10}
]}
JSON
mark=$(($(wc -l <"$dir/serve.txt") + 1))
run "$dir/data" "$dir/page.json" "$dir/page-state.json" "$dir/page-log.txt"
page_cards='["Two first experiences: one on the floor, one on a picture.", "Browse Channel",
             "ROTATING CUBE", "POSTER FRAME"]'
check_page() {  # state: the Starter Kit's page with its banner, divider and two cards
  python3 - "$1" "$page_cards" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert (s["scene"], s["menu"]) == ("menu", "channelPageMenu"), (s["scene"], s["menu"])
ui = {e["path"]: e.get("text") for e in s["ui"]}
assert ui.get("MenuCanvas/SafeArea/ChannelPageMenu/TitleText") == "STARTER KIT", ui
lists = [l for l in s["lists"] if l["path"].endswith("ChannelPageMenu/List")]
assert len(lists) == 1, s["lists"]
titles = [c["title"] for c in lists[0]["cards"]]
assert titles == json.loads(sys.argv[2]), titles
# The "ui" list names the cards that show by their titles, in the same order.
shown = [c["title"] for c in lists[0]["cards"] if c["visible"] and "ExperienceCard" in c["path"]]
buttons = [e["text"] for e in s["ui"]
           if "/ChannelPageMenu/List/Content/ExperienceCard" in e["path"]
           and e["path"].endswith("/SelectButton")]
assert shown and buttons == shown, (buttons, shown)
PY
}
check_page "$dir/page-state.json"
# The page was opened twice: once fetched, then on the way back from the cache and refreshed.
got=$(events_since "$mark" | grep -c '^event channel/opened id=ch-starter$' || true)
[ "$got" -eq 3 ] || { echo "channel-opened events: $got, wanted 3"; events_since "$mark"; exit 1; }
events_since "$mark" | grep -q '^event experience/experienced id=exp-rotating-cube$' ||
  { echo "the cube was not opened from its card"; events_since "$mark"; exit 1; }

# --- the same road with the network off, from the cached copies: the home with both pages,
# the channel page, the cached bundle, back to the page; a page never visited has nothing
# to show but the offline notice. (The offline mark comes up over the list once the first
# request has failed: the clicks wait for it.)
cat >"$dir/offline.json" <<JSON
{"steps":[
  {"network":"off"},
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"waitFor":{"text":"STARTER KIT"},"timeout":60},
  {"waitFor":{"text":"Offline"},"timeout":60},
  {"scroll":{"view":"$home","to":1}},
  {"waitFor":{"text":"WEEKEND PICKS"},"timeout":60},
  {"scroll":{"view":"$home","to":0}},
  {"click":"$home/Content/ChannelCard/SelectButton"},
  {"waitFor":{"menu":"channelPageMenu"},"timeout":60},
  {"waitFor":{"text":"ROTATING CUBE"},"timeout":60},
  {"click":"$page/Content/ExperienceCard/SelectButton"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $leave
  {"waitFor":{"menu":"channelPageMenu"},"timeout":60},
  {"waitFor":{"text":"ROTATING CUBE"},"timeout":60},
  {"frames":10}
]}
JSON
mark=$(($(wc -l <"$dir/serve.txt") + 1))
run "$dir/data" "$dir/offline.json" "$dir/offline-state.json" "$dir/offline-log.txt"
check_page "$dir/offline-state.json"
if grep -q "Experience bundle downloaded" "$dir/offline-log.txt"; then
  echo "the bundle was downloaded with the network off"; exit 1
fi
got=$(events_since "$mark" | grep -v '^event app/loggedin$' || true)
[ -z "$got" ] || { echo "events reached the server with the network off: $got"; exit 1; }

cat >"$dir/never.json" <<JSON
{"steps":[
  {"network":"off"},
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"waitFor":{"text":"STARTER KIT"},"timeout":60},
  {"waitFor":{"text":"Offline"},"timeout":60},
  {"scroll":{"view":"$home","to":0.5}},
  {"click":"$home/Content/ChannelCard[6]/SelectButton"},
  {"waitFor":{"menu":"channelPageMenu"},"timeout":60},
  {"waitFor":{"text":"You are offline"},"timeout":60},
  {"frames":10}
]}
JSON
run "$dir/data" "$dir/never.json" "$dir/never-state.json" "$dir/never-log.txt"
python3 - "$dir/never-state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["menu"] == "channelPageMenu", s["menu"]
lists = [l for l in s["lists"] if l["path"].endswith("ChannelPageMenu/List")]
assert all(l["cards"] == [] for l in lists), lists
PY

# --- online again: the channel whose only experience has no bundle shows its banner and
# divider and no card (the home refreshed to its first page: ten channels and the load-more row)
cat >"$dir/drafts.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"waitFor":{"text":"STARTER KIT"},"timeout":60},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"scroll":{"view":"$home","to":0.65}},
  {"click":"$home/Content/ChannelCard[6]/SelectButton"},
  {"waitFor":{"menu":"channelPageMenu"},"timeout":60},
  {"waitFor":{"text":"DRAFTING TABLE"},"timeout":60},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"frames":10}
]}
JSON
run "$dir/data" "$dir/drafts.json" "$dir/drafts-state.json" "$dir/drafts-log.txt"
python3 - "$dir/drafts-state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
lists = [l for l in s["lists"] if l["path"].endswith("ChannelPageMenu/List")]
assert len(lists) == 1, s["lists"]
titles = [c["title"] for c in lists[0]["cards"]]
assert titles[1:] == ["Browse Channel"], titles
assert not any(e.get("text") == "You are offline" for e in s["ui"]), "online: no offline notice"
PY

# --- every demo experience with a bundle opens from its card on its channel's page; after each
# the app comes back to that page, whose back button leads home
back=$canvas/Components/ActiveComponents/PageHeader/BackButton
cat >"$dir/cards.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
JSON
# channel card | the page's cards, each "card:scroll"
while IFS='|' read -r channel cards; do
  cat >>"$dir/cards.json" <<JSON
  {"waitFor":{"network":"idle"},"timeout":60},
  {"scroll":{"view":"$home","to":0.25}},
  {"click":"$home/Content/$channel/SelectButton"},
  {"waitFor":{"menu":"channelPageMenu"},"timeout":60},
JSON
  for card in $cards; do
    cat >>"$dir/cards.json" <<JSON
  {"waitFor":{"network":"idle"},"timeout":60},
  {"scroll":{"view":"$page","to":${card#*:}}},
  {"click":"$page/Content/${card%:*}/SelectButton"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $leave
  {"waitFor":{"menu":"channelPageMenu"},"timeout":60},
JSON
  done
  cat >>"$dir/cards.json" <<JSON
  {"waitFor":{"network":"idle"},"timeout":60},
  {"click":"$back"},
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
JSON
done <<'CHANNELS'
ChannelCard|ExperienceCard:0 ExperienceCard[1]:1
ChannelCard[1]|ExperienceCard:0
ChannelCard[2]|ExperienceCard:0 ExperienceCard[1]:1
ChannelCard[3]|ExperienceCard:0
CHANNELS
cat >>"$dir/cards.json" <<JSON
  {"frames":10}
]}
JSON
mark=$(($(wc -l <"$dir/serve.txt") + 1))
run "$dir/data" "$dir/cards.json" "$dir/cards-state.json" "$dir/cards-log.txt"
got=$(events_since "$mark" | sed -n 's/^event experience\/experienced id=\([^ ]*\).*/\1/p' | sort | tr '\n' ' ')
want="exp-brand-welcome exp-episode-1 exp-episode-2 exp-module-tour exp-poster-frame exp-rotating-cube "
[ "$got" = "$want" ] || { echo "opened from channel pages: '$got', wanted '$want'"; exit 1; }

# --- search: channel cards before experience cards; then every demo experience with a bundle
# opens from its search result
footer=$canvas/Components/ActiveComponents/PublicFooter
search=$canvas/SearchMenu
cat >"$dir/search.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"click":"$footer/SearchButton"},
  {"waitFor":{"menu":"searchMenu"},"timeout":60},
  {"type":{"field":"$search/SearchInput","text":"  cube ","submit":true}},
  {"waitFor":{"text":"CUBE CORNER"},"timeout":60},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"frames":5}
]}
JSON
run "$dir/data" "$dir/search.json" "$dir/search-state.json" "$dir/search-log.txt"
python3 - "$dir/search-state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["menu"] == "searchMenu", s["menu"]
lists = [l for l in s["lists"] if l["path"].endswith("SearchMenu/List")]
assert len(lists) == 1, s["lists"]
titles = [c["title"] for c in lists[0]["cards"]]
assert titles == ["CUBE CORNER", "MOVING PARTS", "ROTATING CUBE", "EPISODE 1: THE CUBE"], titles
assert not any(e["path"].startswith("MenuCanvas/SafeArea/SearchMenu/NoResults") for e in s["ui"])
PY

cat >"$dir/found.json" <<JSON
{"steps":[
JSON
for query in rotating frame "several modules" "episode 1" "episode 2" welcome; do
  cat >>"$dir/found.json" <<JSON
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":60},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"click":"$footer/SearchButton"},
  {"waitFor":{"menu":"searchMenu"},"timeout":60},
  {"type":{"field":"$search/SearchInput","text":"$query","submit":true}},
  {"waitFor":{"network":"idle"},"timeout":60},
  {"click":"$search/List/Content/ExperienceCard/SelectButton"},
  {"waitFor":{"scene":"viewExperience"},"timeout":120},
  $leave
JSON
done
cat >>"$dir/found.json" <<JSON
  {"frames":10}
]}
JSON
mark=$(($(wc -l <"$dir/serve.txt") + 1))
run "$dir/data" "$dir/found.json" "$dir/found-state.json" "$dir/found-log.txt"
got=$(events_since "$mark" | sed -n 's/^event experience\/experienced id=\([^ ]*\).*/\1/p' | sort | tr '\n' ' ')
want="exp-brand-welcome exp-episode-1 exp-episode-2 exp-module-tour exp-poster-frame exp-rotating-cube "
[ "$got" = "$want" ] || { echo "opened from search: '$got', wanted '$want'"; exit 1; }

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
