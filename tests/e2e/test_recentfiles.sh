#!/usr/bin/env bash
# The recent-file list across a restart: the document left goes into the File menu and opens by its number.
source "$(dirname "$0")/lib.sh"
mkdir -p "$WORK/Texte"
printf 'erste' >"$WORK/Texte/erste & alte.txt"
printf 'zweite' >"$WORK/Texte/zweite.txt"
start_x

# The first file is left when the second opens, so it enters the list; closing stores the list.
start_app "$WORK/Texte/erste & alte.txt" "$WORK/Texte/zweite.txt"
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $WORK/Texte/zweite.txt" ] && break; sleep 0.1; done
[ "$(window_title)" = "TARNEX  $WORK/Texte/zweite.txt" ] || fail "title is '$(window_title)'"
xdotool key alt+F4
wait_exit
grep -q '"AnzFiles"=dword:00000002' "$XDG_CONFIG_HOME/tarnex/registry.reg" \
    || fail "list not stored: $(cat "$XDG_CONFIG_HOME/tarnex/registry.reg")"

# After the restart the File menu offers the stored entries; "1" opens the newest.
start_app
xdotool key alt+d
sleep 0.5
[ -n "${TARNEX_SCREENSHOT:-}" ] && screenshot "$TARNEX_SCREENSHOT"
xdotool key 1
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $WORK/Texte/zweite.txt" ] && break; sleep 0.1; done
[ "$(window_title)" = "TARNEX  $WORK/Texte/zweite.txt" ] || fail "entry 1 did not open: title '$(window_title)'"

# The opened file left the list, so the file with the "&" in its name moved up to entry 1.
xdotool key alt+d
sleep 0.5
xdotool key 1
for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $WORK/Texte/erste & alte.txt" ] && break; sleep 0.1; done
[ "$(window_title)" = "TARNEX  $WORK/Texte/erste & alte.txt" ] || fail "entry 1 did not open: title '$(window_title)'"
xdotool key alt+F4
wait_exit
echo "ok"
