#!/usr/bin/env bash
# The designer's tools in a real window under Xvfb, on `skyjoust wave` with its trace (one line a frame):
# P holds the frame clock, the period key runs exactly one frame, R plays the wave again from its start, and
# a wave file saved broken shows its lint line in the banner (and on standard error) while the last good
# version plays on. Skips (status 0) where Xvfb cannot start.
set -euo pipefail
test_name="designer window test"
source "$(dirname "$0")/xvfb.sh"
probe=$(realpath "${2:-build-test/tools/skyjoust-xwd}")
xvfb_start
cp -r assets "$work/assets"
wave="$work/assets/res/table/wave/stage1_1.json"
trace="$work/trace.jsonl"

shot() { xwd -silent -id "$window" -out "$work/$1.xwd"; "$probe" "$work/$1.xwd" --png "$work/$1.png" "${@:2}"; }
lines() { wc -l < "$trace"; }
key() { xdotool key --window "$window" "$1"; sleep "${2:-0.6}"; }
# Waits up to 15 s for the last line of the trace to match.
last_is() {
  for _ in $(seq 75); do [[ "$(tail -1 "$trace")" =~ $1 ]] && return 0; sleep 0.2; done
  return 1
}

game_start wave stage1_1 --assets "$work/assets" --writable "$work/w" --trace "$trace" --seed 3
last_is '"monster"' || fail "no enemy in the trace"

key p
held=$(lines); sleep 0.8
[[ $(lines) -eq $held ]] || fail "P did not hold the frames ($held, then $(lines))"
key period
[[ $(lines) -eq $((held + 1)) ]] || fail "the period key ran $(($(lines) - held)) frames, not 1"
key period; key period
[[ $(lines) -eq $((held + 3)) ]] || fail "three presses ran $(($(lines) - held)) frames, not 3"

# R: the fight starts again, and its first frame (stepped to) has no enemy yet.
key r; key period
[[ "$(tail -1 "$trace")" == *'"enemies":[]'* ]] || fail "R did not start the wave again: $(tail -c 200 "$trace")"

# Saved broken: the banner and standard error say why, the last good version plays on (and again after R).
echo '{"planes": [' > "$wave"
key p 1.5
grep -q 'res/table/wave/stage1_1.json: (root): not JSON' "$work/err" || fail "no lint line on standard error"
read -r r g b <<< "$(shot broken 0,0,480,5)"
(( r > g + 60 && r > b + 60 )) || fail "no red banner at the top: $r $g $b"
key r
last_is '"monster"' || fail "the last good wave did not play after R"
kill -0 "$game" || fail "the game ended"
# Asked to end, it ends cleanly (and takes its shelf of last good versions with it).
kill "$game"; game_wait 10
echo "$test_name: passed"
