#!/usr/bin/env bash
# Installs what is missing, builds Release, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYJOUST_TESTS=OFF > /dev/null
cmake --build build
./build/tools/engine-demo
