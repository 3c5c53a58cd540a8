#!/usr/bin/env bash
# Installs what is missing, builds Release, and runs the main job: stage 1 flown headless by the autoplay
# pilot and recorded; its result record is printed; then the first 10 seconds of the recording are played
# back and drawn offscreen into build/fight.y4m (600 frames) and build/fight.png (the last of them).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYJOUST_TESTS=OFF > /dev/null
cmake --build build
rm -rf build/run-data
record=$(./build/skyjoust --stage 1 --autoplay --headless --seed 1 --frames 20000 --writable build/run-data \
  --record build/fight.replay)
echo "$record"
# The record is one JSON line of numbers: say what it holds.
field() { sed -n "s/.*\"$1\":\(-\{0,1\}[0-9][0-9]*\).*/\1/p" <<<"$record"; }
outcome=$([ "$(field result)" = 1 ] && echo "won" || echo "lost")
echo "stage 1 $outcome: $(field gold) gold and $(field point) points earned, $(field livesLost) lives lost" \
  "($(grep -c '^hash ' build/fight.replay) frames recorded in build/fight.replay)"
./build/skyjoust --replay build/fight.replay --frames 600 --headless --video build/fight.y4m \
  --screenshot build/fight.png
echo "video: build/fight.y4m (10 s, 480x800; to MP4: ffmpeg -i build/fight.y4m -c:v libx264 -pix_fmt yuv420p build/fight.mp4)"
echo "screenshot: build/fight.png"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play in a window: ./build/skyjoust    (the recorded fight: ./build/skyjoust --replay build/fight.replay)"
fi
