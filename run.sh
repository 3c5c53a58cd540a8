#!/usr/bin/env bash
# Installs what is missing, builds Release, and runs the main job: the skyjoust program headless on its main
# menu for 300 frames, with a screenshot of the last one (build/main-menu.png).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYJOUST_TESTS=OFF > /dev/null
cmake --build build
./build/skyjoust --headless --seed 1 --frames 300 --screenshot build/main-menu.png --writable build/run-data
echo "screenshot: build/main-menu.png"
