#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, skipping those already present.
# Extra package names given as arguments are installed too (scripts/fuzz.sh adds clang this way).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libcurl4-openssl-dev libsqlite3-dev libssl-dev
  libxcb1-dev libxcb-composite0-dev libxcb-damage0-dev libxcb-shm0-dev
  nlohmann-json3-dev libsimdjson-dev libutf8proc-dev libfribidi-dev libharfbuzz-dev libfreetype-dev
  libpng-dev libjpeg-dev
  libcpp-httplib-dev libqrencode-dev
  fonts-dejavu-core fonts-droid-fallback fonts-symbola fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  chromium
  nginx-light python3 python3-pyftpdlib curl openssl tzdata
  xvfb xdotool x11-apps x11-utils tesseract-ocr tesseract-ocr-fra faketime
  ffmpeg
  dpkg-dev desktop-file-utils appstream
  openbox cage xwayland grim
)
PACKAGES+=("$@")

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installation des paquets manquants : ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
