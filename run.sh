#!/usr/bin/env bash
# Installs what is missing, builds Release, and runs the main job: stage 1 played headless by the autoplay
# driver. The fight's result record is printed as one JSON line; build/fight.png is frame 2400 of it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYJOUST_TESTS=OFF > /dev/null
cmake --build build
rm -rf build/run-data
./build/skyjoust --stage 1 --autoplay --headless --seed 1 --frames 20000 \
  --screenshot build/fight.png --at 2400 --writable build/run-data
echo "screenshot: build/fight.png"
