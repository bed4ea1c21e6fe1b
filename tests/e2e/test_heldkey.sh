#!/usr/bin/env bash
# The real program under X with the server's key repeat: holding Down moves the caret line after
# line, but the line display of the status bar changes only when the key is let go.
source "$(dirname "$0")/lib.sh"
FILE="$WORK/Lang.txt"
for i in $(seq 300); do echo "Zeile $i"; done >"$FILE"
start_x
xset r on
start_app "$FILE"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $FILE" ] && break; sleep 0.1; done

# The status bar's first panel, the line display, at the window's lower left corner.
line_panel() { import -window "$WINDOW" -gravity SouthWest -crop 120x22+0+0 +repage "$WORK/$1.png"; }
same() { [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1)" = 0 ]; }

xdotool key Down
sleep 0.5
line_panel before
xdotool keydown Down
sleep 2
line_panel held
xdotool keyup Down
sleep 0.5
line_panel released
same before held || fail "the line display changed while the key was held"
same before released && fail "the line display did not change when the key was let go"

# The key did repeat while held: the caret went far down.
xdotool type --delay 40 "X"
sleep 0.2
xdotool key ctrl+s
for _ in $(seq 50); do grep -q '^XZeile' "$FILE" && break; sleep 0.1; done
line="$(grep -n '^XZeile' "$FILE" | cut -d: -f1)"
[ -n "$line" ] || fail "the typed X was not saved"
[ "$line" -gt 10 ] || fail "the held key did not repeat: the caret went to line $line only"
echo "ok"
