#!/usr/bin/env bash
# The layering check itself: a lower target that includes a header of a higher one fails with a
# line naming the file, and a page that disagrees with the build fails; the sound tree passes.
set -euo pipefail
check="$(dirname "$0")/check_layering.py"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

mkdir -p "$dir/low/include/low" "$dir/low/src" "$dir/high/include/high" "$dir/high/src"
echo '#pragma once' > "$dir/low/include/low/Low.h"
echo '#pragma once' > "$dir/high/include/high/High.h"
printf '#include "high/High.h"\n#include "low/Low.h"\n' > "$dir/high/src/High.cpp"
printf '#include "low/Low.h"\n#include <vector>\n#include "Private.h"\n' > "$dir/low/src/Low.cpp"
echo '#pragma once' > "$dir/low/src/Private.h"
cat > "$dir/table.txt" <<TABLE
low|$dir/low|$dir/low/include|
high|$dir/high|$dir/high/include|low
TABLE
cat > "$dir/page.md" <<'PAGE'
| target | folder | what | uses |
|---|---|---|---|
| `low` | `low/` | the bottom | — |
| `high` | `high/` | the top | `low` |
PAGE
python3 "$check" "$dir/table.txt" "$dir" "$dir/page.md"

# A forbidden include: the lower target reaches up.
printf '#include "high/High.h"\n' >> "$dir/low/src/Low.cpp"
if out=$(python3 "$check" "$dir/table.txt" "$dir"); then
  echo "an include of a higher target passed" >&2
  exit 1
fi
grep -qF 'low/src/Low.cpp: includes "high/High.h" of high, which low does not depend on' <<<"$out"

# A page that names an arrow the build does not have.
sed -i '$d' "$dir/low/src/Low.cpp"
sed -i 's/| `low` | `low\/` | the bottom | — |/| `low` | `low\/` | the bottom | `high` |/' "$dir/page.md"
if out=$(python3 "$check" "$dir/table.txt" "$dir" "$dir/page.md"); then
  echo "a page that disagrees with the build passed" >&2
  exit 1
fi
grep -qF "uses ['high'] on the page, [] in the build" <<<"$out"
