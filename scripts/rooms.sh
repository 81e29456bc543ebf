#!/usr/bin/env bash
# The include graph between the rooms of the system: for each room, the rooms its sources
# include from, with the number of #include lines. Exits 1, naming them, when two rooms
# include each other, directly or through others.
#   scripts/rooms.sh
set -euo pipefail
cd "$(dirname "$0")/.."
rooms="resources platform state import3ds model options view inspect scene picture export batch app tools samples"

edges=$(for room in $rooms; do
  find "$room" -name '*.cpp' -o -name '*.h' | sort | xargs grep -ho '^#include "[a-z0-9_]*/' |
    sed 's/^#include "//; s#/$##' | grep -vx "$room" | sort | uniq -c |
    awk -v room="$room" '{ print room, $2, $1 }'
done)

printf '%-10s %s\n' room "includes from (lines)"
for room in $rooms; do
  printf '%-10s %s\n' "$room" "$(awk -v room="$room" '$1 == room { printf "%s (%s) ", $2, $3 }' <<< "$edges")"
done

# A room reaches itself through the edges: a cycle.
cycles=$(awk '
  { to[$1] = to[$1] " " $2 }
  END {
    for (start in to) {
      delete seen; n = split(to[start], queue, " "); head = 1
      while (head <= n) {
        room = queue[head++]
        if (room == start) { print start; break }
        if (room in seen) continue
        seen[room] = 1
        m = split(to[room], next_rooms, " ")
        for (i = 1; i <= m; i++) queue[++n] = next_rooms[i]
      }
    }
  }' <<< "$edges" | sort)
if [ -n "$cycles" ]; then
  echo "rooms that include themselves through others: $(echo $cycles)" >&2
  exit 1
fi
echo "no two rooms include each other"
