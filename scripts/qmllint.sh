#!/usr/bin/env bash
# Runs Qt's qmllint over the app's QML (qml/) against the built modules and fails
# on any warning not named in scripts/qmllint-known.txt. Needs a configured build/
# (scripts/build.sh); brings the module's copies and type files up to date first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target quilmer_ui_tooling all_qmltyperegistrations >/dev/null
qt_bin=$(qtpaths6 --query QT_INSTALL_BINS)
qt_qml=$(qtpaths6 --query QT_INSTALL_QML)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# The same imports and resources as the build's quilmer_ui_qmllint target; its
# exit code is ours to decide, from the report.
mapfile -t files < <(find qml -name '*.qml' -o -name '*.js' | sort)
"$qt_bin/qmllint" --bare -I "$build" -I "$qt_qml" \
  --resource "$build/.rcc/qmake_Quilmer.qrc" --resource "$build/.rcc/quilmer_ui_raw_qml_0.qrc" \
  --resource "$build/.rcc/quilmer_shaders.qrc" --json "$report" "${files[@]}" >/dev/null 2>&1 || true
python3 - "$report" scripts/qmllint-known.txt "$PWD" <<'PY'
import collections, json, sys
report, known_file, root = sys.argv[1], sys.argv[2], sys.argv[3] + "/"
# file, first line of the warning -> how many times it may be given there
known = {}
for line in open(known_file, encoding="utf-8"):
    if line.strip() and not line.startswith("#"):
        name, message, count = line.rstrip("\n").split("\t")
        known[(name, message)] = int(count)
seen, where = collections.Counter(), collections.defaultdict(list)
for f in json.load(open(report))["files"]:
    name = f["filename"].removeprefix(root)
    for w in f["warnings"]:
        if w["type"] != "warning":
            continue
        key = (name, w["message"].split("\n")[0])
        seen[key] += 1
        where[key].append(f'{name}:{w["line"]}:{w["column"]}: {key[1]}')
new = []
for key, count in sorted(seen.items()):
    if count > known.get(key, 0):
        new += where[key] if key not in known else [f"{where[key][0]} (given {count} times, {known[key]} listed)"]
for key, count in sorted(known.items()):
    if seen[key] < count:
        print("qmllint: given %d times, not %d: lower it on %s: %s  %s" % (seen[key], count, known_file, *key))
for line in new:
    print(line)
print("qmllint: %d warnings not on %s" % (len(new), known_file))
sys.exit(1 if new else 0)
PY
