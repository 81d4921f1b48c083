#!/usr/bin/env bash
# `velmora demo --fast`: the walk-through of demo/ runs against the embedded backend and exits 0,
# its story tells the road in order (menus, the browse to a channel page, an experience chosen
# there and the way back to the page, the typed code, the download, the viewing scene,
# scanning, placement on the floor, leaving, the link with its return URL) and the events the
# backend received; the log stays off standard error unless asked; each run starts from a fresh
# data root that is removed after, also when interrupted. The pictures of its steps go to
# demo-pictures/ in the current folder (or --pictures), named in the story, and show what each
# step shows. A broken or failing scenario exits with the scenario's status and names the step.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"

# Twice, so a first run that left its settings behind would show in the second (no tutorial).
# The first takes its pictures into the default folder, the second none.
mkdir "$dir/work"
for run in 1 2; do
  status=0
  pictures=()
  [ "$run" -eq 2 ] && pictures=(--no-pictures)
  (cd "$dir/work" && "$velmora" demo --fast "${pictures[@]}" --log "$dir/log$run.txt") \
    >"$dir/story$run.txt" 2>"$dir/err$run.txt" || status=$?
  [ "$status" -eq 0 ] || { echo "run $run exited $status"; cat "$dir/story$run.txt" "$dir/err$run.txt"; exit 1; }
  [ -z "$(ls -A "$dir/tmp")" ] || { echo "run $run left its data root:"; ls -A "$dir/tmp"; exit 1; }
  [ "$run" -eq 1 ] && mv "$dir/work/demo-pictures" "$dir/pictures1"
done
[ ! -e "$dir/work/demo-pictures" ] || { echo "--no-pictures made the pictures folder"; exit 1; }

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
        r"Menu: scan$",
        r"The camera reads a QR code$",
        r'The QR code leads to the code "cube42"$',
        r'Viewing scene: "Rotating Cube"$',
        r"Placed on the floor$",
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

        "Event sent: app/code (code=tour99)",
        "Event sent: experience/experienced (id=exp-module-tour)",
        "Event sent: experience/placed (id=exp-module-tour,",
        "Event sent: experience/closed (id=exp-module-tour,",
    ]
    for w in wanted:
        got = [e for e in events if e.startswith(w)]
        assert len(got) == 1, f"run {run}: event {w!r} arrived {len(got)} times: {events}"
    # The cube opens twice: by the typed code and by the scanned one.
    for w in ["Event sent: app/code (code=cube42)",
              "Event sent: experience/experienced (id=exp-rotating-cube)",
              "Event sent: experience/placed (id=exp-rotating-cube,",
              "Event sent: experience/closed (id=exp-rotating-cube,"]:
        got = [e for e in events if e.startswith(w)]
        assert len(got) == 2, f"run {run}: event {w!r} arrived {len(got)} times: {events}"
    # The channel page was built three times: fetched, then back from the experience from its
    # cache and refreshed.
    opened = [e for e in events if e == "Event sent: channel/opened (id=ch-series)"]
    assert len(opened) == 3, f"run {run}: channel-opened events: {events}"

    # The raw log goes to --log only.
    assert "[info] " not in err, err
    assert "[info] Processing code: cube42" in log

# The pictures: one a step, in the story where they were taken, of the demo's screen size.
import os, struct, zlib

def decode_png(path):
    b = open(path, "rb").read()
    assert b[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    i, idat = 8, b""
    while i < len(b):
        n, = struct.unpack(">I", b[i:i + 4])
        t, data = b[i + 4:i + 8], b[i + 8:i + 8 + n]
        i += 12 + n
        if t == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", data[:10])
        elif t == b"IDAT":
            idat += data
    assert depth == 8 and ctype == 6, f"{path}: not 8-bit RGBA"
    raw = zlib.decompress(idat)
    stride = 4 * w
    assert len(raw) == h * (1 + stride), f"{path}: wrong data size"
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (1 + stride)], bytearray(raw[y * (1 + stride) + 1:(y + 1) * (1 + stride)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            up = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + up) & 255
            elif f == 3: line[x] = (line[x] + (a + up) // 2) & 255
            elif f == 4:
                p = a + up - c
                pa, pb, pc = abs(p - a), abs(p - up), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else up if pb <= pc else c)) & 255
            else: assert f == 0, f"{path}: filter {f}"
        rows.append(bytes(line))
        prev = line
    return w, h, rows

def pixels(rows, step=4):
    # Every `step`-th pixel of every `step`-th row, as (r, g, b).
    return [tuple(r[x:x + 3]) for r in rows[::step] for x in range(0, len(r), 4 * step)]

def differing(a, b):
    # The share of sampled pixels whose colour differs by more than 24 in a channel.
    pa, pb = pixels(a), pixels(b)
    return sum(1 for u, v in zip(pa, pb) if max(abs(x - y) for x, y in zip(u, v)) > 24) / len(pa)

story = open(f"{d}/story1.txt").read().splitlines()
shown = [l.split("] Picture: ", 1)[1] for l in story if "] Picture: " in l]
names = ["01-tutorial", "02-featured-channels", "03-channel-page", "04-code", "05-loading", "06-scanning",
         "07-placement-marker", "08-placed", "09-back-in-the-menu", "10-tour-placed", "11-scan",
         "12-scan-code", "13-scanned-placed"]
folder = os.path.realpath(f"{d}/work/demo-pictures")
assert shown == [f"{folder}/{n}.png" for n in names], shown
assert sorted(os.listdir(f"{d}/pictures1")) == [f"{n}.png" for n in names], os.listdir(f"{d}/pictures1")
# Each is told after the step before it and before the one after it.
texts = [l.split("] ", 1)[1] for l in story]
order = ["Tutorial page 1 of 3", "Picture: ", "Tutorial page 3 of 3", "Menu: featured channels",
         "Picture: ", "Menu: code", "Picture: ", "Menu: loading", "Picture: ", "Menu: view",
         "Picture: ", "The place button appears", "Picture: ", "Placed on the floor", "Picture: ",
         "Menu scene", "Picture: ", "A link opens the app", "Placed on the floor", "Picture: ",
         "Menu: scan", "Picture: ", "The QR code leads to", "Placed on the floor", "Picture: "]
at = 0
for want in order:
    while at < len(texts) and not texts[at].startswith(want):
        at += 1
    assert at < len(texts), f"no {want!r} in order:\n" + "\n".join(story)
    at += 1
assert not any("Picture: " in l for l in open(f"{d}/story2.txt")), "--no-pictures took pictures"

pictures = {}
for n in names:
    w, h, rows = decode_png(f"{d}/pictures1/{n}.png")
    assert (w, h) == (540, 960), f"{n}: {w}x{h}"
    pictures[n] = rows
    # A drawn screen, not one clear colour.
    colours = set(pixels(rows))
    assert len(colours) > 40, f"{n}: {len(colours)} colours"
# Steps that look different must: the menus against the AR view, the view before and after
# placing, the two experiences.
for a, b, share in [("01-tutorial", "08-placed", 0.5), ("02-featured-channels", "04-code", 0.15),
                    ("01-tutorial", "02-featured-channels", 0.3), ("02-featured-channels", "03-channel-page", 0.15),
                    ("06-scanning", "07-placement-marker", 0.3),
                    ("07-placement-marker", "08-placed", 0.05), ("08-placed", "10-tour-placed", 0.05),
                    ("11-scan", "12-scan-code", 0.1)]:
    got = differing(pictures[a], pictures[b])
    assert got > share, f"{a} and {b} differ in only {got:.3%} of the pixels"
PY

# A folder that is named holds the pictures (made when missing); one that cannot be made fails
# before the app runs.
printf '%s\n' '{"steps":[{"waitFor":{"menu":"tutorialMenu"},"timeout":20},{"screenshot":"{pictures}/t.png"}]}' \
  >"$dir/one-shot.json"
"$velmora" demo --fast --pictures "$dir/named/deeper" --screen 180x320 --script "$dir/one-shot.json" \
  >"$dir/named.out" 2>&1 || { cat "$dir/named.out"; exit 1; }
grep -qF "] Picture: $dir/named/deeper/t.png" "$dir/named.out" ||
  { echo "the named folder's picture is not told:"; cat "$dir/named.out"; exit 1; }
python3 - "$dir/named/deeper/t.png" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
assert b[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
assert struct.unpack(">II", b[16:24]) == (180, 320), struct.unpack(">II", b[16:24])
PY
touch "$dir/a-file"
status=0
"$velmora" demo --fast --pictures "$dir/a-file/sub" --script "$dir/one-shot.json" \
  >"$dir/bad-folder.out" 2>"$dir/bad-folder.err" || status=$?
[ "$status" -eq 1 ] && grep -qF "cannot make the pictures folder $dir/a-file/sub" "$dir/bad-folder.err" ||
  { echo "a folder that cannot be made: exit $status"; cat "$dir/bad-folder.out" "$dir/bad-folder.err"; exit 1; }

# The app quitting before the last step cuts the walk-through short, and the story says so.
printf '%s\n' '{"steps":[{"waitFor":{"menu":"tutorialMenu"},"timeout":20},{"quit":true},{"frames":5}]}' \
  >"$dir/quits.json"
"$velmora" demo --fast --no-pictures --script "$dir/quits.json" >"$dir/quits.out" 2>&1 ||
  { cat "$dir/quits.out"; exit 1; }
[ "$(tail -n1 "$dir/quits.out" | sed 's/^\[[ 0-9.]* s\] //')" = "The walk-through was cut short: the app quit" ] ||
  { echo "a quit before the end:"; cat "$dir/quits.out"; exit 1; }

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

# Options that name no folder or screen fail before the backend starts.
while IFS='|' read -r option value message; do
  status=0
  "$velmora" demo --fast "$option" "$value" >"$dir/bad-option.out" 2>&1 || status=$?
  [ "$status" -eq 2 ] && grep -qF -- "$message" "$dir/bad-option.out" ||
    { echo "$option '$value': exit $status"; cat "$dir/bad-option.out"; exit 1; }
done <<CASES
--pictures||--pictures wants a folder
--screen|0x5|--screen wants WxH with both positive
CASES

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
