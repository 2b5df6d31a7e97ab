// The Chinese font files shared by the threads that lay out and draw text: found
// through fontconfig, handed to Qt from one mapping, drawn from it by two threads.
#include "platform/linux/shared_font_files.h"
#include "platform/platform_services.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString kChinese = QStringLiteral("直播 视频 音频 讲座录音 第十二讲 藏龍臥虎");

// How many times the process maps the file.
int mappingsOf(const QString &path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    const QByteArray name = QFile::encodeName(path);
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.endsWith(' ' + name))
            ++count;
    }
    return count;
}

// Draws the text in the regular and bold weights as a window would, and says
// whether any of it came out.
bool drawsText(const QString &text)
{
    QImage image(600, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(4, 30, text);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(4, 70, text);
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

class TestSharedFontFiles : public QObject
{
    Q_OBJECT

private slots:
    // The files come first, before anything draws Chinese text: once a thread has
    // drawn it from the system's files, those stay mapped in it.
    void twoThreadsDrawFromOneMapping()
    {
        const QStringList files = SharedFontFiles::chineseFontFiles();
        QVERIFY2(!files.isEmpty(), "no Chinese font installed (the project's scripts install Noto CJK)");
        for (const QString &path : files)
            QVERIFY2(QFile::exists(path), qPrintable(path));

        Platform::shareFontFiles({});

        QVERIFY(drawsText(kChinese));
        bool drawnElsewhere = false;
        QThread *other = QThread::create([&] { drawnElsewhere = drawsText(kChinese + QStringLiteral(" 和平")); });
        other->start();
        QVERIFY(other->wait(10'000));
        delete other;
        QVERIFY(drawnElsewhere);

        // Each file once: the process's own mapping, which both threads read.
        for (const QString &path : files)
            QCOMPARE(mappingsOf(path), 1);
    }

    // The icons come from the family's TrueType file, not from the web fonts beside it,
    // which each thread would unpack again.
    void symbolsFromTheirUncompressedFile()
    {
        const QString family = QStringLiteral("Material Icons");
        const QString file = SharedFontFiles::uncompressedFileOf(family);
        QVERIFY2(file.endsWith(QLatin1String(".ttf")), qPrintable(file));
        QCOMPARE(SharedFontFiles::uncompressedFileOf(QStringLiteral("No Such Family 17")), QString());

        Platform::shareFontFiles({family});
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(family);
        font.setPixelSize(40);
        painter.setFont(font);
        painter.drawText(4, 50, QStringLiteral("home"));
        painter.end();
        // One ligature glyph, not four letters: the icon font drew it.
        QCOMPARE(QFontMetrics(font).horizontalAdvance(QStringLiteral("home")), 40);
        QCOMPARE(mappingsOf(file), 1);
        const QString web = QString(file).replace(QLatin1String("/truetype/"), QLatin1String("/woff/")).replace(QLatin1String(".ttf"), QLatin1String(".woff2"));
        if (QFile::exists(web))
            QCOMPARE(mappingsOf(web), 0);
    }

    void refusesWhatIsNoFont_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QStringLiteral("missing.ttf") << QByteArray();
        QTest::newRow("empty") << QStringLiteral("empty.ttf") << QByteArray("");
        QTest::newRow("text") << QStringLiteral("notes.ttc") << QByteArray("not a font at all\n");
        QTest::newRow("folder") << QStringLiteral("folder") << QByteArray();
    }

    void refusesWhatIsNoFont()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (name == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(name));
        else if (name != QLatin1String("missing.ttf")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QStringList familiesBefore = QFontDatabase::families();

        QVERIFY(!SharedFontFiles::share(path));
        QCOMPARE(mappingsOf(path), 0);
        QCOMPARE(QFontDatabase::families(), familiesBefore);
    }
};

QTEST_MAIN(TestSharedFontFiles)
#include "test_shared_font_files.moc"
