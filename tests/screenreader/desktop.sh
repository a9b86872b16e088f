#!/usr/bin/env bash
# Runs a program on an accessible desktop of its own: an Xvfb server of the given size with
# the openbox window manager (configured from this folder), a private session bus and
# accessibility bus, and, with --orca, the Orca screen reader with speech output off and its
# debug log in $QUOBEL_ORCA_LOG (its process in $QUOBEL_ORCA_PID). Everything gets a private
# HOME and XDG_RUNTIME_DIR; what was started is ended when the program ends, fails or hangs.
#   desktop.sh [--orca] [--screen WxH] <working folder> <program> [arguments...]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
orca=0
screen=1280x1024
while [ $# -gt 0 ]; do
    case "$1" in
        --orca) orca=1; shift ;;
        --screen) screen="$2"; shift 2 ;;
        *) break ;;
    esac
done
work_dir="$1"
shift

runtime="$(mktemp -d)"
chmod 700 "$runtime"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "desktop: $1"
    shift
    for log in "$@"; do [ -f "$log" ] && { echo "--- $log"; tail -n 40 "$log"; }; done
    exit 1
}

# Xvfb picks a free display and writes its number to the descriptor given. Servers of other
# test runs on the machine may take the same number at the same moment; then it tries again.
display=""
for attempt in 1 2 3; do
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${screen}x24" -nolisten tcp -noreset >"$runtime/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 1 300); do
        read -r -t 0.1 -u "$fd" display && break
        kill -0 "$xvfb" 2>/dev/null || break
    done
    [ -n "$display" ] && { pids+=("$xvfb"); break; }
    kill "$xvfb" 2>/dev/null
done
[ -n "$display" ] || fail "Xvfb did not start" "$runtime/xvfb.log"
export DISPLAY=":$display"
export HOME="$runtime/home"
export XDG_RUNTIME_DIR="$runtime"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

openbox --sm-disable --config-file "$here/openbox.xml" >"$runtime/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
    || fail "openbox did not start" "$runtime/openbox.log"

# A session bus of our own, and the accessibility bus that programs find through it.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$runtime/bus" \
    >"$runtime/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
for _ in $(seq 1 300); do [ -S "$runtime/bus" ] && break; sleep 0.1; done
[ -S "$runtime/bus" ] || fail "the session bus did not start" "$runtime/dbus.log"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$runtime/atspi.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 300); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
export GTK_MODULES=gail:atk-bridge

if [ "$orca" = 1 ]; then
    settings="$runtime/orca-settings"
    mkdir -p "$settings"
    cp "$here/orca/orca-customizations.py" "$settings/"
    export QUOBEL_ORCA_LOG="$runtime/orca-debug.log"
    # Orca refuses to start beside another Orca of the same user (another test run's, or the
    # user's own): this one waits its turn, for a while.
    for _ in $(seq 1 600); do pgrep -u "$(id -u)" -x orca >/dev/null || break; sleep 0.2; done
    # German, as a learner here would run it; speech off, every utterance in the log. Never
    # with the option that replaces a running Orca: it would end every other Orca of the user,
    # a real user's screen reader too; the private buses and runtime folder keep this one apart.
    LANGUAGE=de LANG=de_DE.UTF-8 orca -d speech -d braille -u "$settings" \
        --debug-file "$QUOBEL_ORCA_LOG" >"$runtime/orca.log" 2>&1 &
    pids+=($!)
    export QUOBEL_ORCA_PID=$!
    for _ in $(seq 1 600); do
        grep -q "Starting ATSPI registry" "$QUOBEL_ORCA_LOG" 2>/dev/null && break
        sleep 0.1
    done
    grep -q "Starting ATSPI registry" "$QUOBEL_ORCA_LOG" 2>/dev/null || fail "Orca did not start" "$runtime/orca.log" "$QUOBEL_ORCA_LOG"
fi

export QT_QPA_PLATFORM=xcb
cd "$work_dir" || exit 1
"$@"
