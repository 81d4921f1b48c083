#!/usr/bin/env bash
# A short libFuzzer run of one target, for ctest:
#   smoke.sh FUZZER ARTIFACTS SECONDS [-flag=value ...] CORPUS_FOLDER...
# The corpus folders are read, never written: new entries go to a scratch folder, given first
# because libFuzzer writes to its first folder. A crashing input is written to ARTIFACTS, to be
# kept as a regression input (tests/fuzz/README.md).
set -euo pipefail
fuzzer="$1"
artifacts="$2"
seconds="$3"
shift 3
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" "$corpus" "$@" \
  2>"$artifacts/last-run.txt" || { tail -40 "$artifacts/last-run.txt" >&2; exit 1; }
grep -E 'Done [0-9]+ runs' "$artifacts/last-run.txt" || true
