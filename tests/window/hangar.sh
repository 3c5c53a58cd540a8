#!/usr/bin/env bash
# The hangar in a real window under Xvfb, driven by real mouse events: buy gold twice, turn the dragons to
# Glacier, unlock it, fight, then leave the fight from its pause menu. The fight's record on standard output
# and the save file show that it all happened. Skips (status 0) where Xvfb cannot start.
set -euo pipefail
test_name="hangar window test"
source "$(dirname "$0")/xvfb.sh"
xvfb_start

game_start --prefight 1 --writable "$work/w" --device-id window-test --seed 7
sleep 1.5
# Window pixels, y down: the layout's design points (480 x 800, y up) flipped.
yes_button() { click 150 340; }
for _ in 1 2; do click 250 762; yes_button; done   # gold: 1000 more each time, up to 3000
click 30 470; click 30 470                         # roll left twice: from Tempest to Glacier (3000 gold)
click 110 76; click 240 340                        # unlock, and the notice's OK
click 362 62 3                                     # fight
xdotool key --window "$window" Escape; sleep 1.5   # the pause menu ...
click 330 340 1.5                                  # ... and its "No" ends the fight
game_wait                                          # the fight's record ends the program
grep -q '"stage":1' "$work/out" || fail "no fight record on standard output"
save=$("$bin" save show --writable "$work/w" --device-id window-test)
echo "$save" | grep -q '^ *\[102,1,"[^"]*",1,1,0,0,' || fail "Glacier is not unlocked and loaded: $save"
echo "hangar window test: passed"
