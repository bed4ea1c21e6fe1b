#!/usr/bin/env bash
# The real program under X: typing, the line commands and undo by their shortcuts, Ctrl+I as a
# blank, and the result saved with Ctrl+S and checked byte for byte.
source "$(dirname "$0")/lib.sh"
FILE="$WORK/Tippen.txt"
: >"$FILE"
start_x
start_app "$FILE"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $FILE" ] && break; sleep 0.1; done
[ "$(window_title)" = "TARNEX  $FILE" ] || fail "title is '$(window_title)'"

keys() { xdotool key --delay 60 "$@"; sleep 0.2; }
typed() { xdotool type --delay 40 "$1"; sleep 0.2; }

# Saves (the format box starts on Unix LF, so every line ends with LF) and waits for the bytes.
expect_saved() {
    keys ctrl+s
    printf "$1" >"$WORK/expected"
    for _ in $(seq 50); do cmp -s "$FILE" "$WORK/expected" && return 0; sleep 0.1; done
    fail "saved '$(od -c "$FILE" | head -n3)', expected '$(od -c "$WORK/expected" | head -n3)'"
}

typed "eins"; keys Return; typed "zwei"; keys Return; typed "drei"
expect_saved 'eins\nzwei\ndrei\n'

# Ctrl+Y deletes the caret's line; undo cannot bring it back.
keys Up ctrl+y
expect_saved 'eins\ndrei\n'
keys ctrl+z
expect_saved 'eins\ndrei\n'

# Undo takes back the typing; a second undo takes back the undo.
keys ctrl+End; typed "X"
keys ctrl+z
expect_saved 'eins\ndrei\n'
keys ctrl+z
expect_saved 'eins\ndreiX\n'

# Ctrl+R puts a blank in front of the caret's line, Ctrl+L takes it away again.
keys ctrl+Home ctrl+r
expect_saved ' eins\ndreiX\n'
keys ctrl+l
expect_saved 'eins\ndreiX\n'

# Ctrl+K cuts the rest of the line; Ctrl+I types a blank, not a Tab.
keys Down Right Right ctrl+k
expect_saved 'eins\ndr\n'
keys ctrl+i; typed "y"
expect_saved 'eins\ndr y\n'
[ -n "${TARNEX_SCREENSHOT:-}" ] && screenshot "$TARNEX_SCREENSHOT"
echo "ok"
