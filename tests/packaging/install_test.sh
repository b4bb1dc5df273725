#!/usr/bin/env bash
# The app installed as a system installs it: into a DESTDIR with the /usr prefix, its desktop entry,
# session entry and AppStream metainfo validated, the installed binary run headless from there to
# the main screen with the bundled content; then the Debian package built once and read back.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "ÉCHEC : $*" >&2; exit 1; }

# Polls until the file holds the text, for at most the given seconds.
wait_for_text() {
    local file=$1 text=$2 deadline=$((SECONDS + $3))
    until grep -qF -- "$text" "$file" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || return 1
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.1
    done
}

root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" || fail "cmake --install"
usr="$root/usr"
for file in bin/tavolin bin/tavolin-content bin/tavolin-kiosk \
            share/applications/app.tavolin.Tavolin.desktop share/wayland-sessions/tavolin-kiosk.desktop \
            share/metainfo/app.tavolin.Tavolin.metainfo.xml share/man/man1/tavolin.1 \
            share/tavolin/assets/BaseContent.json share/tavolin/content/TavolinContent/BaseContent.json \
            share/icons/hicolor/48x48/apps/app.tavolin.Tavolin.png \
            share/icons/hicolor/256x256/apps/app.tavolin.Tavolin.png; do
    [ -e "$usr/$file" ] || fail "$file n'est pas installé"
done
# Each icon is a PNG of its folder's size (width and height from the IHDR chunk).
for icon in "$usr"/share/icons/hicolor/*/apps/app.tavolin.Tavolin.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "${width}x${height}" = "$size" ] || fail "icône $size : ${width}x${height}"
done

desktop-file-validate "$usr/share/applications/app.tavolin.Tavolin.desktop" \
    "$usr/share/wayland-sessions/tavolin-kiosk.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/app.tavolin.Tavolin.metainfo.xml" || fail "appstreamcli"
man -l "$usr/share/man/man1/tavolin.1" >/dev/null 2>&1 || [ ! -x /usr/bin/man ] || fail "page de manuel illisible"

version=$("$usr/bin/tavolin" --version)
[[ "$version" =~ ^tavolin\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version : $version"

# The installed binary alone: a home of its own, no --assets, the bundled content as its server.
home="$work/home"
mkdir -p "$home"
log="$work/app.log"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    SDL_VIDEODRIVER=dummy "$usr/bin/tavolin" --headless --verbose \
    --content-server "file://$usr/share/tavolin/content" >"$log" 2>&1 &
app_pid=$!
wait_for_text "$log" "[App] Scène MainApp construite." 60 || { cat "$log"; fail "l'écran principal n'est pas venu"; }
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || { cat "$log"; fail "l'app installée finit avec $status"; }
grep -qF "[App] Données en lecture seule : $usr/share/tavolin/assets" "$log" || { cat "$log"; fail "assets"; }
grep -qF "  10/10" "$log" || { cat "$log"; fail "le contenu fourni n'a pas été lu"; }
[ -f "$home/data/tavolin/Channels/Images/cocomelon.png" ] || fail "images du contenu fourni absentes"

# The Debian package, built once here.
cpack --config "$build/CPackConfig.cmake" -B "$work/deb" -G DEB >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/tavolin_*.deb)
info=$(dpkg-deb --info "$deb")
depends=$(dpkg-deb --field "$deb" Depends)
for package in chromium xvfb fontconfig fonts-dejavu-core libsdl2-2.0-0 libsdl2-ttf-2.0-0 libcurl4 \
               libsqlite3-0 libssl3 libutf8proc2 libpng16-16 libxcb-composite0; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends sans $package : $depends"
done
[ "$(dpkg-deb --field "$deb" Package)" = tavolin ] || fail "nom du paquet : $info"
[ "$(dpkg-deb --field "$deb" Version)" = "${version#tavolin }" ] || fail "version du paquet : $info"
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for file in ./usr/bin/tavolin ./usr/bin/tavolin-content ./usr/bin/tavolin-kiosk \
            ./usr/share/applications/app.tavolin.Tavolin.desktop \
            ./usr/share/wayland-sessions/tavolin-kiosk.desktop \
            ./usr/share/metainfo/app.tavolin.Tavolin.metainfo.xml ./usr/share/man/man1/tavolin.1 \
            ./usr/share/icons/hicolor/128x128/apps/app.tavolin.Tavolin.png \
            ./usr/share/tavolin/assets/AppVersion.txt \
            ./usr/share/tavolin/content/TavolinContent/BaseContent.json; do
    grep -qxF "$file" <<<"$contents" || fail "le paquet n'a pas $file"
done
echo "Installation, lancement de l'app installée et paquet Debian : bons."
