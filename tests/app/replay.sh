#!/usr/bin/env bash
# A recorded autoplay fight replays identically with --verify; the same recording with one touch moved, or
# over an asset folder where one bullet of the craft's pattern flies faster, names the first divergent frame
# and the object and field that differ; a recording made with other content is refused (status 2) unless
# --force; a damaged recording names its line. A recording keeps the saves its run started from.
# Usage: replay.sh SKYJOUST ASSETS WORKDIR
set -u
skyjoust=$1
assets=$2
work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
replay() { "$skyjoust" --headless --replay "$@" 2>&1; }

rec=$work/fight.replay
"$skyjoust" --headless --stage 1 --autoplay --frames 300 --state-every 1 --record "$rec" \
  --writable "$work/writable" --assets "$assets" >/dev/null 2>&1 || fail "recording gave status $?"
grep -q '^end 300$' "$rec" || fail "the recording has no 'end 300' line"

out=$(replay "$rec" --verify --assets "$assets") || fail "verify of an unchanged replay gave status $?: $out"
[[ "$out" == *"replay: identical: 300 frames, 300 state hashes agree"* ]] || fail "identical: $out"
# A prefix verifies on its own.
out=$(replay "$rec" --verify --frames 120 --assets "$assets") || fail "a 120-frame prefix: $out"
[[ "$out" == *"identical: 120 frames"* ]] || fail "prefix: $out"

# A hash every 10 frames: the replay compares those.
"$skyjoust" --headless --stage 1 --autoplay --frames 100 --hash-every 10 --record "$work/sparse.replay" \
  --writable "$work/writable-sparse" --assets "$assets" >/dev/null 2>&1 || fail "sparse recording: status $?"
out=$(replay "$work/sparse.replay" --verify --assets "$assets") || fail "sparse replay: $out"
[[ "$out" == *"identical: 100 frames, 10 state hashes agree"* ]] || fail "sparse replay: $out"

# A wave played alone replays alone.
"$skyjoust" --headless wave stage1_2 --autoplay --frames 200 --record "$work/wave.replay" \
  --writable "$work/writable-wave" --assets "$assets" >/dev/null 2>&1 || fail "wave recording: status $?"
grep -q '^wave stage1_2$' "$work/wave.replay" || fail "the recording does not name its wave"
out=$(replay "$work/wave.replay" --verify --assets "$assets") || fail "wave replay: $out"
[[ "$out" == *"identical: 200 frames"* ]] || fail "wave replay: $out"

# A run over the saves the first one left starts from them, and so does its replay, which leaves the
# player's own saves as they were.
again=$work/again.replay
"$skyjoust" --headless --stage 1 --autoplay --frames 120 --record "$again" --writable "$work/writable" \
  --assets "$assets" >/dev/null 2>&1 || fail "the second recording gave status $?"
grep -q '^save PlayerUserInfo.json {' "$again" || fail "the saves the run started from are not in the recording"
cp "$work/writable/PlayerUserInfo.json" "$work/before.json"
out=$(replay "$again" --verify --assets "$assets" --writable "$work/writable") || fail "the replay over saves: $out"
[[ "$out" == *"identical: 120 frames"* ]] || fail "the replay over saves: $out"
cmp -s "$work/writable/PlayerUserInfo.json" "$work/before.json" || fail "the replay changed the player's saves"

# One touch of the pilot's moved 10 points: the craft is elsewhere one frame later.
line=$(grep -m1 '^touch 150 moved 0 ' "$rec") || fail "no move at frame 150"
read -r _ _ _ _ x y <<<"$line"
sed "s/^touch 150 moved 0 .*/touch 150 moved 0 $(awk "BEGIN{print $x + 10}") $y/" "$rec" >"$work/moved.replay"
out=$(replay "$work/moved.replay" --verify --assets "$assets")
status=$?
[ $status -eq 1 ] || fail "a moved touch gave status $status: $out"
[[ "$out" == *"replay: diverges at frame 151:"* ]] || fail "moved touch, frame: $out"
[[ "$out" == *"craft 0 x: recorded "* ]] || fail "moved touch, field: $out"

# The craft's first pattern with a faster bullet.
cp -r "$assets" "$work/assets"
pattern=$work/assets/res/table/bullets/dragon_101_1.json
sed -i 's/true, 14.0, 90.0, 0.0/true, 15.5, 90.0, 0.0/' "$pattern"
cmp -s "$pattern" "$assets/res/table/bullets/dragon_101_1.json" && fail "the pattern did not change"
out=$(replay "$rec" --verify --assets "$work/assets")
status=$?
[ $status -eq 2 ] || fail "other content without --force gave status $status: $out"
[[ "$out" == *"was recorded with content "*"not replayed (--force"* ]] || fail "other content: $out"
out=$(replay "$rec" --verify --force --assets "$work/assets")
status=$?
[ $status -eq 1 ] || fail "a changed pattern gave status $status: $out"
[[ "$out" == *"replay: diverges at frame "* ]] || fail "changed pattern, frame: $out"
[[ "$out" =~ bullet\ [0-9]+\ \[side=1\ model=[0-9]+\]\ speed:\ recorded\ 14,\ replayed\ 15.5 ]] ||
  fail "changed pattern, bullet: $out"

# Another version is refused the same way.
sed 's/^version .*/version 0.0.1/' "$rec" >"$work/old.replay"
out=$(replay "$work/old.replay" --verify --assets "$assets")
[ $? -eq 2 ] && [[ "$out" == *"recorded by version 0.0.1"* ]] || fail "other version: $out"

# A damaged line.
sed '12s/.*/touch 3 pressed 0 1 2/' "$rec" >"$work/bad.replay"
out=$(replay "$work/bad.replay" --assets "$assets")
[ $? -eq 1 ] && [[ "$out" == *"bad.replay: line 12: touch wants"* ]] || fail "damaged: $out"
echo "replay: ok"
