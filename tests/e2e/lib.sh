# Shared helpers of the end-to-end tests: a private X server, the program under test, its window.
set -euo pipefail

PROGRAM="$1"
WORK="$(mktemp -d)"
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

fail() { echo "FAIL: $*" >&2; exit 1; }

# A display of our own, so tests can run side by side: Xvfb picks a free number itself. Without
# -noreset the server resets whenever its last client leaves, and a program that connects during
# the reset cannot open the display (Qt then aborts before any window).
start_x() {
    local fifo="$WORK/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    local number
    read -r -t 20 number <"$fifo" || fail "no X server"
    export DISPLAY=":$number"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "X server :$number does not answer"
}

cleanup() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts the program with the given arguments and waits for its main window.
start_app() {
    "$PROGRAM" "$@" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    for _ in $(seq 100); do
        WINDOW="$(xdotool search --pid "$APP_PID" --name '^TARNEX' 2>/dev/null | head -n1 || true)"
        [ -n "$WINDOW" ] && break
        sleep 0.1
    done
    [ -n "${WINDOW:-}" ] || { cat "$WORK/app.log" >&2; fail "main window did not appear"; }
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
    sleep 0.5
}

window_title() { xdotool getwindowname "$WINDOW"; }

# Waits until the program has ended; fails after a few seconds.
wait_exit() {
    for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || { APP_PID=; return 0; }; sleep 0.1; done
    fail "program did not end"
}

screenshot() { import -window root "$1"; }
