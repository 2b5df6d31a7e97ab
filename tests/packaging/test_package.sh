#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a temporary root
# and checks that it holds a desktop app that starts: the binary, a valid .desktop
# file, the icon in the hicolor theme, and the dependencies it opens at run time.
set -euo pipefail
build=${QUILMER_BINARY_DIR:?run through ctest}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null) || fail "cpack did not build the package"
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no .deb was written"
echo "built $(basename "$deb") ($(du -h "$deb" | cut -f1))"

[ "$(dpkg-deb -f "$deb" Package)" = quilmer ] || fail "the package is not called quilmer"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libmpv2 qml6-module-qtquick-controls fonts-noto-cjk fonts-material-design-icons-iconfont libqt6quick6; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/quilmer usr/share/applications/quilmer.desktop usr/share/icons/hicolor/scalable/apps/quilmer.svg \
            usr/share/icons/hicolor/256x256/apps/quilmer.png usr/share/metainfo/org.quilmer.Quilmer.metainfo.xml; do
  [ -s "$root/$file" ] || fail "the package lacks $file"
done
desktop-file-validate "$root/usr/share/applications/quilmer.desktop" || fail "the .desktop file is not valid"
grep -qx 'Name=Quilmer直播' "$root/usr/share/applications/quilmer.desktop" || fail "the .desktop file's name is wrong"
grep -q '^Categories=.*AudioVideo' "$root/usr/share/applications/quilmer.desktop" || fail "the .desktop file is not in AudioVideo"
# The media controls name the .desktop file the desktop should show for the player.
grep -q 'Icon=quilmer' "$root/usr/share/applications/quilmer.desktop" || fail "the .desktop file's icon is wrong"

# Software centres find it: its AppStream metadata passes with nothing said of it
# (but pedantry),
# and names the .desktop file the package installs.
metainfo="$root/usr/share/metainfo/org.quilmer.Quilmer.metainfo.xml"
appstreamcli validate --no-net --strict "$metainfo" || fail "the AppStream metadata is not valid"
grep -q '<launchable type="desktop-id">quilmer.desktop</launchable>' "$metainfo" || fail "the AppStream metadata names no .desktop file"

# The installed binary starts and draws its window on its own (QML is built in).
version=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quilmer" --version) || fail "the installed binary does not run"
grep -q "${version##* }" <<<"$(dpkg-deb -f "$deb" Version)" || fail "version $version does not match the package's"
home="$work/home"
mkdir -p "$home"
HOME="$home" QT_QPA_PLATFORM=offscreen QUILMER_EXIT_AFTER_FIRST_FRAME=1 QUILMER_AUDIO_OUTPUT=null \
  timeout 60 "$root/usr/bin/quilmer" --catalogue-url http://127.0.0.1:9 | grep -q first-frame-monotonic \
  || fail "the installed binary did not draw its first frame"
echo "PASS: the package installs a desktop app that starts"
