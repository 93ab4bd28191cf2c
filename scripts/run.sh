#!/usr/bin/env bash
# Builds the shell and starts it. Arguments go to the program (for example a panel address).
#
# With a display (DISPLAY or WAYLAND_DISPLAY set) the shell simply runs there until its window is
# closed. Without one it runs on a virtual screen (Xvfb, with openbox so that the window is
# maximised as on a desktop), saves a screenshot of the main window after a few seconds
# (ORVIK_RUN_SECONDS, 8 by default), prints the screenshot's path, and stops the shell. Without
# network that screenshot shows the offline page.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVIK_BUILD_DIR:-$root/build}
seconds=${ORVIK_RUN_SECONDS:-8}

"$root/scripts/install-deps.sh" build run test
cmake -S "$root" -B "$build" -G Ninja >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target orvik-starlingkeep
program=$build/src/main/orvik-starlingkeep

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

work=$(mktemp -d /tmp/orvik-run.XXXXXX)
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -TERM -- "-${pids[i]}" 2>/dev/null || kill -TERM "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# A free display number: the first without an X lock file.
display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
setsid Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
xwininfo -root >/dev/null 2>&1 || { echo "run: the virtual screen did not start"; cat "$work/xvfb.log"; exit 1; }
setsid openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# The shell's window title depends on the UI language; either one is looked for.
setsid "$program" "$@" >"$work/shell.out" 2>"$work/shell.err" &
pids+=($!)
shell_pid=$!
sleep "$seconds"
if ! kill -0 "$shell_pid" 2>/dev/null; then
  echo "run: the shell ended early; its standard error:"
  cat "$work/shell.err"
  exit 1
fi

window=$(xwininfo -root -tree | grep -E '"(Starling Keep|نگهبان سار)"' | head -n1 | awk '{print $1}' || true)
shot=${ORVIK_RUN_SCREENSHOT:-$build/run-screenshot.png}
if [ -n "$window" ]; then
  import -window "$window" "$shot"
else
  import -window root "$shot"
fi
echo "screenshot of the main window: $shot"
