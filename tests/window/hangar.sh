#!/usr/bin/env bash
# The hangar in a real window under Xvfb, driven by real mouse events: buy gold twice, turn the dragons to
# Glacier, unlock it, fight, then leave the fight from its pause menu. The fight's record on standard output
# and the save file show that it all happened. Skips (status 0) where Xvfb cannot start.
set -euo pipefail
bin=$(realpath "${1:-build-test/skyjoust}")
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
display=":$((100 + $$ % 400))"
cleanup() { kill "${game:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "hangar window test: skipped (Xvfb or xdotool is not installed)"; exit 0
fi
Xvfb "$display" -screen 0 480x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 & xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
if ! xdotool getdisplaygeometry > /dev/null 2>&1; then
  echo "hangar window test: skipped (Xvfb could not start on $display)"; exit 0
fi

fail() { echo "hangar window test: $1"; cat "$work/out" "$work/err" | tail -20; exit 1; }
SDL_AUDIODRIVER=dummy "$bin" --prefight 1 --writable "$work/w" --device-id window-test --seed 7 \
  > "$work/out" 2> "$work/err" & game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name skyjoust | head -1) || true
[[ -n "$window" ]] || fail "no window appeared"
sleep 1.5
# Window pixels, y down: the layout's design points (480 x 800, y up) flipped.
click() { xdotool mousemove --window "$window" "$1" "$((800 - $2))" click 1; sleep "${3:-0.7}"; }
yes_button() { click 150 340; }
for _ in 1 2; do click 250 762; yes_button; done   # gold: 1000 more each time, up to 3000
click 30 470; click 30 470                         # roll left twice: from Tempest to Glacier (3000 gold)
click 110 76; click 240 340                        # unlock, and the notice's OK
click 362 62 3                                     # fight
xdotool key --window "$window" Escape; sleep 1.5   # the pause menu ...
click 330 340 1.5                                  # ... and its "No" ends the fight
# The fight's record ends the program; give it 20 s.
for _ in $(seq 100); do kill -0 "$game" 2> /dev/null || break; sleep 0.2; done
grep -q '"stage":1' "$work/out" || fail "no fight record on standard output"
save=$("$bin" save show --writable "$work/w" --device-id window-test)
echo "$save" | grep -q '^ *\[102,1,"[^"]*",1,1,0,0,' || fail "Glacier is not unlocked and loaded: $save"
echo "hangar window test: passed"
