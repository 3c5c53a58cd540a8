#!/usr/bin/env bash
# A fight flown with the keyboard in a real window under Xvfb (arrow keys to slide the craft, Space to lift
# the finger for the skill and put it down again, Q for the shield), paused by a lost focus and resumed by a
# click on the pause menu, is recorded, then replayed headless with --verify: the keys reached the fight as
# touches and keys, the focus loss and the menu's answer are in the recording, and the replay agrees frame
# by frame. Skips (status 0) where Xvfb cannot start.
set -euo pipefail
test_name="replay window test"
source "$(dirname "$0")/xvfb.sh"
xvfb_start 480x800

rec=$work/keys.replay
game_start --stage 1 --frames 900 --writable "$work/w" --seed 5 --record "$rec"
sleep 1.5   # the craft flies in (1 s)
keys() { for k in "$@"; do xdotool keydown --window "$window" "$k"; done; }
release() { for k in "$@"; do xdotool keyup --window "$window" "$k"; done; }
keys Left; sleep 0.6; release Left
keys Up Right; sleep 0.4; release Up Right
xdotool key --window "$window" space; sleep 0.5   # the finger lifts: the skill
xdotool key --window "$window" space; sleep 0.3   # and comes down on the craft again
xdotool key --window "$window" q; sleep 0.3
keys Down; sleep 0.3; release Down
# Another window takes the focus: the fight pauses and the scripts' pause menu asks; its "Yes", clicked,
# resumes the fight. That answer comes again from the replayed click, never twice.
xlogo -geometry 100x100+300+0 > /dev/null 2>&1 & other=$!
sleep 0.5
xdotool windowfocus --sync "$(xdotool search --sync --onlyvisible --class xlogo | head -1)"; sleep 0.5
kill "$other"
xdotool windowfocus --sync "$window"; sleep 0.3
click 150 340 0.5
keys Left; sleep 0.3; release Left
game_wait 30
grep -q '^end 900$' "$rec" || fail "the recording did not end at frame 900: $(tail -2 "$rec")"
grep -q '^scripts headless=0 ' "$rec" || fail "the scripts were not told of the window: $(grep '^scripts' "$rec")"
# The keys arrive as the desktop mapping makes them: a finger that slides and lifts, and the shield key.
(( $(grep -c '^touch [0-9]* moved 0 ' "$rec") > 40 )) || fail "too few slides of the keys' finger recorded"
grep -q '^touch [0-9]* ended 0 ' "$rec" || fail "Space did not lift the finger"
(( $(grep -c '^touch [0-9]* began 0 ' "$rec") >= 2 )) || fail "Space did not put the finger down again"
grep -q '^key [0-9]* SHIELD down$' "$rec" || fail "Q did not reach the fight as the shield key"
grep -q '^focus-lost [0-9]*$' "$rec" || fail "the lost focus was not recorded"
grep -q '^answer [0-9]* continue -1 by-input$' "$rec" || fail "the click on Yes was not recorded as its answer"

out=$("$bin" --headless --replay "$rec" --verify 2>&1) || fail "the replay did not verify: $out"
[[ "$out" == *"replay: identical: 900 frames, 900 state hashes agree"* ]] || fail "replay: $out"
echo "$test_name: ok"
