#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test and benchmark.
# Idempotent: packages already present are skipped, so a second run is quick.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qcoro-qt6-dev libmpv-dev libgl-dev libqt6opengl6-dev qt6-l10n-tools qt6-tools-dev
  qt6-declarative-private-dev rapidjson-dev qt6-shadertools-dev qt6-shader-baker libfontconfig-dev
  # run: Qt's own texts in the interface's language
  qt6-translations-l10n
  # run: QML modules, SQL driver, fonts
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtqml-models qml6-module-qtqml
  qml6-module-qtquick-shapes libqt6sql6-sqlite qt6-qpa-plugins qt6-wayland
  # the file chooser of the bookmarks' export
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  libqt6opengl6 libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  fonts-material-design-icons-iconfont fonts-noto-cjk
  # tests and the demo catalogue
  qml6-module-qttest sqlite3 nginx-light ffmpeg espeak-ng curl
  xvfb xauth dbus dbus-x11 at-spi2-core python3-dogtail python3-pyatspi imagemagick playerctl qml-qt6 xclip
  # the Wayland end-to-end test: a headless compositor and its screenshooter; gdbus for the tray's test
  weston libglib2.0-bin
  # the tests' desktop notification server
  python3-dbus python3-gi
  # benchmarks
  libbenchmark-dev mpv time bc libxtst6
  # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizers' runtime
  clang libclang-rt-14-dev
  # packaging
  dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
