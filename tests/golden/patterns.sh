#!/usr/bin/env bash
# The 600-frame traces (seed 1) of every shipped pattern, one "NAME SHA-256" line each; the patterns of the
# dragons, wing-men and riders play as the player's side.
#   patterns.sh hash SKYJOUST ASSETS          prints the lines
#   patterns.sh check SKYJOUST ASSETS GOLDEN  compares them with GOLDEN and names each pattern whose trace
#                                             changed, that is new or that is gone (status 1)
set -uo pipefail
mode=$1
skyjoust=$2
assets=$3

hashes() {
  local file name side sum
  for file in "$assets"/res/table/bullets/*.json; do
    name=$(basename "$file" .json)
    side=enemy
    case $name in dragon_* | partner_* | knight_*) side=player ;; esac
    sum=$("$skyjoust" pattern "$name" --side $side --frames 600 --seed 1 --headless --assets "$assets" \
      --trace /dev/stdout 2>/dev/null | sha256sum) || { echo "$name: the trace failed" >&2; return 1; }
    echo "$name ${sum%% *}"
  done
}

case $mode in
hash) hashes ;;
check)
  golden=$4
  now=$(hashes) || exit 1
  if changes=$(diff <(sort "$golden") <(sort <<<"$now")); then
    echo "patterns: $(wc -l <<<"$now") traces as recorded"
    exit 0
  fi
  echo "patterns: traces differ from $golden (re-record with scripts/update-golden.sh when on purpose):"
  join -a1 -a2 -e gone -o 0,1.2,2.2 <(sort "$golden") <(sort <<<"$now") |
    awk '$2 != $3 { print "  " $1 ": " ($2 == "gone" ? "new" : $3 == "gone" ? "gone" : "changed") }'
  exit 1
  ;;
*) echo "usage: patterns.sh hash|check SKYJOUST ASSETS [GOLDEN]" >&2; exit 2 ;;
esac
