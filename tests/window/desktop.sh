#!/usr/bin/env bash
# The desktop game in a real window under Xvfb, driven by real X events: the menu and its settings panel,
# Stage 1, a drag of the craft with the mouse and a slide with the arrow keys, Escape to the pause menu and
# back, a lost focus that pauses again, the pause menu's "No" to the loss record, a resized window, and a
# clean quit. Window dumps (xwd) show what the player sees at each step. Skips (status 0) where Xvfb cannot
# start.
set -euo pipefail
test_name="desktop window test"
source "$(dirname "$0")/xvfb.sh"
probe=$(realpath "${2:-build-test/tools/skyjoust-xwd}")
xvfb_start 1024x800

# The mean colour of window pixels X,Y,W,H (y down) in a fresh dump; shot NAME also keeps a PNG to look at.
shot() { xwd -silent -id "$window" -out "$work/$1.xwd"; "$probe" "$work/$1.xwd" --png "$work/$1.png" "${@:2}"; }
# Near a colour: every channel within 40.
near() { read -r r g b <<< "$1"; (( (r - $2) ** 2 < 1600 && (g - $3) ** 2 < 1600 && (b - $4) ** 2 < 1600 )); }
bright() { read -r r g b <<< "$1"; echo $((r + g + b)); }

game_start --writable "$work/w" --device-id window-test --seed 7
sleep 1.5
# The menu: its sky, and Stage 1's orange button 280 below the top.
colours=$(shot menu 0,0,40,40 170,270,140,16)
near "$(sed -n 1p <<< "$colours")" 23 33 69 || fail "no menu sky: $colours"
near "$(sed -n 2p <<< "$colours")" 214 107 46 || fail "no Stage 1 button: $colours"

# The settings panel: the music one step down, then back to the menu.
click 240 68 1
near "$(shot settings 60,40,360,30)" 242 237 219 || fail "no settings panel"
click 210 640 0.5; click 240 90 0.7
grep -q '"music_volume": 90' "$work/w/settings.json" || fail "the music volume was not kept: $(cat "$work/w/settings.json")"

click 240 520 2.5   # Stage 1; the craft flies in to (240, 200) in 1 s
# The fight: the button has gone, the craft shines where it came to rest, and the HUD shows its light
# pause button at the top left and the orange clear button above the shield button at the bottom left.
colours=$(shot fight 170,270,140,16 220,580,40,40 70,580,40,40 26,66,24,24 40,625,30,30)
near "$(sed -n 1p <<< "$colours")" 214 107 46 && fail "still on the menu: $colours"
craft=$(bright "$(sed -n 2p <<< "$colours")"); empty=$(bright "$(sed -n 3p <<< "$colours")")
(( craft > empty + 60 )) || fail "no craft at (240, 200): $colours"
(( $(bright "$(sed -n 4p <<< "$colours")") > 450 )) || fail "no pause button: $colours"
read -r r g b <<< "$(sed -n 5p <<< "$colours")"
(( r > 150 && r > b + 60 )) || fail "no clear button: $colours"

# A drag of 150 to the left, in steps, as a hand does it; then the keys slide it back right.
xdotool mousemove --window "$window" 300 400 mousedown 1
for x in 270 240 210 180 150; do xdotool mousemove --window "$window" "$x" 400; sleep 0.05; done
xdotool mouseup 1; sleep 0.3
colours=$(shot dragged 220,580,40,40 70,580,40,40)
(( $(bright "$(sed -n 2p <<< "$colours")") > $(bright "$(sed -n 1p <<< "$colours")") + 60 )) ||
  fail "the drag did not move the craft: $colours"
# The finger slides 5 points a frame while the key is down: a hold of 0.4 s brings the craft most of the way,
# then short taps until it is back at 240 (a loaded machine runs fewer frames in the same real time).
slid() { colours=$(shot slid 70,580,40,40 220,580,40,40)
         (( $(bright "$(sed -n 2p <<< "$colours")") > $(bright "$(sed -n 1p <<< "$colours")") + 60 )); }
xdotool keydown --window "$window" Right; sleep 0.4; xdotool keyup --window "$window" Right; sleep 0.2
for tap in $(seq 12); do
  slid && break
  xdotool keydown --window "$window" Right; sleep 0.1; xdotool keyup --window "$window" Right; sleep 0.2
done
slid || fail "the arrow key did not move the craft: $colours"

# Escape: the pause menu, a light panel over the darkened fight; "Yes" resumes.
xdotool key --window "$window" Escape; sleep 1
colours=$(shot paused 60,292,360,30 0,0,40,40)
near "$(sed -n 1p <<< "$colours")" 242 237 219 || fail "no pause menu after Escape: $colours"
click 150 340 1
near "$(shot resumed 60,292,360,30)" 242 237 219 && fail "the pause menu stayed after Yes"

# Another window takes the focus: the fight pauses again.
xlogo -geometry 100x100+900+0 > /dev/null 2>&1 & other=$!
sleep 0.5
xdotool windowfocus --sync "$(xdotool search --sync --onlyvisible --class xlogo | head -1)"; sleep 1
near "$(shot unfocused 60,292,360,30)" 242 237 219 || fail "losing the focus did not pause the fight"
kill "$other"
xdotool windowfocus --sync "$window"; sleep 0.5

click 330 340 1.5   # "No": the loss record, and the menu again
grep -q '"stage":1' "$work/out" && grep -q '"kill":' "$work/out" || fail "no loss record on standard output"

# A wider window: the scene keeps its shape between black bars.
xdotool windowsize --sync "$window" 720 800; sleep 0.7
# 720 x 800 shows the 480 x 800 scene at its own size, 120 from the left.
colours=$(shot wide 0,0,100,800 620,0,100,800 140,0,40,40 290,270,140,16)
near "$(sed -n 1p <<< "$colours")" 0 0 0 && near "$(sed -n 2p <<< "$colours")" 0 0 0 || fail "no bars: $colours"
near "$(sed -n 3p <<< "$colours")" 23 33 69 && near "$(sed -n 4p <<< "$colours")" 214 107 46 ||
  fail "no menu in the letterbox: $colours"

# Closing (the quit request SDL turns a termination signal into, as the window's close button does).
kill -TERM "$game"
game_wait 10
wait "$game" || fail "the game did not quit cleanly (status $?)"
[[ -s "$work/w/settings.json" ]] || fail "no settings file in the writable folder"
echo "desktop window test: passed"
