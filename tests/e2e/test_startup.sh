#!/usr/bin/env bash
# The real program under X: window title and icon, typing into the edit area, Alt+F4 and the close question.
source "$(dirname "$0")/lib.sh"
start_x
# The test's X server outlives its clients: one that resets when the last client leaves refuses a
# program connecting at that moment. A root window property left by a client that has gone shows
# that no reset came between.
xprop -root -f _TARNEX_PROBE 8s -set _TARNEX_PROBE da
xprop -root _TARNEX_PROBE 2>/dev/null | grep -q '"da"' || fail "the X server resets when its last client leaves"
start_app
[ "$(window_title)" = "TARNEX  noname" ] || fail "title is '$(window_title)'"

# The window carries the program's icon for the window list and the task bar, in its small sizes.
icon="$(xprop -id "$WINDOW" _NET_WM_ICON)"
for size in 16 32 48; do
    grep -q "Icon ($size x $size)" <<<"$icon" || fail "no icon of $size pixels: $(head -c 200 <<<"$icon")"
done
# The first row of the 16-pixel one, as drawn: one clear pixel, nine of the outline, six clear.
outline=4282400832  # opaque #404040
row="0$(printf ', %s' $outline $outline $outline $outline $outline $outline $outline $outline $outline 0 0 0 0 0 0)"
[[ "$(xprop -id "$WINDOW" -notype 32c _NET_WM_ICON)" == "_NET_WM_ICON = 16, 16, $row,"* ]] ||
    fail "the icon is not the program's"

xdotool type --delay 30 "Hallo Welt"
sleep 0.3
[ -n "${TARNEX_SCREENSHOT:-}" ] && screenshot "$TARNEX_SCREENSHOT"

# The typed text made the document modified, so Alt+F4 asks; Esc answers "Abbrechen".
xdotool key alt+F4
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Bestätigung$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --name '^Bestätigung$' >/dev/null 2>&1 || fail "no close question after typing"
xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Bestätigung$' >/dev/null 2>&1 || break; sleep 0.1; done
sleep 0.3
kill -0 "$APP_PID" 2>/dev/null || fail "Abbrechen ended the program"

# "&Nein" discards the text and ends the program.
xdotool windowfocus --sync "$WINDOW"
xdotool key alt+F4
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Bestätigung$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool key alt+n
wait_exit
echo "ok"
