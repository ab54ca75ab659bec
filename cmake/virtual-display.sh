# Sourced by the scripts that run a window of ours under Wine (tests/manager/run-window-test,
# tools/screenshot-manager). start_virtual_display PREFIX starts a virtual X display of its own
# (1024 x 768, or the size that KORVANEL_SCREEN gives, as 800x600), on
# a free number that Xvfb picks itself (-displayfd), and sets DISPLAY to it; stop_virtual_display
# ends it, whatever became of the programs on it. Wine's server and services take the display from
# whoever starts them, so the server of the Wine prefix PREFIX is ended before the display starts
# and again when it stops.

virtual_display_prefix=""
virtual_display_work=""
virtual_display_xvfb=""

start_virtual_display() {
  virtual_display_prefix="$1"
  virtual_display_work="$(mktemp -d)"
  WINEPREFIX="$virtual_display_prefix" wineserver -k >/dev/null 2>&1 || true
  Xvfb -displayfd 3 -screen 0 "${KORVANEL_SCREEN:-1024x768}x24" -nolisten tcp 3>"$virtual_display_work/display" \
      >"$virtual_display_work/xvfb.log" 2>&1 &
  virtual_display_xvfb=$!
  for _ in $(seq 100); do
    [ -s "$virtual_display_work/display" ] && break
    if ! kill -0 "$virtual_display_xvfb" 2>/dev/null; then
      cat "$virtual_display_work/xvfb.log" >&2
      echo "$(basename "$0"): Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  if [ ! -s "$virtual_display_work/display" ]; then
    echo "$(basename "$0"): Xvfb gave no display number in 10 seconds" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$virtual_display_work/display")"
}

stop_virtual_display() {
  if [ -n "$virtual_display_prefix" ]; then
    WINEPREFIX="$virtual_display_prefix" wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$virtual_display_xvfb" ]; then
    kill "$virtual_display_xvfb" 2>/dev/null || true
    wait "$virtual_display_xvfb" 2>/dev/null || true
  fi
  if [ -n "$virtual_display_work" ]; then
    rm -rf "$virtual_display_work"
  fi
}
