# Sourced by the command-line tests: starts the recording server (recording_server.py) with the
# answers in $1/answers.py, its request log at $1/requests.jsonl; sets $server (its pid) and
# $port. The caller's EXIT trap kills $server.
start_recording_server() {
  local dir="$1"
  python3 "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/recording_server.py" "$dir/answers.py" \
    "$dir/requests.jsonl" "$dir/port" &
  server=$!
  for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
  [ -s "$dir/port" ] || { echo "the recording server did not start"; return 1; }
  port=$(cat "$dir/port")
}
