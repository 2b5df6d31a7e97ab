#pragma once

#include <QVariantList>
#include <array>

namespace Playback {

// The playback speeds a listener or viewer can choose, slowest first: the now-playing
// page's speed menu and the video controls' options offer the same ones.
inline constexpr std::array<double, 8> speeds{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

// The same, as QML reads a list.
inline QVariantList speedList()
{
    QVariantList list;
    list.reserve(qsizetype(speeds.size()));
    for (const double speed : speeds)
        list.append(speed);
    return list;
}

} // namespace Playback
