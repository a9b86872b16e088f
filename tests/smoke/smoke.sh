#!/usr/bin/env bash
# Starts the real trainer on a real X server, finds its window by title, closes it as a
# user would and expects the program to end cleanly.
set -u
program="$1"
closer="$2"
"$program" &
pid=$!
"$closer" "Quobel V.1.51 - Wechselgeld" 30
found=$?
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "smoke: the program did not end after its window was closed"
    kill "$pid"
    exit 1
fi
wait "$pid"
status=$?
[ "$found" -eq 0 ] || exit 1
[ "$status" -eq 0 ] || { echo "smoke: the program ended with status $status"; exit 1; }
echo "smoke: started, found and closed"
