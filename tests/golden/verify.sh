#!/usr/bin/env bash
# Verifies one golden replay frame by frame; when it does not, says how to record the golden runs again.
# Usage: verify.sh SKYJOUST REPLAY
set -u
out=$("$1" --headless --replay "$2" --verify 2>&1)
status=$?
echo "$out" | grep -v '^{'
[ $status -eq 0 ] && exit 0
echo "golden: $(basename "$2") does not verify (status $status); when the content or the fight changed on" \
  "purpose, record the golden runs again with scripts/update-golden.sh and read what it prints"
exit 1
