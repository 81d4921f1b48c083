#!/usr/bin/env bash
# A short libFuzzer run of the bundle loader from the seeds and the kept regression inputs. New
# corpus entries go to a scratch folder; a crashing input is written to $3 to be kept as a
# regression file in tests/fuzz/bundle/regressions/.
set -euo pipefail
fuzzer="$1"
here="$2"
artifacts="$3"
seconds="${4:-5}"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$artifacts/" "$corpus" "$here/seeds" "$here/regressions" \
  2>"$artifacts/last-run.txt" || { tail -40 "$artifacts/last-run.txt" >&2; exit 1; }
grep -E 'Done [0-9]+ runs' "$artifacts/last-run.txt" || true
