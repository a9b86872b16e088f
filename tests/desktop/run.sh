#!/usr/bin/env bash
# Runs a program on a desktop of its own: an Xvfb server of 1280×1024 (or QUOBEL_SCREEN, such
# as 1024x768x24) with the openbox window manager, a private runtime directory, the help files' folder as working directory. Ends
# what it started, also when the program fails or hangs.
#   run.sh <help folder> <program> [arguments...]
set -u
help_dir="$1"
shift
runtime="$(mktemp -d)"
chmod 700 "$runtime"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor given.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${QUOBEL_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$runtime/xvfb.log" 2>&1 &
pids+=($!)
display=""
for _ in $(seq 1 100); do
    read -r -t 0.1 -u "$fd" display && break
done
[ -n "$display" ] || { echo "desktop: Xvfb did not start"; cat "$runtime/xvfb.log"; exit 1; }
export DISPLAY=":$display"

openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
    || { echo "desktop: openbox did not start"; cat "$runtime/openbox.log"; exit 1; }

export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb
cd "$help_dir" || exit 1
"$@"
