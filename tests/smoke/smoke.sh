#!/usr/bin/env bash
# Starts the real trainer on a real X server, finds its window by title, closes it as a
# user would and expects the program to end cleanly. With the learning aid built in, it keeps
# the practice where it always has: in the user's data folder (~/.local/share/Quobel), or
# where the aid's settings file of the user (~/.config/Quobel/Lernhilfe.conf) says.
set -u
program="$1"
closer="$2"
aid="${3:-}"

run_once() {
    "$program" &
    local pid=$!
    "$closer" "Quobel V.1.51 - Wechselgeld" 30
    local found=$?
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
    local status=$?
    [ "$found" -eq 0 ] || exit 1
    [ "$status" -eq 0 ] || { echo "smoke: the program ended with status $status"; exit 1; }
}

run_once
echo "smoke: started, found and closed"
[ "$aid" = "lernhilfe" ] || exit 0

data="${XDG_DATA_HOME:-$HOME/.local/share}"
config="${XDG_CONFIG_HOME:-$HOME/.config}"
[ -f "$data/Quobel/uebungen.sqlite" ] || { echo "smoke: no practice in $data/Quobel"; exit 1; }
mkdir -p "$config/Quobel"
printf '[Speicher]\nDatei=%s\n' "$data/Klasse 4b/uebungen.sqlite" > "$config/Quobel/Lernhilfe.conf"
mkdir -p "$data/Klasse 4b"
run_once
[ -f "$data/Klasse 4b/uebungen.sqlite" ] || { echo "smoke: the aid's settings file was not read"; exit 1; }
echo "smoke: the practice kept where the data folder and the aid's settings say"
