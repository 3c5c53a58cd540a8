#!/usr/bin/env bash
# The program's answers to command lines it cannot carry out: each case names the exit status it must give
# and a piece of the message it must print on standard error.
# Usage: command-line.sh SKYJOUST WORKDIR
set -u
skyjoust=$1
work=$2
rm -rf "$work" && mkdir -p "$work/scripts" && echo 'return 1' >"$work/scripts/a.lua"
fails=0 passes=0

# expect STATUS MESSAGE -- COMMAND...   (standard output to /dev/null unless the command redirects it)
expect() {
  local want=$1 message=$2
  shift 3
  local err status
  err=$("$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne "$want" ] || [[ "$err" != *"$message"* ]]; then
    echo "FAIL: $* -> status $status (want $want), stderr: ${err:0:300}"
    fails=$((fails + 1))
  else
    passes=$((passes + 1))
  fi
}
run() { "$skyjoust" --headless --writable "$work/w" "$@"; }

for stage in 0 6 99 101 -1; do
  expect 2 "--stage $stage" -- run --stage "$stage" --autoplay --frames 10
done
expect 2 "--frames" -- run --frames -5
expect 2 "--from-wave 9: stage 1 has no such wave; its waves: 1 (stage1_1)" -- run --stage 1 --from-wave 9 --frames 10
expect 2 "--from-wave needs the stage" -- run --from-wave 2 --frames 10
expect 2 "--from-wave: the endless mode" -- run --stage 100 --from-wave 1 --frames 10
expect 0 "" -- run --stage 1 --from-wave stage1_boss --autoplay --frames 100
# The fight the launch opens starts at the wave: from the boss, no other wave starts (all four have by frame 600).
run --stage 1 --from-wave stage1_boss --autoplay --frames 600 --record "$work/from.rec" --state-every 600 >/dev/null 2>&1
if grep -q '^state 600 fight .* waves=1 ' "$work/from.rec"; then passes=$((passes + 1)); else
  echo "FAIL: --from-wave stage1_boss: $(grep '^state 600 fight' "$work/from.rec")"; fails=$((fails + 1)); fi
expect 2 "--at 20 is past the last frame (10)" -- run --frames 10 --screenshot "$work/a.png" --at 20
expect 2 "--at" -- run --frames 10 --screenshot "$work/a.png" --at 0
expect 2 "--at 700 is past the last frame (600)" -- run pattern boss_hydra --screenshot "$work/a.png" --at 700
expect 1 "could not write the screenshot /dev/full" -- run --frames 2 --screenshot /dev/full
expect 1 "cannot write /dev/full" -- run pattern boss_hydra --frames 5 --trace /dev/full
expect 1 "cannot write /dev/full" -- run wave stage1_1 --frames 5 --trace /dev/full
expect 1 "no wave res/table/wave/nosuch.json" -- run wave nosuch --frames 5
# A copy outside the asset folder is not the wave the fight would read.
echo '{}' >"$work/stage1_1.json"
expect 1 "no wave res/table/wave/stage1_1.json in the asset folder" -- run wave "$work/stage1_1.json" --frames 5
expect 2 "--stage 6" -- run wave stage1_1 --stage 6 --frames 5
expect 1 "cannot write /dev/full" -- "$skyjoust" pack-scripts "$work/scripts" /dev/full
[ -c /dev/full ] || { echo "FAIL: /dev/full is no longer a device"; fails=$((fails + 1)); }
# Scripts that cannot be read (a wrong key) never answer the fight's pause: headless, the run ends.
expect 3 "which cannot come" -- run --stage 1 --autoplay --frames 100000 --script-key wrongkey
full() { "$@" >/dev/full; }
expect 1 "cannot write to standard output" -- full "$skyjoust" pack-scripts "$work/scripts" "$work/SCRIPTS"
expect 1 "cannot write to standard output" -- full run --stage 1 --autoplay --frames 20000

rm -rf "$work"
echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
