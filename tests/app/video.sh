#!/usr/bin/env bash
# A short headless run with --video: the stream's header, its frame count and the size of every frame, and
# a full disk reported with a non-zero status.
# Usage: video.sh SKYJOUST WORKDIR
set -u
skyjoust=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
video=$work/run.y4m
"$skyjoust" --headless --frames 6 --video "$video" --video-every 2 --writable "$work/writable" >/dev/null ||
  { echo "FAIL: the run with --video gave status $?"; exit 1; }
header=$(head -n 1 "$video")
want="YUV4MPEG2 W480 H800 F60:2 Ip A1:1 C420jpeg"
[ "$header" = "$want" ] || { echo "FAIL: header '$header', want '$want'"; exit 1; }
# Frames 2, 4 and 6: each "FRAME\n" and 480 x 800 luma plus two 240 x 400 chroma planes.
size=$(stat -c %s "$video")
want=$(( ${#header} + 1 + 3 * (6 + 480 * 800 * 3 / 2) ))
[ "$size" -eq "$want" ] || { echo "FAIL: $size bytes, want $want"; exit 1; }
for k in 0 1 2; do
  record=$(tail -c +$(( ${#header} + 2 + k * (6 + 480 * 800 * 3 / 2) )) "$video" | head -c 5)
  [ "$record" = "FRAME" ] || { echo "FAIL: frame $k starts with '$record'"; exit 1; }
done
if err=$("$skyjoust" --headless --frames 6 --video /dev/full --writable "$work/writable" 2>&1 >/dev/null); then
  echo "FAIL: a video on /dev/full gave status 0"; exit 1
fi
[[ "$err" == *"could not write the video /dev/full"* ]] || { echo "FAIL: /dev/full message: $err"; exit 1; }
echo "video: ok"
