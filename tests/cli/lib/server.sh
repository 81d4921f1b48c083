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

# Starts `velmora serve-demo` ($1) on a free port, its output in $2/serve.txt; sets $server (its
# pid) and $base (its address, ending in "/"). The caller's EXIT trap kills $server.
start_demo_server() {
  local velmora="$1" dir="$2"
  "$velmora" serve-demo --port 0 >"$dir/serve.txt" 2>&1 &
  server=$!
  for _ in $(seq 600); do grep -q "listening on" "$dir/serve.txt" 2>/dev/null && break; sleep 0.05; done
  base=$(sed -n 's/^Demo backend listening on \(http:\/\/127\.0\.0\.1:[0-9]*\/\)$/\1/p' "$dir/serve.txt")
  [ -n "$base" ] || { echo "no listening line:"; cat "$dir/serve.txt"; return 1; }
}

# Starts a virtual X display of its own (Xvfb picks a free one) for window runs, its log in
# $1/xvfb.txt; sets $xvfb (its pid) and exports DISPLAY. The caller's EXIT trap kills $xvfb.
# Leak checks are turned off for what runs on it: the window's system libraries (the session
# bus, the X GL driver, unloaded before the check) keep allocations at exit that the check cannot
# tell from the app's; the headless tests check the same app paths for leaks.
start_virtual_display() {
  local dir="$1"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.txt" &
  xvfb=$!
  for _ in $(seq 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start:"; cat "$dir/xvfb.txt"; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}
