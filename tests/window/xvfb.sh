# Sourced by the window tests: a private Xvfb display, the game in a real window on it, and clean-up on
# exit. A test sources it with its name, then calls:
#   xvfb_start [WxH]        starts Xvfb (the screen defaults to 480x800) and sets DISPLAY; where Xvfb or
#                           xdotool is missing or cannot start, the test ends here as skipped (status 0)
#   game_start ARGS...      runs "$bin" ARGS... with the dummy audio driver, standard output in $work/out and
#                           standard error in $work/err; sets $game (its pid) and $window (its X window)
#   game_wait [SECONDS]     waits up to SECONDS (default 20) for the game to end
#   fail MESSAGE            ends the test as failed, with the tail of the game's output (and its PNGs kept
#                           in $WINDOW_TEST_SHOTS when that names a folder)
#   click X Y [PAUSE]       a left click at the design point (X, Y) (480 x 800, y up) of an unscaled window
# Variables: $bin (the program, the test's first argument), $work (a folder removed on exit).
test_name=${test_name:?set test_name before sourcing xvfb.sh}
bin=$(realpath "${1:-build-test/skyjoust}")
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
work=$(mktemp -d)
cleanup() {
  if [[ -n "${game:-}" ]]; then kill "$game" 2> /dev/null || true; fi
  if [[ -n "${xvfb:-}" ]]; then kill "$xvfb" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

skip() { echo "$test_name: skipped ($1)"; exit 0; }
fail() {
  echo "$test_name: $1"
  # WINDOW_TEST_SHOTS=DIR keeps the test's pictures for a look.
  if [[ -n "${WINDOW_TEST_SHOTS:-}" ]]; then cp "$work"/*.png "$WINDOW_TEST_SHOTS"/ 2> /dev/null || true; fi
  cat "$work/out" "$work/err" 2> /dev/null | tail -20
  exit 1
}

xvfb_start() {
  command -v Xvfb > /dev/null && command -v xdotool > /dev/null || skip "Xvfb or xdotool is not installed"
  # A display number of this test's own, so tests running side by side do not meet.
  local sum
  sum=$(echo "$test_name" | cksum | cut -d' ' -f1)
  display=":$((100 + ($$ + sum) % 800))"
  Xvfb "$display" -screen 0 "${1:-480x800}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 & xvfb=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry > /dev/null 2>&1 || skip "Xvfb could not start on $display"
}

game_start() {
  SDL_AUDIODRIVER=dummy "$bin" "$@" > "$work/out" 2> "$work/err" & game=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name skyjoust | head -1) || true
  [[ -n "$window" ]] || fail "no window appeared"
}

game_wait() {
  for _ in $(seq $((${1:-20} * 5))); do kill -0 "$game" 2> /dev/null || return 0; sleep 0.2; done
  fail "the game did not end"
}

click() { xdotool mousemove --window "$window" "$1" "$((800 - $2))" click 1; sleep "${3:-0.7}"; }
