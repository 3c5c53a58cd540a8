#!/usr/bin/env bash
# The fight's HUD in a real window under Xvfb, driven by real mouse events: a click on the pause button
# opens the scripts' pause menu, whose "No" ends the fight. The loss record on standard output shows it.
# Skips (status 0) where Xvfb cannot start.
set -euo pipefail
bin=$(realpath "${1:-build-test/skyjoust}")
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
display=":$((100 + ($$ + 211) % 400))"
cleanup() { kill "${game:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "hud window test: skipped (Xvfb or xdotool is not installed)"; exit 0
fi
Xvfb "$display" -screen 0 480x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 & xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
if ! xdotool getdisplaygeometry > /dev/null 2>&1; then
  echo "hud window test: skipped (Xvfb could not start on $display)"; exit 0
fi

fail() { echo "hud window test: $1"; cat "$work/out" "$work/err" | tail -20; exit 1; }
SDL_AUDIODRIVER=dummy "$bin" --stage 1 --writable "$work/w" --device-id window-test --seed 7 \
  > "$work/out" 2> "$work/err" & game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name skyjoust | head -1) || true
[[ -n "$window" ]] || fail "no window appeared"
sleep 2
# Window pixels, y down: the HUD's design points (480 x 800, y up) flipped.
click() { xdotool mousemove --window "$window" "$1" "$((800 - $2))" click 1; sleep "${3:-0.7}"; }
click 38 722 1.5   # the pause button (56 x 56, 10 from the left, 50 below the top) ...
click 330 340 1.5  # ... and the pause menu's "No" ends the fight
for _ in $(seq 100); do kill -0 "$game" 2> /dev/null || break; sleep 0.2; done
grep -q '"kill":' "$work/out" || fail "no loss record on standard output"
echo "hud window test: passed"
