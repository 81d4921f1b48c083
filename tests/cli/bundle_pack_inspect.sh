#!/usr/bin/env bash
# velmora pack then velmora inspect round-trips the sample bundle; broken folders fail with a
# message naming the problem and leave no output file.
set -euo pipefail
velmora="$1"
src="${VELMORA_SOURCE_DIR:?}/demo/experiences/rotating-cube"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$velmora" pack "$src" -o "$dir/cube.zorv" >/dev/null
"$velmora" inspect "$dir/cube.zorv" >"$dir/inspect.txt"
grep -qx '  arType: SLAM (0)' "$dir/inspect.txt"
grep -qx '  version: "0.1"' "$dir/inspect.txt"
grep -qx '  navigationGuidanceTarget: "Cube"' "$dir/inspect.txt"
grep -q '^  trackableSettings: .*"distanceWarnMessage":"Get closer to the trackable"' "$dir/inspect.txt"
grep -qx 'modules (2):' "$dir/inspect.txt"
grep -q '^  0: RotatorModule {"targetName":"Cube",.*"yRotationSpeed":45.0' "$dir/inspect.txt"
grep -q '^  1: InputOutputModule .*"TouchObjectInputSubModule".*"ToggleEnabledOutputSubmodule"' \
  "$dir/inspect.txt"

# The bundle the build packed reads the same.
built="$(dirname "$velmora")/../demo/rotating-cube.zorv"
if [ -f "$built" ]; then
  "$velmora" inspect "$built" | sed 1d >"$dir/built.txt"
  sed 1d "$dir/inspect.txt" | diff - "$dir/built.txt"
fi

# Each broken copy fails (status 1) naming the problem, and writes nothing.
expect_failure() {
  local name="$1" pattern="$2"
  if "$velmora" pack "$dir/$name" -o "$dir/$name.zorv" 2>"$dir/$name.err"; then
    echo "pack of $name should have failed" >&2
    exit 1
  fi
  grep -q -- "$pattern" "$dir/$name.err" || { cat "$dir/$name.err" >&2; exit 1; }
  [ ! -e "$dir/$name.zorv" ] && [ ! -e "$dir/$name.zorv.partial" ]
}

cp -r "$src" "$dir/missing"
rm "$dir/missing/textures/checker.png"
expect_failure missing 'assets\[2\].path: file "textures/checker.png" does not exist'

cp -r "$src" "$dir/unknown"
sed -i 's/"RotatorModule"/"SpinnerModule"/' "$dir/unknown/data.json"
expect_failure unknown 'Data (data.json): modules\[0\]: unknown "\$type" "SpinnerModule"'

cp -r "$src" "$dir/dangling"
sed -i 's/"probeAnchor": {"\$ref": "cube"}/"probeAnchor": {"$ref": "nowhere"}/' "$dir/dangling/anchor.json"
expect_failure dangling 'AnchorForAR (anchor.json): .*"\$ref" "nowhere" names no object'

cp -r "$src" "$dir/danglingdata"
python3 - "$dir/danglingdata/data.json" <<'PY'
import json, sys
p = sys.argv[1]
d = json.load(open(p))
d["modules"][1]["inputOutputSets"].append({"input": {"$ref": 99}, "output": None})
json.dump(d, open(p, "w"))
PY
expect_failure danglingdata '"\$ref" 99 does not resolve'

cp -r "$src" "$dir/nodata"
python3 - "$dir/nodata/manifest.json" <<'PY'
import json, sys
p = sys.argv[1]
m = json.load(open(p))
m["assets"] = [a for a in m["assets"] if a["name"] != "Data"]
json.dump(m, open(p, "w"))
PY
expect_failure nodata 'no asset "Data" of type "ExperienceInfo"'

# Inspecting something that is not a bundle fails cleanly.
echo "not a zip" >"$dir/fake.zorv"
if "$velmora" inspect "$dir/fake.zorv" 2>"$dir/fake.err"; then exit 1; fi
grep -q 'not a readable ZIP archive' "$dir/fake.err"
