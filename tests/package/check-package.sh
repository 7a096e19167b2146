#!/usr/bin/env bash
# Builds the .deb from a finished build, then checks it the way Debian's tools and a user would:
# control data, file list, desktop entry, AppStream metadata, manual page, lintian, and the
# unpacked binary running. It unpacks into a temporary folder and never installs anything.
set -euo pipefail

build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"; exit 1; }
deb="$work/out/notelark_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { ls "$work/out"; echo "FAILED: no $deb"; exit 1; }

# Control data.
[[ $(dpkg-deb -f "$deb" Package) == notelark ]] || fail "Package"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version"
depends=$(dpkg-deb -f "$deb" Depends)
# Computed dependencies carry a version: "libqt6core6 (>= 6.4.0)".
packages=$(tr ',' '\n' <<< "$depends" | sed 's/(.*//; s/ //g')
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
    libssl3 libplist3 qt6-qpa-plugins; do
    grep -qxF "$library" <<< "$packages" || fail "Depends lacks $library: $depends"
done
grep -q '(>= ' <<< "$depends" || fail "no computed versions in Depends: $depends"
[[ -n $(dpkg-deb -f "$deb" Description | sed -n 2p) ]] || fail "no long description"

# The file list.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$work/files"
expected=(
    /usr/bin/notelark
    /usr/share/applications/io.github.notelark.Notelark.desktop
    /usr/share/metainfo/io.github.notelark.Notelark.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/io.github.notelark.Notelark.svg
    /usr/share/man/man1/notelark.1.gz
    /usr/share/doc/notelark/copyright
    /usr/share/doc/notelark/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/io.github.notelark.Notelark.png")
done
for file in "${expected[@]}"; do
    grep -qxF "$file" "$work/files" || fail "missing $file"
done
grep -v -E '^/usr(/|$)' "$work/files" | grep . && fail "files outside /usr"

# Unpacked, not installed.
dpkg-deb -x "$deb" "$work/root"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/notelark" --version) || fail "--version"
[[ "$out" == "Notelark $version" ]] || fail "--version printed '$out'"
for size in 16 48 256; do
    png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/io.github.notelark.Notelark.png"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file "$png")"
done
desktop-file-validate "$work/root/usr/share/applications/io.github.notelark.Notelark.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic \
    "$work/root/usr/share/metainfo/io.github.notelark.Notelark.metainfo.xml" ||
    fail "appstreamcli validate"
# The manual page tells what --help tells.
manual=$(zcat "$work/root/usr/share/man/man1/notelark.1.gz")
for option in new list search json show quit help version; do
    grep -q -- "-\\\\-$option" <<< "$manual" || fail "manual page lacks --$option"
done
grep -q '^\.TH NOTELARK "1"' <<< "$manual" || fail "manual page header"

lintian --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1 || true
cat "$work/lintian"
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"

[[ $failures -eq 0 ]] && echo "package $(basename "$deb") checked"
exit $((failures > 0))
