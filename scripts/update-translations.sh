#!/usr/bin/env bash
# Refreshes the translation files in i18n/ from the texts in the sources (C++ and
# QML), keeping what is already translated. Run after adding or changing a text.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/lib/qt6/bin/lupdate -locations none -no-obsolete src qml -ts i18n/quilmer_en.ts i18n/quilmer_zh_CN.ts
