#!/usr/bin/env bash
# Runs a program on a desktop of its own: an Xvfb server of 1280×1024 (or QUOBEL_SCREEN, such
# as 1024x768x24) with the openbox window manager in the configuration beside this script (no
# user's theme or settings can move the title-bar buttons), a private home and runtime
# directory, the help files' folder as working directory. Ends what it started, also when the
# program fails or hangs. Waits for the server and the window manager as long as a loaded
# machine needs (DESKTOP_START_SECONDS, default 90) and says why when one of them really does
# not come.
#   run.sh <help folder> <program> [arguments...]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
help_dir="$1"
shift
start_seconds="${DESKTOP_START_SECONDS:-90}"
runtime="$(mktemp -d)"
chmod 700 "$runtime"
mkdir -p "$runtime/home"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

# Waits until the command succeeds, while the process whose id is given lives.
wait_until() {
    local what="$1" pid="$2"
    shift 2
    local deadline=$((SECONDS + start_seconds))
    until "$@"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "desktop: $what ended before it was ready"
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "desktop: $what was not ready after $start_seconds s"
            return 1
        fi
        sleep 0.1
    done
}

# Xvfb picks a free display and writes its number to the descriptor given. Two servers that
# start at the same moment may reach for the same number, and one of them gives up: it is
# started again.
display=""
read_display() { read -r -t 0.5 -u "$fd" display && [ -n "$display" ]; }
for attempt in 1 2 3; do
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${QUOBEL_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$runtime/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    wait_until "Xvfb" "$xvfb" read_display && break
    cat "$runtime/xvfb.log"
    [ "$attempt" -lt 3 ] || exit 1
done
export DISPLAY=":$display"

HOME="$runtime/home" openbox --config-file "$here/openbox-rc.xml" --sm-disable >"$runtime/openbox.log" 2>&1 &
openbox=$!
pids+=("$openbox")
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_until "openbox" "$openbox" wm_ready || { cat "$runtime/openbox.log"; exit 1; }

export HOME="$runtime/home"
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb
cd "$help_dir" || exit 1
"$@"
