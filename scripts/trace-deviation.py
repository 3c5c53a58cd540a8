#!/usr/bin/env python3
"""How far the bullets of two builds drift apart: the 600-frame traces of every shipped pattern.

Usage: scripts/trace-deviation.py BEFORE_SKYJOUST AFTER_SKYJOUST [ASSETS] [PATTERN...]

Each pattern is flown by both programs (seed 1, headless, as the golden traces are); bullets are matched by
frame and serial. For every pattern it prints the largest distance between the two positions of one bullet,
the largest difference of speed and of direction, and whether the two traces hold the same bullets at all
(a bullet only one of them has means the runs went different ways, not just rounding). The last line is the
largest distance over all patterns.
"""
import json
import math
import os
import subprocess
import sys
import tempfile


def trace(program, assets, name, out):
    side = "player" if name.split("_")[0] in ("dragon", "partner", "knight") else "enemy"
    subprocess.run([program, "pattern", name, "--side", side, "--frames", "600", "--seed", "1", "--headless",
                    "--trace", out, "--assets", assets], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    frames = {}
    with open(out) as lines:
        for line in lines:
            frame = json.loads(line)
            frames[frame["frame"]] = {b["id"]: b for b in frame.get("bullets", [])}
    return frames


def angle_gap(a, b):
    d = math.fmod(abs(a - b), 360.0)
    return min(d, 360.0 - d)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    before, after = sys.argv[1], sys.argv[2]
    assets = sys.argv[3] if len(sys.argv) > 3 else "assets"
    names = sys.argv[4:] or sorted(f[:-5] for f in os.listdir(os.path.join(assets, "res/table/bullets"))
                                   if f.endswith(".json"))
    worst = (0.0, "")
    with tempfile.TemporaryDirectory() as work:
        for name in names:
            a = trace(before, assets, name, os.path.join(work, "a.jsonl"))
            b = trace(after, assets, name, os.path.join(work, "b.jsonl"))
            distance = speed = direction = 0.0
            unmatched = 0
            for frame in set(a) | set(b):
                fa, fb = a.get(frame, {}), b.get(frame, {})
                unmatched += len(set(fa) ^ set(fb))
                for serial in set(fa) & set(fb):
                    p, q = fa[serial], fb[serial]
                    if None in (p["x"], p["y"], q["x"], q["y"]):
                        continue
                    distance = max(distance, math.hypot(p["x"] - q["x"], p["y"] - q["y"]))
                    if p["speed"] is not None and q["speed"] is not None:
                        speed = max(speed, abs(p["speed"] - q["speed"]))
                    if p["direction"] is not None and q["direction"] is not None:
                        direction = max(direction, angle_gap(p["direction"], q["direction"]))
            if distance > 0 or speed > 0 or direction > 0 or unmatched:
                print(f"{name}: distance {distance:.6g}, speed {speed:.3g}, direction {direction:.3g} deg"
                      + (f", {unmatched} bullet-frames in one trace only" if unmatched else ""))
            if distance > worst[0]:
                worst = (distance, name)
    print(f"largest distance: {worst[0]:.6g}" + (f" ({worst[1]})" if worst[1] else ""))


if __name__ == "__main__":
    main()
