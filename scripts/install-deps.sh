#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Notelark need, and nothing
# when they are all there already.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libssl-dev openssl libplist-dev
    redis-server libhiredis-dev libxcb1-dev
    libenchant-2-dev hunspell-en-us
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils xclip imagemagick fonts-dejavu-core
    openbox weston xwayland
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    xpad dbus-daemon
    clang libfuzzer-14-dev
    dpkg-dev fakeroot file librsvg2-bin help2man desktop-file-utils appstream lintian
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The tests start their own Redis servers on free loopback ports; a system service that the
# package has just started is not ours to keep running.
if [[ " ${missing[*]} " == *" redis-server "* ]] && command -v systemctl >/dev/null \
    && systemctl is-active --quiet redis-server 2>/dev/null; then
    "${sudo[@]}" systemctl disable --now redis-server || true
fi
