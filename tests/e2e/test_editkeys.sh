#!/usr/bin/env bash
# The real program under X: every row of the edit control's key table (tests/fixtures/editkeys)
# pressed into a file opened from the command line, saved with Ctrl+S and checked byte for byte
# against the text the edit control gave. The format box starts on Unix LF: every line is saved
# with LF.
source "$(dirname "$0")/lib.sh"
ROWS="$TARNEX_SOURCE_DIR/tests/fixtures/editkeys/rows.tsv"
start_x

# The text of a row as saved: its escapes made bytes, CR LF as LF, the last line ended too.
saved_form() {
    printf '%b' "$1" | perl -0777 -pe 's/\r\n/\n/g; $_ .= "\n" if length && !/\n\z/'
}

failures=0
count=0
# Fields are split at a separator that is no blank, so that empty ones stay fields.
while IFS=$'\x1f' read -r name start keys text _ ours oursSelection _; do
    case "$name" in '#'* | '') continue ;; esac
    [ -n "$oursSelection" ] && text="$ours"
    count=$((count + 1))
    FILE="$WORK/Tasten.txt"
    printf '%b' "$start" >"$FILE"
    # An old time stamp, so the save is known by its new one.
    touch -d '2000-01-01' "$FILE"
    saved_form "$text" >"$WORK/expected"
    sequence=()
    for key in $keys; do
        if [[ "$key" == *'*'* ]]; then
            for _ in $(seq "${key#*\*}"); do sequence+=("${key%%\**}"); done
        else
            sequence+=("$key")
        fi
    done
    start_app "$FILE"
    for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $FILE" ] && break; sleep 0.1; done
    xdotool key --delay 40 "${sequence[@]}" ctrl+s
    ok=
    for _ in $(seq 50); do
        [ "$(stat -c %Y "$FILE")" -gt 946771200 ] && break
        sleep 0.1
    done
    cmp -s "$FILE" "$WORK/expected" && ok=1
    if [ -z "$ok" ]; then
        echo "FAIL: $name: saved '$(od -c "$FILE" | head -n3)', expected '$(od -c "$WORK/expected" | head -n3)'" >&2
        failures=$((failures + 1))
    fi
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
done < <(tr '\t' '\037' <"$ROWS")
[ "$count" -gt 40 ] || fail "only $count rows read"
[ "$failures" -eq 0 ] || fail "$failures of $count rows differ"

# Alt held while the mouse drags over three lines makes no block of columns: what is copied and
# pasted at the end is one run of the text.
FILE="$WORK/Block.txt"
printf 'abcd\r\nefgh\r\nijkl' >"$FILE"
touch -d '2000-01-01' "$FILE"
start_app "$FILE"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $FILE" ] && break; sleep 0.1; done
xdotool mousemove --window "$WINDOW" 14 62 keydown alt mousedown 1 mousemove --window "$WINDOW" 30 95 sleep 0.3 \
    mouseup 1 keyup alt
xdotool key --delay 40 ctrl+Insert ctrl+End shift+Insert ctrl+s
for _ in $(seq 50); do [ "$(stat -c %Y "$FILE")" -gt 946771200 ] && break; sleep 0.1; done
original=$'abcd\nefgh\nijkl'
saved="$(cat "$FILE")"
pasted="${saved#"$original"}"
[ "$pasted" != "$saved" ] && [[ "$pasted" == *$'\n'* ]] && [[ "$original" == *"$pasted"* ]] \
    || fail "Alt and the mouse copied '$pasted'"
echo "ok: $count rows"
