#include "app/card_shadows.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace CardShadows {

std::optional<Shadow> parse(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    bool radiusOk = false;
    bool deviationOk = false;
    bool darknessOk = false;
    Shadow shadow;
    shadow.radius = parts.at(0).toDouble(&radiusOk);
    shadow.deviation = parts.at(1).toDouble(&deviationOk);
    shadow.darkness = parts.at(2).toDouble(&darknessOk);
    // The ranges also bound the picture's size: at most 2 × (96 + 64) + 1 pixels.
    if (!radiusOk || !deviationOk || !darknessOk || !(shadow.radius >= 0 && shadow.radius <= 64)
        || !(shadow.deviation >= 0.5 && shadow.deviation <= 32) || !(shadow.darkness >= 0 && shadow.darkness <= 1))
        return std::nullopt;
    return shadow;
}

int reach(const Shadow &shadow)
{
    return int(std::ceil(3 * shadow.deviation));
}

int border(const Shadow &shadow)
{
    return reach(shadow) + int(std::ceil(shadow.radius));
}

QImage paint(const Shadow &shadow)
{
    const int edge = border(shadow);
    const int side = 2 * edge + 1;
    // The card's half size and its corners' radius; the centre of the picture is
    // the centre of the card.
    const double half = edge - reach(shadow) + 0.5;
    const double radius = std::min(shadow.radius, half);
    const double scale = 1 / (shadow.deviation * std::sqrt(2.0));

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            // The signed distance from the pixel's centre to the rounded rectangle.
            const double px = std::abs(x + 0.5 - side / 2.0) - (half - radius);
            const double py = std::abs(y + 0.5 - side / 2.0) - (half - radius);
            const double outside = std::hypot(std::max(px, 0.0), std::max(py, 0.0));
            const double distance = outside + std::min(std::max(px, py), 0.0) - radius;
            // A Gaussian blur of a straight edge at that distance.
            const double coverage = 0.5 - 0.5 * std::erf(distance * scale);
            line[x] = qRgba(0, 0, 0, qRound(255 * coverage * shadow.darkness));
        }
    }
    return image;
}

} // namespace CardShadows

CardShadowProvider::CardShadowProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage CardShadowProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    const std::optional<CardShadows::Shadow> shadow = CardShadows::parse(id);
    const QImage image = shadow ? CardShadows::paint(*shadow) : QImage();
    if (size)
        *size = image.size();
    return image;
}
