#!/usr/bin/env bash
# The real program as a user who may not write the settings: an XDG_CONFIG_HOME he may not write,
# a file in the place of the tarnex/ folder, a tarnex/ folder he may not write (empty, or holding a
# hive he may write). Each time a file given on the command line opens, Alt+F4 ends the program,
# no message box comes up and nothing in the settings folder changes.
source "$(dirname "$0")/lib.sh"
start_x

# Root may write anything: the program then runs as another user. The folders are arranged by
# their mode, so the same arrangement holds for a normal user running the test.
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$WORK"
    cat >"$WORK/als-nobody" <<EOF2
#!/bin/sh
exec setpriv --reuid=65534 --regid=65534 --clear-groups '$PROGRAM' "\$@"
EOF2
    chmod 755 "$WORK/als-nobody"
    PROGRAM="$WORK/als-nobody"
fi
printf 'Hallo\n' >"$WORK/Brief.txt"
chmod 644 "$WORK/Brief.txt"

no_error_box() { ! xdotool search --onlyvisible --name '^Tarnex$' >/dev/null 2>&1; }
listing() { (cd "$1" && find . -printf '%p %y %m %s\n' | sort; cat tarnex/registry.reg 2>/dev/null || true); }

mkdir -m 555 "$WORK/home-readonly"
mkdir -m 777 "$WORK/home-file"
printf 'kein Ordner' >"$WORK/home-file/tarnex"
mkdir -m 777 "$WORK/home-folder-readonly"
mkdir -m 555 "$WORK/home-folder-readonly/tarnex"
mkdir -m 777 "$WORK/home-hive-in-readonly-folder"
mkdir "$WORK/home-hive-in-readonly-folder/tarnex"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KESTRAN\\TARNEX]\n"AnzFiles"=dword:00000000\n\n' \
    >"$WORK/home-hive-in-readonly-folder/tarnex/registry.reg"
chmod 666 "$WORK/home-hive-in-readonly-folder/tarnex/registry.reg"
chmod 555 "$WORK/home-hive-in-readonly-folder/tarnex"

for home in home-readonly home-file home-folder-readonly home-hive-in-readonly-folder; do
    export XDG_CONFIG_HOME="$WORK/$home"
    export HOME="$WORK/$home"
    before="$(listing "$XDG_CONFIG_HOME")"
    start_app "$WORK/Brief.txt"
    for _ in $(seq 50); do [ "$(window_title)" = "TARNEX  $WORK/Brief.txt" ] && break; sleep 0.1; done
    [ "$(window_title)" = "TARNEX  $WORK/Brief.txt" ] || fail "$home: the file did not open: title '$(window_title)'"
    no_error_box || fail "$home: a message box came up at the start"
    [ -n "${TARNEX_SCREENSHOT:-}" ] && screenshot "${TARNEX_SCREENSHOT%.png}-$home.png"
    xdotool key alt+F4
    wait_exit
    [ "$(listing "$XDG_CONFIG_HOME")" = "$before" ] || fail "$home: the settings folder changed"
done
echo "ok"
