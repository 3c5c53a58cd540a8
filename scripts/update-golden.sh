#!/usr/bin/env bash
# Records the golden runs again, when the content or the fight changes on purpose: the replays of stages 1-5
# and of the endless mode (5,000 frames), flown by the autoplay pilot from a fresh writable folder with seed
# 1, and the hashes of the 600-frame traces of every shipped pattern. It prints what changed (each fight's
# result line before and after, and the patterns whose traces changed): read it before committing
# tests/golden.
# Usage: scripts/update-golden.sh [SKYJOUST]   (default: build-test/skyjoust, built from this tree)
set -euo pipefail
cd "$(dirname "$0")/.."
skyjoust=${1:-build-test/skyjoust}
golden=tests/golden
[ -x "$skyjoust" ] || { echo "update-golden: build $skyjoust first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=("stage-1 1 20000" "stage-2 2 20000" "stage-3 3 20000" "stage-4 4 20000" "stage-5 5 20000"
      "endless 100 5000")
for run in "${runs[@]}"; do
  read -r name stage frames <<<"$run"
  "$skyjoust" --headless --stage "$stage" --autoplay --seed 1 --frames "$frames" --state-every 300 \
    --writable "$work/writable-$name" --record "$work/$name.replay" >"$work/$name.out" 2>/dev/null
  # The fight's result line, kept in the recording as a comment, is what the diff below shows.
  result=$(grep -m1 '^{' "$work/$name.out" || echo "none: the run ended before the fight did")
  echo "# result $result" >>"$work/$name.replay"
done
tests/golden/patterns.sh hash "$skyjoust" assets >"$work/patterns.txt"

for run in "${runs[@]}"; do
  read -r name _ <<<"$run"
  old=$(grep -s '^# result ' "$golden/$name.replay" || echo "# result (no golden yet)")
  new=$(grep '^# result ' "$work/$name.replay")
  if [ "$old" = "$new" ]; then
    echo "$name: ${new#\# result } (unchanged)"
  else
    echo "$name: ${old#\# result }"
    echo "${name//?/ }  -> ${new#\# result }"
  fi
  if [ -f "$golden/$name.replay" ] && ! cmp -s "$golden/$name.replay" "$work/$name.replay"; then
    first=$(diff <(grep '^hash ' "$golden/$name.replay") <(grep '^hash ' "$work/$name.replay") | grep -m1 '^[<>]' || true)
    echo "${name//?/ }  state hashes differ from: ${first:-no hash line (only the header or the input)}"
  fi
done
if [ -f "$golden/patterns.txt" ]; then
  diff <(sort "$golden/patterns.txt") <(sort "$work/patterns.txt") |
    awk '/^[<>]/ { print "patterns: " ($1 == "<" ? "was " : "now ") $2 }' || true
fi
echo "patterns: $(wc -l <"$work/patterns.txt") traces"
cp "$work"/*.replay "$work/patterns.txt" "$golden/"
echo "update-golden: wrote $golden (commit it with the change that made it)"
