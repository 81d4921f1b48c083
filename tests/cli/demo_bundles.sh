#!/usr/bin/env bash
# The demo bundles the build packs are the ones the catalogue promises: a surface experience,
# an image-target experience whose slug is the catalogue's target, and one with several module
# kinds; every bundle the catalogue names was built.
set -euo pipefail
velmora="$1"
bundles="$(dirname "$velmora")/../demo"
catalogue="$VELMORA_SOURCE_DIR/demo/catalogue"

python3 - "$velmora" "$bundles" "$catalogue" <<'PY'
import json, os, re, subprocess, sys
velmora, bundles, catalogue = sys.argv[1:]
experiences = {e["id"]: e for e in json.load(open(os.path.join(catalogue, "experiences.json")))}

def inspect(name):
    out = subprocess.run([velmora, "inspect", os.path.join(bundles, name + ".zorv")],
                         capture_output=True, text=True, check=True).stdout
    ar = re.search(r"^  arType: \w+ \((\d)\)$", out, re.M)
    slug = re.search(r'^  imageTargetSlug: "(.*)"$', out, re.M)
    kinds = re.findall(r"^  \d+: (\w+) ", out, re.M)
    return int(ar.group(1)), slug.group(1), kinds

for e in experiences.values():
    if "zorv" in e:
        name = e["zorv"]["url"].rsplit("/", 1)[1]
        assert os.path.isfile(os.path.join(bundles, name)), (e["id"], name)

ar, _, kinds = inspect("rotating-cube")
assert ar == 0, ar
ar, slug, _ = inspect("poster-frame")
assert ar == 1, ar
assert slug == experiences["exp-poster-frame"]["targets"][0]["slug"], slug
ar, _, kinds = inspect("module-tour")
assert ar == 0 and len(set(kinds)) >= 3, kinds
PY
echo "cli demo bundles ok"
