#!/usr/bin/env bash
# The real program under X: the network connect dialog takes typed text in its address field at
# once, grows for a message that wraps, and hands the typed address to gio.
source "$(dirname "$0")/lib.sh"
start_x

# A stand-in gio that notes how it was called and succeeds.
BIN="$WORK/bin"
mkdir -p "$BIN"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$WORK/gio.calls" >"$BIN/gio"
chmod +x "$BIN/gio"
printf '#!/bin/sh\nPATH="%s" exec "%s" "$@"\n' "$BIN" "$PROGRAM" >"$WORK/tarnex-with-gio"
chmod +x "$WORK/tarnex-with-gio"
PROGRAM="$WORK/tarnex-with-gio"
start_app

dialog=
xdotool key alt+o
sleep 0.4
xdotool key Down Return
for _ in $(seq 50); do
    dialog="$(xdotool search --onlyvisible --name '^Netzlaufwerk verbinden$' 2>/dev/null | head -n1 || true)"
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || fail "the connect dialog did not show"
sleep 0.5
height() { xdotool getwindowgeometry "$dialog" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p'; }
before="$(height)"

# Not a share's address: the message wraps onto two lines, and the dialog grows to show them.
xdotool type --delay 40 "server/freigabe"
xdotool key Return
for _ in $(seq 50); do [ "$(height)" -gt "$before" ] && break; sleep 0.1; done
[ "$(height)" -gt "$before" ] || fail "the dialog did not grow for the message (height $before)"
[ -n "${TARNEX_SCREENSHOT:-}" ] && screenshot "$TARNEX_SCREENSHOT"
[ ! -e "$WORK/gio.calls" ] || fail "gio was asked about a wrong address"

xdotool key ctrl+a
xdotool type --delay 40 "smb://server/freigabe"
xdotool key Return
for _ in $(seq 50); do [ -s "$WORK/gio.calls" ] && break; sleep 0.1; done
[ "$(cat "$WORK/gio.calls" 2>/dev/null)" = "mount smb://server/freigabe" ] ||
    fail "gio calls: '$(cat "$WORK/gio.calls" 2>/dev/null)'"
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Netzlaufwerk verbinden$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Netzlaufwerk verbinden$' >/dev/null 2>&1 && fail "the dialog stayed open"
echo "ok"
