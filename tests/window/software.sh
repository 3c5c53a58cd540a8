#!/usr/bin/env bash
# A window drawn by SDL's software renderer (as on a machine without a GPU) under Xvfb shows what the
# headless offscreen picture shows, pixel for pixel: frame 180 of a fight, in a window of its own size and
# in a wider one that letterboxes it. Skips (status 0) where Xvfb cannot start.
set -euo pipefail
test_name="software window test"
source "$(dirname "$0")/xvfb.sh"
xvfb_start 600x800

fight=(--stage 2 --autoplay --seed 3 --frames 181 --at 180 --device-id window-test)
SDL_AUDIODRIVER=dummy "$bin" --headless "${fight[@]}" --writable "$work/h" --screenshot "$work/headless.png" \
  > "$work/out" 2> "$work/err" || fail "the headless run failed"
for size in 480x800 600x800; do
  SDL_RENDER_DRIVER=software game_start "${fight[@]}" --window "$size" --writable "$work/w$size" \
    --screenshot "$work/window-$size.png"
  game_wait 60
  [[ -f "$work/window-$size.png" ]] || fail "no screenshot of the $size window"
  cmp -s "$work/headless.png" "$work/window-$size.png" || fail "the $size window shows another picture than offscreen"
done
echo "software window test: passed"
