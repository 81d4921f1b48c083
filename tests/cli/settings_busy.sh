#!/usr/bin/env bash
# While another process holds the settings file, `velmora settings` fails with 1 instead of
# reporting a write or a delete it did not make, and never sets the file aside as corrupt.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$velmora" settings --data-root "$dir" set GUID abc
python3 - "$velmora" "$dir" <<'PY'
import sqlite3, subprocess, sys, os
velmora, root = sys.argv[1], sys.argv[2]
path = os.path.join(root, "settings.sqlite")
for begin in ("BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"):
    other = sqlite3.connect(path, isolation_level=None)
    other.execute(begin)
    if begin == "BEGIN EXCLUSIVE":
        other.execute("UPDATE settings SET text_value = 'held' WHERE key = 'GUID'")
    r = subprocess.run([velmora, "settings", "--data-root", root, "set", "Other", "x"],
                       capture_output=True, text=True)
    assert r.returncode == 1, (begin, r.returncode, r.stderr)
    assert "[error]" in r.stderr, r.stderr
    assert not os.path.exists(path + ".corrupt"), begin
    other.execute("ROLLBACK")
    other.close()
# A delete the database refuses is a failed write, not an entry that is not there.
other = sqlite3.connect(path, isolation_level=None)
other.execute("BEGIN IMMEDIATE")
r = subprocess.run([velmora, "settings", "--data-root", root, "delete", "GUID"],
                   capture_output=True, text=True)
assert r.returncode == 1, r.returncode
assert r.stderr == "[error] Stored setting could not be deleted: GUID\n", r.stderr
other.execute("ROLLBACK")
other.close()
PY
[ "$("$velmora" settings --data-root "$dir" get GUID)" = abc ]
if "$velmora" settings --data-root "$dir" get Other 2>/dev/null; then exit 1; fi
echo "cli settings busy ok"
