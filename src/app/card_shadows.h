#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <optional>

// The soft shadow under a rounded card, as a small picture a BorderImage stretches
// along the card's sides: every card of a list shares one texture and is drawn in
// one batch with the rest, where a shader per card cost a draw of its own and a
// shader program held for the rest of the run.
//
//   image://cardshadow/<radius>/<deviation>/<darkness>
//
// radius: the card's corners' radius, in pixels (0 to 64);
// deviation: the blur's standard deviation, in pixels (0.5 to 32);
// darkness: the shadow's opacity right under the card (0 to 1).
// The picture is the shadow of a card 2 × radius + 1 pixels square, with
// 3 × deviation of blur around it: its borders are `CardShadows::border` wide.
class CardShadowProvider : public QQuickImageProvider
{
public:
    static constexpr const char *name = "cardshadow";

    CardShadowProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

namespace CardShadows {

struct Shadow
{
    double radius = 0;
    double deviation = 1;
    double darkness = 0;
};

// The shadow an id names, or nothing when it is malformed or out of range.
std::optional<Shadow> parse(const QString &id);

// How far the blur reaches past the card's edge: three deviations, whole pixels.
int reach(const Shadow &shadow);

// The width of each of the picture's borders: the blur's reach and the corner.
int border(const Shadow &shadow);

// The picture: black, its opacity the share of a Gaussian-blurred rounded
// rectangle covering each pixel's centre, times the darkness (premultiplied).
QImage paint(const Shadow &shadow);

} // namespace CardShadows
