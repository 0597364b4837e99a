#!/usr/bin/env bash
# The native editor on a real X display (an Xvfb of this test's own):
#   on_display.sh show ZELKOHOST ARTIFACTS   `show` opens a window whose pixels are editor-image's,
#                                            and ends when the window goes
#   on_display.sh script ZELKOHOST SCRIPT    a script played through the X server prints the
#                                            headless session's events
#   on_display.sh none ZELKOHOST             without a display, or with ZELKO_HEADLESS=1, show
#                                            says so and fails
#   on_display.sh run PROGRAM [ARGS...]      runs a test program on the display
set -euo pipefail
mode=$1
zelkohost=${2:-}
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
work=$(mktemp -d)
xvfb=""
finish() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "on_display: $*" >&2
  exit 1
}

# Waits (up to 60 s, for a loaded machine) until the command succeeds.
await() {
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  return 1
}

start_display() {
  # A free display number, chosen by the server itself; it keeps running between clients.
  exec 3<> "$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  await test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}

case "$mode" in
  none)
    for env in "DISPLAY=" "ZELKO_HEADLESS=1"; do
      if env $env "$zelkohost" show > "$work/out" 2>&1; then fail "show ran with $env"; fi
      grep -q "needs a display" "$work/out" || fail "show with $env said: $(cat "$work/out")"
    done
    ;;
  show)
    artifacts=$3
    start_display
    for ppi in 96 192; do
      expected="$artifacts/display_expected_$ppi.png"
      shown="$artifacts/display_shown_$ppi.png"
      ZELKO_HEADLESS=1 "$zelkohost" editor-image "$expected" --ppi $ppi
      "$zelkohost" show --ppi $ppi > "$work/show.out" 2> "$work/show.err" &
      show=$!
      await xdotool search --name '^Zelko Filter$' > "$work/window" || fail "no window: $(cat "$work/show.err")"
      window=$(head -n1 "$work/window")
      same() {
        import -window "$window" "$shown" 2> /dev/null &&
          [ "$(compare -metric AE "$expected" "$shown" null: 2>&1)" = 0 ]
      }
      await same || fail "the window does not show editor-image's pixels at $ppi PPI (see $artifacts/display_*.png)"
      # The window goes (as when its manager destroys it): show ends, and cleanly.
      xdotool windowclose "$window"
      await sh -c "! kill -0 $show 2> /dev/null" || fail "show did not end when its window went"
      wait "$show" || fail "show failed: $(cat "$work/show.err")"
      if grep -E "Sanitizer|runtime error" "$work/show.err"; then fail "sanitizer report"; fi
    done
    ;;
  script)
    script=$3
    ZELKO_HEADLESS=1 "$zelkohost" editor --script "$script" --check > "$work/headless.out"
    start_display
    "$zelkohost" editor --display --script "$script" --check > "$work/display.out" 2> "$work/display.err" ||
      fail "the session on the display failed: $(cat "$work/display.err")"
    if grep -E "Sanitizer|runtime error" "$work/display.err"; then fail "sanitizer report"; fi
    diff "$work/headless.out" "$work/display.out" || fail "the events on the display differ from headless"
    grep -q '"event":"check","open_windows":0,"gauges_match":\[true\]' "$work/display.out" ||
      fail "the check after the session failed"
    ;;
  run)
    shift
    start_display
    "$@"
    ;;
  *) fail "unknown mode $mode" ;;
esac
