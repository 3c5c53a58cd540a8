#!/usr/bin/env bash
# Installs what is missing, builds, runs every test; then the same under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYJOUST_BENCH=OFF > /dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$jobs"
# The shipped data must load exactly as the core reads it: any fault fails the run.
./build-test/tools/skyjoust-lint assets
# The hangar in a real window, driven by real mouse events (skips where Xvfb cannot start).
./tests/window/hangar.sh build-test/skyjoust
# The fight's HUD in a real window: its pause button under a real mouse click.
./tests/window/hud.sh build-test/skyjoust
# The desktop game in a real window: menu, fight, mouse and keys, pause, focus, letterbox, quit (xwd dumps).
./tests/window/desktop.sh build-test/skyjoust build-test/tools/skyjoust-xwd
# A fight flown with the keyboard in a real window, recorded, then replayed headless and verified.
./tests/window/replay.sh build-test/skyjoust
# The designer's tools in a real window: the time keys frame by frame, R, and a broken wave file's banner.
./tests/window/designer.sh build-test/skyjoust build-test/tools/skyjoust-xwd
# A window drawn by SDL's software renderer (no GPU) shows the offscreen picture, letterboxed too.
./tests/window/software.sh build-test/skyjoust

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKYJOUST_SANITIZE=ON -DSKYJOUST_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" > /dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
