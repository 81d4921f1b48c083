#!/usr/bin/env bash
# `velmora demo --fast`: the walk-through of demo/ runs against the embedded backend and exits 0,
# its story tells the road in order (menus, the browse to a channel page, an experience chosen
# there and the way back to the page, the typed code, the download, the viewing scene,
# scanning, placement on the floor, leaving, the link with its return URL) and the events the
# backend received; the log stays off standard error unless asked; each run starts from a fresh
# data root that is removed after, also when interrupted. A broken or failing scenario exits with
# the scenario's status and names the step.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"

# Twice, so a first run that left its settings behind would show in the second (no tutorial).
for run in 1 2; do
  status=0
  "$velmora" demo --fast --log "$dir/log$run.txt" >"$dir/story$run.txt" 2>"$dir/err$run.txt" ||
    status=$?
  [ "$status" -eq 0 ] || { echo "run $run exited $status"; cat "$dir/story$run.txt" "$dir/err$run.txt"; exit 1; }
  [ -z "$(ls -A "$dir/tmp")" ] || { echo "run $run left its data root:"; ls -A "$dir/tmp"; exit 1; }
done

python3 - "$dir" <<'PY'
import re, sys
d = sys.argv[1]
for run in (1, 2):
    story = open(f"{d}/story{run}.txt").read().splitlines()
    err = open(f"{d}/err{run}.txt").read()
    log = open(f"{d}/log{run}.txt").read()
    assert all(re.match(r"^\[ *\d+\.\d s\] ", l) for l in story), story
    texts = [l.split("] ", 1)[1] for l in story]

    # What the app did, in the order it did it.
    road = [
        r"Menu: tutorial$",
        r'Tutorial page 1 of 3: ".+"$',
        r'Tutorial page 3 of 3: ".+"$',
        r"Menu: featured channels$",
        r"Menu: channel page$",
        r'Channel page: "WEEKLY SERIES", 2 experiences$',
        r'Viewing scene: "Episode 1: The Cube"$',
        r"Menu: view$",
        r"Placed on the floor$",
        r"Menu scene$",
        r"Menu: channel page$",
        r'Channel page: "WEEKLY SERIES", 2 experiences$',
        r"Menu: featured channels$",
        r"Menu: code$",
        r'You type the code "cube42"$',
        r"Menu: loading$",
        r"Downloading the experience: 0 % .*\.\.\. 100 %$",
        r'Viewing scene: "Rotating Cube"$',
        r"Menu: view$",
        r'Guidance: "Slowly scan the area until the circle appears"$',
        r"The place button appears$",
        r"Placed on the floor$",
        r"Menu scene$",
        r"Menu: featured channels$",
        r"A link opens the app: http://127\.0\.0\.1:\d+/qr/read/tour99\?return_url=https%3A%2F%2Fshop\.example%2Fthank-you$",
        r'The link leads to the code "tour99"$',
        r"Downloading the experience: 0 % .*100 %$",
        r'Viewing scene: "Module Tour"$',
        r"Menu: view$",
        r"The place button appears$",
        r"Placed on the floor$",
        r"Opened the return URL: https://shop\.example/thank-you$",
        r"Menu scene$",
        r"The walk-through is complete$",
    ]
    at = 0
    for pattern in road:
        while at < len(texts) and not re.match(pattern, texts[at]):
            at += 1
        assert at < len(texts), f"run {run}: no line matching {pattern!r} in order:\n" + "\n".join(story)
        at += 1
    assert texts[-1] == "The walk-through is complete", texts[-1]

    # The events as the backend received them. Each travels on a connection of its own, so two
    # sent a frame apart may arrive either way round: each must arrive, once (the order the app
    # sent them in is checked from its log by the road test).
    events = [t for t in texts if t.startswith("Event sent: ")]
    wanted = [
        "Event sent: experience/experienced (id=exp-episode-1)",
        "Event sent: experience/placed (id=exp-episode-1,",
        "Event sent: experience/closed (id=exp-episode-1,",
        "Event sent: app/code (code=cube42)",
        "Event sent: experience/experienced (id=exp-rotating-cube)",
        "Event sent: experience/placed (id=exp-rotating-cube,",
        "Event sent: experience/closed (id=exp-rotating-cube,",
        "Event sent: app/code (code=tour99)",
        "Event sent: experience/experienced (id=exp-module-tour)",
        "Event sent: experience/placed (id=exp-module-tour,",
        "Event sent: experience/closed (id=exp-module-tour,",
    ]
    for w in wanted:
        got = [e for e in events if e.startswith(w)]
        assert len(got) == 1, f"run {run}: event {w!r} arrived {len(got)} times: {events}"
    # The channel page was built three times: fetched, then back from the experience from its
    # cache and refreshed.
    opened = [e for e in events if e == "Event sent: channel/opened (id=ch-series)"]
    assert len(opened) == 3, f"run {run}: channel-opened events: {events}"

    # The raw log goes to --log only.
    assert "[info] " not in err, err
    assert "[info] Processing code: cube42" in log
PY

# A data root that is named is the user's: it stays.
"$velmora" demo --fast --data-root "$dir/kept" >"$dir/story-kept.txt" 2>&1 ||
  { cat "$dir/story-kept.txt"; exit 1; }
[ -f "$dir/kept/settings.sqlite" ] || { echo "the named data root went"; exit 1; }

# Scenarios that fail: the exit status and the step's message of the scenario, and the data root
# removed all the same.
canvas=MenuCanvas/SafeArea
while IFS='|' read -r name want_status want_message script; do
  printf '%s\n' "$script" >"$dir/$name.json"
  status=0
  "$velmora" demo --fast --script "$dir/$name.json" >"$dir/$name.out" 2>"$dir/$name.err" || status=$?
  [ "$status" -eq "$want_status" ] ||
    { echo "$name: exit $status, wanted $want_status"; cat "$dir/$name.out" "$dir/$name.err"; exit 1; }
  grep -qF -- "$want_message" "$dir/$name.err" ||
    { echo "$name: no \"$want_message\" in:"; cat "$dir/$name.err"; exit 1; }
  [ -z "$(ls -A "$dir/tmp")" ] || { echo "$name left its data root"; exit 1; }
done <<CASES
missing-button|2|step 2: cannot click: there is no object "$canvas/TutorialMenu/NoSuchButton"|{"steps":[{"waitFor":{"menu":"tutorialMenu"},"timeout":20},{"click":"$canvas/TutorialMenu/NoSuchButton"}]}
wait-times-out|3|step 1: waiting for menu "nowhereMenu" timed out|{"steps":[{"waitFor":{"menu":"nowhereMenu"},"timeout":0.5}]}
bad-value|2|step 1: bad value for "frames"|{"steps":[{"frames":-1}]}
not-json|2|not-json.json: not valid JSON|{"steps":[
unknown-step|2|step 1: step "fly" is not supported by this build|{"steps":[{"fly":true}]}
CASES
grep -q "The walk-through stopped (exit status 2)" "$dir/missing-button.out" ||
  { cat "$dir/missing-button.out"; exit 1; }

# Ctrl-C ends a paced run as the app quitting: status 130, and the data root goes all the same.
"$velmora" demo >"$dir/int.out" 2>&1 &
demo=$!
for _ in $(seq 600); do grep -q "Menu: tutorial" "$dir/int.out" && break; sleep 0.05; done
kill -INT "$demo"
status=0; wait "$demo" || status=$?
[ "$status" -eq 130 ] && grep -q "The walk-through was interrupted" "$dir/int.out" ||
  { echo "interrupted demo exited $status"; cat "$dir/int.out"; exit 1; }
[ -z "$(ls -A "$dir/tmp")" ] || { echo "the interrupted demo left its data root"; exit 1; }

status=0
"$velmora" demo --fast --script "$dir/absent.json" >/dev/null 2>"$dir/absent.err" || status=$?
[ "$status" -eq 2 ] && grep -q "cannot read scenario file" "$dir/absent.err" ||
  { echo "absent script: exit $status"; cat "$dir/absent.err"; exit 1; }
echo "cli demo walk-through ok"
