#!/usr/bin/env bash
# The fight's HUD in a real window under Xvfb, driven by real mouse events: a click on the pause button
# opens the scripts' pause menu, whose "No" ends the fight. The loss record on standard output shows it.
# Skips (status 0) where Xvfb cannot start.
set -euo pipefail
test_name="hud window test"
source "$(dirname "$0")/xvfb.sh"
xvfb_start

game_start --stage 1 --writable "$work/w" --device-id window-test --seed 7
sleep 2
# Window pixels, y down: the HUD's design points (480 x 800, y up) flipped.
click 38 722 1.5   # the pause button (56 x 56, 10 from the left, 50 below the top) ...
click 330 340 1.5  # ... and the pause menu's "No" ends the fight
game_wait
grep -q '"kill":' "$work/out" || fail "no loss record on standard output"
echo "hud window test: passed"
