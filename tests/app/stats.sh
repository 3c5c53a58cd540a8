#!/usr/bin/env bash
# A short autoplayed fight with --stats: one well-formed JSON line per frame, numbered from 1, whose counters
# see the fight (draw calls, enemies, both sides' bullets); the run plays as one without stats; a file that
# cannot be made or written gives a message and a non-zero status.
# Usage: stats.sh SKYJOUST WORKDIR
set -u
skyjoust=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
frames=400
run() { "$skyjoust" --headless --stage 1 --autoplay --seed 1 --writable "$work/w" "$@"; }

run --frames $frames --stats "$work/stats.jsonl" >"$work/with.txt" || { echo "FAIL: the run with --stats gave status $?"; exit 1; }
run --frames $frames >"$work/without.txt" || { echo "FAIL: the run without --stats gave status $?"; exit 1; }
cmp -s "$work/with.txt" "$work/without.txt" || { echo "FAIL: --stats changed what the run printed"; exit 1; }

line_re='^\{"frame":([0-9]+),"ms":[0-9]+\.[0-9]{3},"enemyBullets":([0-9]+),"playerBullets":([0-9]+),"enemies":([0-9]+),"drawCalls":([0-9]+)\}$'
n=0 seen_enemy_bullets=0 seen_player_bullets=0 seen_enemies=0 seen_draws=0
while IFS= read -r line; do
  n=$((n + 1))
  [[ "$line" =~ $line_re ]] || { echo "FAIL: line $n is not a stats record: $line"; exit 1; }
  [ "${BASH_REMATCH[1]}" -eq "$n" ] || { echo "FAIL: line $n has frame ${BASH_REMATCH[1]}"; exit 1; }
  [ "${BASH_REMATCH[2]}" -gt 0 ] && seen_enemy_bullets=1
  [ "${BASH_REMATCH[3]}" -gt 0 ] && seen_player_bullets=1
  [ "${BASH_REMATCH[4]}" -gt 0 ] && seen_enemies=1
  [ "${BASH_REMATCH[5]}" -gt 0 ] && seen_draws=1
done <"$work/stats.jsonl"
[ "$n" -eq $frames ] || { echo "FAIL: $n lines for $frames frames"; exit 1; }
[ $seen_enemy_bullets$seen_player_bullets$seen_enemies$seen_draws = 1111 ] ||
  { echo "FAIL: counters never above 0 (enemy bullets, player bullets, enemies, draw calls): $seen_enemy_bullets $seen_player_bullets $seen_enemies $seen_draws"; exit 1; }

for bad in /dev/full "$work/no/such/folder/stats.jsonl"; do
  if err=$(run --frames 5 --stats "$bad" 2>&1 >/dev/null); then
    echo "FAIL: --stats $bad gave status 0"; exit 1
  fi
  [[ "$err" == *"stats file $bad"* ]] || { echo "FAIL: --stats $bad message: $err"; exit 1; }
done
echo "stats: ok"
