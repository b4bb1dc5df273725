#!/usr/bin/env bash
# The tavolin-kiosk session as a child's login runs it: cage on its headless backend, as an
# unprivileged user made for the test, the app reaching its main screen inside, and the screen read
# back through grim. Exits 77 (skipped) with the reason where that cannot be done.
# Usage: kiosk_session_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
skip() { echo "IGNORÉ : $*"; exit 77; }
fail() { echo "ÉCHEC : $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "il faut root pour créer le compte d'essai"
for tool in cage grim Xwayland runuser useradd ffmpeg; do
    command -v "$tool" >/dev/null || skip "$tool est introuvable"
done

user="tvk$$"
work=$(mktemp -d)
session_pid=
# The process ids under one (runuser, then cage, then the app and its browser), deepest first.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1"); do
        descendants "$child"
        echo "$child"
    done
}
# Waits up to $1 seconds until no process runs as the test's user; the ids of those left.
users_processes_after() {
    local deadline=$((SECONDS + $1)) left
    while left=$(pgrep -u "$user" 2>/dev/null) && [ $SECONDS -lt $deadline ]; do
        sleep 0.1  # polling interval, not a synchronisation
    done
    echo ${left:-}
}
cleanup() {
    if [ -n "$session_pid" ]; then
        # cage ends its client when it ends; whatever is left is ended by its id.
        kill -TERM $(descendants "$session_pid") "$session_pid" 2>/dev/null || true
        wait "$session_pid" 2>/dev/null || true
    fi
    # The browser's helpers can outlive cage, still writing in the data folder: every process of the
    # test's user has ended before its files go.
    local left
    left=$(users_processes_after 20)
    if [ -n "$left" ]; then
        kill -KILL $left 2>/dev/null || true
        users_processes_after 10 >/dev/null
    fi
    userdel "$user" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
useradd --system --no-create-home --shell /usr/sbin/nologin "$user" || skip "useradd a refusé"
chmod 755 "$work"
mkdir -p "$work/run" "$work/home"
chown "$user" "$work/run" "$work/home"
chmod 700 "$work/run"
runuser -u "$user" -- test -x "$build/src/app/tavolin" || skip "le compte d'essai ne peut pas lire $build"

log="$work/session.log"
runuser -u "$user" -- env -i PATH="$build/src/app:/usr/bin:/bin" HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "$source_dir/packaging/linux/tavolin-kiosk" --data-dir "$work/home/data" \
    --content-server "file://$build/content" >"$log" 2>&1 &
session_pid=$!

deadline=$((SECONDS + 60))
until grep -qF "[App] Scène MainApp construite." "$log"; do
    kill -0 "$session_pid" 2>/dev/null || { cat "$log"; fail "la session s'est arrêtée"; }
    [ $SECONDS -lt $deadline ] || { cat "$log"; fail "l'écran principal n'est pas venu"; }
    sleep 0.1
done
# The app runs inside cage, as the test's user.
uid=$(id -u "$user")
tree=$(for pid in $(descendants "$session_pid"); do ps -o uid=,comm= -p "$pid"; done)
grep -q "^ *$uid cage$" <<<"$tree" || fail "cage ne tourne pas sous le compte d'essai : $tree"
grep -q "^ *$uid tavolin$" <<<"$tree" || fail "tavolin ne tourne pas sous le compte d'essai : $tree"

shot="$work/run/screen.png"
runuser -u "$user" -- env XDG_RUNTIME_DIR="$work/run" WAYLAND_DISPLAY=wayland-0 grim "$shot" ||
    fail "grim n'a pas lu l'écran de cage"
mkdir -p "$build/e2e-shots"
cp "$shot" "$build/e2e-shots/kiosk-session.png"
# The main screen's cream background covers most of the picture when cage shows the app's frames;
# cage's headless output of some wlroots versions shows only a window's first buffer (black).
cream=$(ffmpeg -loglevel error -i "$shot" -f rawvideo -pix_fmt rgb24 - | python3 -c '
import sys
pixels = sys.stdin.buffer.read()
near = lambda a, b: abs(a - b) <= 8
total = len(pixels) // 3
cream = sum(1 for i in range(0, len(pixels), 3 * 7)
            if near(pixels[i], 252) and near(pixels[i + 1], 244) and near(pixels[i + 2], 230))
print(round(100 * cream * 7 / max(total, 1)))')
if [ "$cream" -lt 20 ]; then
    [ "$cream" -eq 0 ] && skip "la sortie sans écran de cage n'a montré que la première image de la fenêtre (écran principal atteint d'après le journal, capture dans $build/e2e-shots/kiosk-session.png)"
    fail "l'écran principal ne se voit pas : $cream % de fond crème"
fi
echo "Session kiosque : écran principal vu par grim ($cream % de fond crème)."
