#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests (the real sessions need a window manager, xdotool,
# xrandr, xprop, xwininfo and import) and the screenshots need, only when missing. The image format
# plugins let the image panel offer and the renderer draw WebP and TIFF photos.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
    fonts-lato fonts-dejavu-core fonts-liberation2 fonts-urw-base35 fonts-noto-core
    adwaita-icon-theme breeze-icon-theme
    xvfb xauth
    openbox xdotool x11-xserver-utils x11-utils imagemagick
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
