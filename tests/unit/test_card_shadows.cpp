// The cards' shadows: the ids the provider accepts, and the picture a BorderImage
// stretches, checked against the shadow of a whole card worked out pixel by pixel.
#include "app/card_shadows.h"

#include <QTest>
#include <cmath>

namespace {

// The opacity the shadow of a card of `width` × `height` (its top left corner at
// 0, 0) has at the centre of the pixel x, y: the blurred rounded rectangle.
double wholeCardShadow(const CardShadows::Shadow &shadow, double width, double height, int x, int y)
{
    const double px = std::abs(x + 0.5 - width / 2) - (width / 2 - shadow.radius);
    const double py = std::abs(y + 0.5 - height / 2) - (height / 2 - shadow.radius);
    const double distance = std::hypot(std::max(px, 0.0), std::max(py, 0.0)) + std::min(std::max(px, py), 0.0) - shadow.radius;
    return (0.5 - 0.5 * std::erf(distance / (shadow.deviation * std::sqrt(2.0)))) * shadow.darkness;
}

// Where a pixel of the stretched picture comes from: its borders as they are, the
// middle row and column stretched.
int sourceOf(int at, int length, int side, int edge)
{
    if (at < edge)
        return at;
    if (at >= length - edge)
        return at - (length - side);
    return edge;
}

} // namespace

class TestCardShadows : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("the cards'") << QStringLiteral("12/4/0.12") << true;
        QTest::newRow("square corners") << QStringLiteral("0/4/0.12") << true;
        QTest::newRow("largest") << QStringLiteral("64/32/1") << true;
        QTest::newRow("too few parts") << QStringLiteral("12/4") << false;
        QTest::newRow("too many parts") << QStringLiteral("12/4/0.1/2") << false;
        QTest::newRow("not a number") << QStringLiteral("twelve/4/0.12") << false;
        QTest::newRow("negative radius") << QStringLiteral("-1/4/0.12") << false;
        QTest::newRow("radius too large") << QStringLiteral("65/4/0.12") << false;
        QTest::newRow("no blur") << QStringLiteral("12/0/0.12") << false;
        QTest::newRow("blur too wide") << QStringLiteral("12/1000000/0.12") << false;
        QTest::newRow("darker than black") << QStringLiteral("12/4/1.5") << false;
        QTest::newRow("not a number at all") << QStringLiteral("nan/nan/nan") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void parse()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(CardShadows::parse(id).has_value(), valid);
        QSize size(-1, -1);
        const QImage image = CardShadowProvider().requestImage(id, &size, QSize());
        QCOMPARE(!image.isNull(), valid);
        QCOMPARE(size, image.size());
    }

    // Stretched over a whole card, the picture gives every pixel the card's own
    // shadow wherever it shows (around the card), to within a step of opacity.
    void stretchedIsTheWholeCardsShadow_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("deviation");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("a list's card") << 12.0 << 4.0 << 388 << 120;
        QTest::newRow("square corners") << 0.0 << 4.0 << 100 << 60;
        QTest::newRow("wide blur, round corners") << 20.0 << 10.5 << 200 << 90;
    }

    void stretchedIsTheWholeCardsShadow()
    {
        QFETCH(double, radius);
        QFETCH(double, deviation);
        QFETCH(int, width);
        QFETCH(int, height);
        const CardShadows::Shadow shadow{radius, deviation, 0.5};
        const QImage picture = CardShadows::paint(shadow);
        const int edge = CardShadows::border(shadow);
        const int reach = CardShadows::reach(shadow);
        QCOMPARE(picture.size(), QSize(2 * edge + 1, 2 * edge + 1));

        // The stretched picture covers the card and the reach around it.
        const int fullWidth = width + 2 * reach;
        const int fullHeight = height + 2 * reach;
        double worst = 0;
        for (int y = 0; y < fullHeight; ++y) {
            for (int x = 0; x < fullWidth; ++x) {
                const bool underCard = x >= reach && x < reach + width && y >= reach && y < reach + height;
                if (underCard)
                    continue;
                const QRgb pixel = picture.pixel(sourceOf(x, fullWidth, picture.width(), edge),
                                                 sourceOf(y, fullHeight, picture.height(), edge));
                const double expected = wholeCardShadow(shadow, width, height, x - reach, y - reach);
                worst = std::max(worst, std::abs(qAlpha(pixel) / 255.0 - expected));
                QCOMPARE(qRed(pixel), 0); // black, premultiplied
            }
        }
        QVERIFY2(worst <= 1.5 / 255, qPrintable(QString::number(worst * 255)));
        // Past the reach the shadow has all but gone.
        QVERIFY(qAlpha(picture.pixel(0, edge)) <= 1);
    }
};

QTEST_APPLESS_MAIN(TestCardShadows)
#include "test_card_shadows.moc"
