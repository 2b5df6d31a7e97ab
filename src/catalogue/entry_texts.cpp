/*
 * Turns milliseconds and an item's library state into the clock text, remaining time and progress
 * fraction that lists show.
 */
#include "catalogue/entry_texts.h"

#include <QCoreApplication>
#include <cmath>

namespace EntryTexts {

QString clock(qint64 ms)
{
    // Part seconds are dropped and a negative length counts as 0: 245999 ms gives 245 s, shown as
    // "4:05".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const QLatin1Char zero('0');
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, zero).arg(s, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, zero);
}

QString progress(const std::optional<ItemState> &state, LibraryItem::Kind kind)
{
    if (!state)
        return {};
    if (state->showsFinished())
        return kind == LibraryItem::Kind::Video ? QCoreApplication::translate("EntryTexts", "已看完")
                                               : QCoreApplication::translate("EntryTexts", "已听完");
    if (!state->positionMs || !state->durationMs || *state->durationMs <= 0)
        return {};
    const qint64 left = std::max<qint64>(*state->durationMs - *state->positionMs, 0);
    // Rounded up and never below 1: 61000 ms left reads as 2 minutes, and 0 ms left still as 1.
    const int minutes = std::max(1, int(std::ceil(double(left) / 60'000)));
    return QCoreApplication::translate("EntryTexts", "剩余 %1 分钟").arg(minutes);
}

double fraction(const std::optional<ItemState> &state)
{
    if (!state || !state->positionMs || !state->durationMs || *state->durationMs <= 0)
        return 0;
    // A position past the stored length counts as 1, not more.
    return std::clamp(double(*state->positionMs) / double(*state->durationMs), 0.0, 1.0);
}

} // namespace EntryTexts
