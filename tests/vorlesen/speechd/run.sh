#!/usr/bin/env bash
# Runs a program with a speech-dispatcher of its own (speechd.conf beside this file) reached
# through SPEECHD_ADDRESS; its log folder is in QUOBEL_SPEECHD_LOG. A private runtime folder
# and HOME; the server is ended when the program ends, fails or hangs.
#   run.sh <program> [arguments...]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
runtime="$(mktemp -d)"
chmod 700 "$runtime"
server=""
cleanup() {
    if [ -n "$server" ]; then
        # It ignores the first SIGTERM while a message hangs.
        kill "$server" 2>/dev/null
        for _ in $(seq 1 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$server" 2>/dev/null
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

export HOME="$runtime/home"
export XDG_RUNTIME_DIR="$runtime"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME" "$runtime/conf/modules" "$runtime/log"
cp "$here/speechd.conf" "$runtime/conf/"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$runtime/conf/modules/" 2>/dev/null
socket="$runtime/speechd.sock"
export QUOBEL_SPEECHD_LOG="$runtime/log"
speech-dispatcher -s -t 0 -C "$runtime/conf" -S "$socket" -L "$runtime/log" -P "$runtime/speechd.pid" \
    >"$runtime/server.out" 2>&1 &
server=$!
for _ in $(seq 1 300); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || { echo "speechd: the server did not start"; cat "$runtime/server.out"; exit 1; }
export SPEECHD_ADDRESS="unix_socket:$socket"
"$@"
