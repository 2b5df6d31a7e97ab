#pragma once

#include <QString>

class QQuickItem;

// The first shown item named `objectName` at or under `root`, searched through the
// items as drawn: pages and delegates need not be their parents' QObject children.
// For the benchmarks' marks and drivers, which find the screens' parts by name.
QQuickItem *findShownItem(QQuickItem *root, const QString &objectName);
