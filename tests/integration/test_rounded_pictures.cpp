// The rounded pictures: what an id may name, how a picture is cropped, scaled and
// cut, and real Images loading them through a real engine from a real server.
#include "app/cached_network_access.h"
#include "app/rounded_pictures.h"
#include "fixture_http_server.h"
#include "temp_home.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

namespace {

QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An opaque picture, red on its left half and blue on its right.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

// The id an Image is given, as the screens build it: the address encoded whole.
QString idFor(const QString &radius, const QString &aspect, const QString &address)
{
    return radius + QLatin1Char('/') + aspect + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(address));
}

// What the engine hands the provider for an image:// address: the id as QUrl
// shows it, partly decoded.
QString idAsHandedOver(const QString &id)
{
    return QUrl(QStringLiteral("image://rounded/") + id).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

} // namespace

class TestRoundedPictures : public QObject
{
    Q_OBJECT

private slots:
    void idsNameOnlyWebAndOwnPictures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("address");
        const QString odd = QStringLiteral("http://127.0.0.1:8/图 片/a%20b%25c.jpg?x=1&y=a/b#part");
        QTest::newRow("http") << idFor("0.1", "0", "http://example.com/a.jpg") << true << "http://example.com/a.jpg";
        QTest::newRow("https, cropped") << idFor("0.5", "1.7777", "https://example.com/a.jpg") << true << "https://example.com/a.jpg";
        QTest::newRow("upper-case scheme") << idFor("0.1", "0", "HTTP://example.com/a.jpg") << true << "http://example.com/a.jpg";
        QTest::newRow("own picture") << idFor("0.05", "1", "qrc:/Quilmer/assets/img/cover.jpg") << true << "qrc:/Quilmer/assets/img/cover.jpg";
        QTest::newRow("odd characters come back whole") << idFor("0.1", "0", odd) << true << odd;
        QTest::newRow("a file") << idFor("0.1", "0", "file:///etc/passwd") << false << "";
        QTest::newRow("a bare path") << idFor("0.1", "0", "/etc/passwd") << false << "";
        QTest::newRow("script") << idFor("0.1", "0", "javascript:alert(1)") << false << "";
        QTest::newRow("data") << idFor("0.1", "0", "data:image/png;base64,AAAA") << false << "";
        QTest::newRow("no host") << idFor("0.1", "0", "http:///a.jpg") << false << "";
        QTest::newRow("negative radius") << idFor("-1", "0", "http://example.com/a.jpg") << false << "";
        QTest::newRow("radius not a number") << idFor("nan", "0", "http://example.com/a.jpg") << false << "";
        QTest::newRow("aspect not a number") << idFor("16", "wide", "http://example.com/a.jpg") << false << "";
        QTest::newRow("no address") << QStringLiteral("16/0") << false << "";
    }
    void idsNameOnlyWebAndOwnPictures()
    {
        QFETCH(QString, id);
        QFETCH(bool, accepted);
        QFETCH(QString, address);
        const auto request = RoundedPictures::parse(idAsHandedOver(id));
        QCOMPARE(request.has_value(), accepted);
        if (accepted)
            QCOMPARE(request->address, QUrl(address));
    }

    void picturesAreCroppedScaledAndCut_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<double>("radius"); // a share of the width
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("cut");    // a point the corner leaves transparent
        QTest::addColumn<QPoint>("kept");   // a point near it that stays
        // A wide picture cropped square, then made a circle: both colours of the
        // centred crop are left, and the square's corners go.
        QTest::newRow("circle") << QSize(400, 200) << 0.5 << 1.0 << QSize(100, 100) << QSize(100, 100) << QPoint(8, 8) << QPoint(50, 2);
        QTest::newRow("kept shape, half size") << QSize(400, 226) << 0.08 << 0.0 << QSize(200, -1) << QSize(200, 113) << QPoint(1, 1) << QPoint(16, 16);
        // Not blown up to the width asked.
        QTest::newRow("small picture") << QSize(100, 50) << 0.04 << 0.0 << QSize(400, -1) << QSize(100, 50) << QPoint(0, 0) << QPoint(3, 3);
        QTest::newRow("no size asked") << QSize(60, 40) << (1 / 6.0) << 0.0 << QSize(-1, -1) << QSize(60, 40) << QPoint(1, 1) << QPoint(10, 10);
    }
    void picturesAreCroppedScaledAndCut()
    {
        QFETCH(QSize, natural);
        QFETCH(double, radius);
        QFETCH(double, aspect);
        QFETCH(QSize, requested);
        QFETCH(QSize, size);
        QFETCH(QPoint, cut);
        QFETCH(QPoint, kept);
        QString error;
        const QImage picture = RoundedPictures::decode(encoded(halves(natural.width(), natural.height())),
                                                       {radius, aspect, QUrl()}, requested, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(picture.size(), size);
        QCOMPARE(qAlpha(picture.pixel(cut)), 0);
        QCOMPARE(qAlpha(picture.pixel(kept)), 255);
        QCOMPARE(qAlpha(picture.pixel(size.width() / 2, size.height() / 2)), 255);
        // The corners mirror each other.
        QCOMPARE(qAlpha(picture.pixel(size.width() - 1 - cut.x(), size.height() - 1 - cut.y())), 0);
        // Left red and right blue: cropped about the centre, not shifted or flipped.
        QCOMPARE(qRed(picture.pixel(size.width() / 4, size.height() / 2)), 255);
        QCOMPARE(qBlue(picture.pixel(size.width() * 3 / 4, size.height() / 2)), 255);
    }

    void noRadiusKeepsThePictureAsItIs()
    {
        QString error;
        const QImage picture = RoundedPictures::decode(encoded(halves(40, 20)), {0, 0, QUrl()}, QSize(-1, -1), &error);
        QCOMPARE(picture.size(), QSize(40, 20));
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 255);
    }

    void bytesThatAreNoPictureAreAnError()
    {
        for (const QByteArray &bytes : {QByteArray(), QByteArray("<html>not found</html>"), encoded(halves(40, 20)).left(30)}) {
            QString error;
            QVERIFY(RoundedPictures::decode(bytes, {0.1, 0, QUrl()}, QSize(-1, -1), &error).isNull());
            QVERIFY(!error.isEmpty());
        }
    }

    // Real Images through the engine's loading thread, the provider and the disk-cached
    // network access, from a server on 127.0.0.1.
    void imagesLoadThroughTheProvider()
    {
        TempHome home;
        FixtureHttpServer server;
        server.answer(QStringLiteral("pic"), {200, encoded(halves(320, 180), "JPG")});
        server.answer(QStringLiteral("broken"), {200, "not a picture"});
        CachedNetworkAccessFactory network;
        QQmlEngine engine;
        installPictureAccess(engine, network);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { asynchronous: true; sourceSize.width: 160 }", QUrl());
        // As the screens give it: the address percent-encoded whole.
        const auto load = [&](const QString &address) {
            std::unique_ptr<QObject> image(component.create());
            image->setProperty("source", QUrl(QStringLiteral("image://rounded/0.1/0/") + QString::fromUtf8(QUrl::toPercentEncoding(address))));
            return image;
        };

        const QString odd = server.baseUrl() + QStringLiteral("/图 片%20a?s=pic&x=a%2Fb");
        auto shown = load(odd);
        QTRY_COMPARE_WITH_TIMEOUT(shown->property("status").toInt(), 1 /* Ready */, 10000);
        QCOMPARE(shown->property("implicitWidth").toInt(), 160);
        QCOMPARE(shown->property("implicitHeight").toInt(), 90);
        QCOMPARE(server.requested().value(0), QStringLiteral("pic"));

        for (const QString &address : {server.baseUrl() + QStringLiteral("/?s=missing"), server.baseUrl() + QStringLiteral("/?s=broken"),
                                       QStringLiteral("file:///etc/hostname")}) {
            auto failed = load(address);
            QTRY_COMPARE_WITH_TIMEOUT(failed->property("status").toInt(), 3 /* Error */, 10000);
        }

        // A picture let go of while it downloads: the download stops, nothing is left waiting.
        server.answer(QStringLiteral("slow"), {200, encoded(halves(320, 180), "JPG"), false, 2000});
        {
            auto dropped = load(server.baseUrl() + QStringLiteral("/?s=slow"));
            QTRY_VERIFY_WITH_TIMEOUT(server.requested().contains(QStringLiteral("slow")), 10000);
        }
        auto after = load(odd + QStringLiteral("&again=1"));
        QTRY_COMPARE_WITH_TIMEOUT(after->property("status").toInt(), 1, 10000);

        // A few downloads at a time: with six never answered, the next waits its
        // turn, which comes when one of the six is let go of.
        server.clear();
        server.answer(QStringLiteral("silent"), {200, {}, true});
        server.answer(QStringLiteral("pic"), {200, encoded(halves(320, 180), "JPG")});
        std::vector<std::unique_ptr<QObject>> stuck;
        for (int i = 0; i < 6; ++i)
            stuck.push_back(load(server.baseUrl() + QStringLiteral("/?s=silent&n=%1").arg(i)));
        QTRY_COMPARE_WITH_TIMEOUT(server.requested().size(), 6, 10000);
        auto waiting = load(server.baseUrl() + QStringLiteral("/?s=pic&n=9"));
        QTest::qWait(300);
        QCOMPARE(server.requested().size(), 6);
        QCOMPARE(waiting->property("status").toInt(), 2 /* Loading */);
        stuck.pop_back();
        QTRY_COMPARE_WITH_TIMEOUT(waiting->property("status").toInt(), 1, 10000);
        QCOMPARE(server.requested().last(), QStringLiteral("pic"));
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestRoundedPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_rounded_pictures.moc"
