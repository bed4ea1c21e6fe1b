# Shared helpers of the end-to-end tests: a private X server, the program under test, its window.
set -euo pipefail

PROGRAM="$1"
WORK="$(mktemp -d)"
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

fail() { echo "FAIL: $*" >&2; exit 1; }

# A display of our own, so tests can run side by side.
start_x() {
    local n
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            XVFB_PID=$!
            export DISPLAY=":$n"
            for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
            kill "$XVFB_PID" 2>/dev/null || true
        fi
    done
    fail "no X server"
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
    [ -n "${WINDOW:-}" ] || fail "main window did not appear"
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
