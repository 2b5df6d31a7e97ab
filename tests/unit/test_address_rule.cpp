/*
 * Checks AddressRule::allows() against a table of addresses, uses and expected answers.
 * initTestCase() lays out a downloads folder with files in and around it, and registers a
 * RecordedFiles in the service locator as the DownloadedFiles. rule_data() builds its rows from
 * those paths, and rule() runs once for each row. The last test empties the locator, so it has to
 * stay after rule(): Qt Test runs the slots in the order of their declaration.
 */
#include "common/address_rule.h"
#include "common/downloaded_files.h"
#include "common/service_locator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets a test column hold the enum. The macro specialises a template, so it stands outside any
// namespace and before the first use in addColumn().
Q_DECLARE_METATYPE(AddressRule::Use)

namespace {

// The library's record of finished downloads, as a set of files.
class RecordedFiles : public DownloadedFiles
{
public:
    RecordedFiles(QString folder, QStringList files)
        : m_folder(std::move(folder))
        , m_files(std::move(files))
    {
    }
    QString folder() const override { return m_folder; }
    // Compares the text of the path exactly, so the list must hold paths in the form in which they
    // will be asked for.
    bool records(const QString &file) const override { return m_files.contains(file); }
    QString fileOf(QStringView, const QString &) const override { return {}; }

private:
    QString m_folder;
    QStringList m_files;
};

} // namespace

// Everything the app may open, and what it may not, in one table: the same answer
// for the address as text and as a QUrl.
class TestAddressRule : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_downloads; // the downloads folder, canonical

    // Joins without resolving anything: the path of link.mp3 stays that of the link, not of its
    // target. Valid only once initTestCase() has set m_downloads.
    QString file(const QString &name) const { return QDir(m_downloads).filePath(name); }

private slots:
    void initTestCase()
    {
        QDir root(m_dir.path());
        QVERIFY(root.mkpath(QStringLiteral("downloads")));
        // The temporary folder may itself be reached through a link, hence the canonical form. The
        // folder must exist by now, since canonicalFilePath() is empty for a missing path.
        m_downloads = QFileInfo(root.filePath(QStringLiteral("downloads"))).canonicalFilePath();
        // Empty files are enough, as only their paths and presence matter here. video-1.mp4 is
        // left out on purpose: it is recorded below but not on disk.
        for (const QString &path : {file(QStringLiteral("audio-1.mp3")), file(QStringLiteral("audio-2.mp3.part")),
                                    file(QStringLiteral("audio-3.mp3")), file(QStringLiteral("video-2.mp4")),
                                    root.filePath(QStringLiteral("outside.mp3"))}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A link inside the folder to a file outside it; the library records both.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.mp3")), file(QStringLiteral("link.mp3"))));
        // Record and disk differ by design: audio-1 and video-2 are in both, video-1 only in the
        // record, audio-3 and the .part file only on disk. outside.mp3 and the link are recorded
        // as well, so the record alone cannot be what refuses them.
        getIt().registerSingleton<DownloadedFiles>(std::make_shared<RecordedFiles>(
            m_downloads, QStringList{file(QStringLiteral("audio-1.mp3")), file(QStringLiteral("video-1.mp4")),
                                     file(QStringLiteral("video-2.mp4")), file(QStringLiteral("link.mp3")),
                                     QFileInfo(root.filePath(QStringLiteral("outside.mp3"))).canonicalFilePath()}));
    }

    // Runs after the last test has already emptied the locator; it still clears the registration
    // when only rule() was chosen to run.
    void cleanupTestCase() { getIt().reset(); }

    void rule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<AddressRule::Use>("use");
        QTest::addColumn<bool>("allowed");
        using U = AddressRule::Use;
        // Shortens the single rows; the loop below streams its own, since their names are put
        // together at run time.
        const auto row = [](const char *name, const QString &address, U use, bool allowed) {
            QTest::newRow(name) << address << use << allowed;
        };
        // Web addresses, for every use that takes them.
        for (const U use : {U::CatalogueServer, U::Picture, U::Recording, U::Video, U::LiveStream, U::Shared}) {
            // The number of the use goes into each row's name, which keeps the names distinct and
            // shows in a failure which use it was.
            const QByteArray n = QByteArray::number(int(use));
            QTest::newRow("http " + n) << "http://example.org/a.mp3" << use << true;
            // A scheme counts in any letter case. QUrl lowers it while parsing, and the check on
            // plain text has to reach the same answer.
            QTest::newRow("HTTPS, port, user " + n) << "HTTPS://u@example.org:8443/a?b#c" << use << true;
            // This row and the next two lack a host in different ways: an empty authority, an
            // authority with only a port, and no authority at all.
            QTest::newRow("no host " + n) << "http:///a.mp3" << use << false;
            QTest::newRow("only a port " + n) << "https://:80/a" << use << false;
            QTest::newRow("no slashes " + n) << "http:example.org/a" << use << false;
            QTest::newRow("ftp " + n) << "ftp://example.org/a.mp3" << use << false;
            QTest::newRow("javascript " + n) << "javascript:alert(1)" << use << false;
            QTest::newRow("no scheme " + n) << "example.org/a.mp3" << use << false;
            QTest::newRow("empty " + n) << "" << use << false;
        }
        // The streaming schemes are accepted for a live stream only, and they need a host as web
        // addresses do.
        row("rtmp, live", QStringLiteral("rtmp://example.org/live"), U::LiveStream, true);
        row("rtsp, live", QStringLiteral("rtsp://example.org:554/live"), U::LiveStream, true);
        row("rtmps, live", QStringLiteral("rtmps://example.org/live"), U::LiveStream, true);
        row("rtmp, recording", QStringLiteral("rtmp://example.org/live"), U::Recording, false);
        row("rtsp, video", QStringLiteral("rtsp://example.org/live"), U::Video, false);
        row("rtmp, no host", QStringLiteral("rtmp:///live"), U::LiveStream, false);
        // The next row asks for the same address as a recording and is refused, so the use decides
        // and not the path.
        row("qrc, picture", QStringLiteral("qrc:/Quilmer/assets/img/cover.jpg"), U::Picture, true);
        row("qrc, recording", QStringLiteral("qrc:/Quilmer/assets/img/cover.jpg"), U::Recording, false);
        row("qrc, catalogue server", QStringLiteral("qrc:/x"), U::CatalogueServer, false);
        row("rtmp, shared", QStringLiteral("rtmp://example.org/live"), U::Shared, false);
        // Local files: a finished download only, inside the folder, recorded.
        const QString downloaded = QUrl::fromLocalFile(file(QStringLiteral("audio-1.mp3"))).toString();
        row("download, recording", downloaded, U::Recording, true);
        // In the record and inside the folder, so only the missing file speaks against it.
        row("download, video", QUrl::fromLocalFile(file(QStringLiteral("video-1.mp4"))).toString(), U::Video, false); // not on disk
        // A video heard in the audio queue is opened as a recording is.
        const QString downloadedVideo = QUrl::fromLocalFile(file(QStringLiteral("video-2.mp4"))).toString();
        row("downloaded video, video", downloadedVideo, U::Video, true);
        row("downloaded video, heard as a recording", downloadedVideo, U::Recording, true);
        // The very file accepted as a recording above, refused for the uses that take no local
        // file.
        row("download, live", downloaded, U::LiveStream, false);
        row("download, picture", downloaded, U::Picture, false);
        row("download, catalogue server", downloaded, U::CatalogueServer, false);
        row("download, shared", downloaded, U::Shared, false);
        row("partial file", QUrl::fromLocalFile(file(QStringLiteral("audio-2.mp3.part"))).toString(), U::Recording, false);
        row("not recorded", QUrl::fromLocalFile(file(QStringLiteral("audio-3.mp3"))).toString(), U::Recording, false);
        // Exists and is recorded under its canonical path; its place outside the folder is what
        // refuses it.
        row("outside the folder, recorded", QUrl::fromLocalFile(QDir(m_dir.path()).filePath(QStringLiteral("outside.mp3"))).toString(),
            U::Recording, false);
        // By its own path the link is inside the folder, recorded and present. Only following it
        // shows that it leads to outside.mp3.
        row("link out of the folder", QUrl::fromLocalFile(file(QStringLiteral("link.mp3"))).toString(), U::Recording, false);
        row("dot-dot out of the folder", QStringLiteral("file://%1/../outside.mp3").arg(m_downloads), U::Recording, false);
        // The counterpart: the path leaves the folder and returns to audio-1.mp3, so dots are not
        // refused as such; the place they lead to counts.
        row("dot-dot back in", QStringLiteral("file://%1/../downloads/audio-1.mp3").arg(m_downloads), U::Recording, true);
        row("the folder itself", QUrl::fromLocalFile(m_downloads).toString(), U::Recording, false);
        row("system file", QStringLiteral("file:///etc/passwd"), U::Recording, false);
        // Begins with the same characters as the folder's path without being inside it.
        row("a folder named like it", QStringLiteral("file://%1-other/audio-1.mp3").arg(m_downloads), U::Recording, false);
    }

    void rule()
    {
        QFETCH(QString, address);
        QFETCH(AddressRule::Use, use);
        QFETCH(bool, allowed);
        // Both overloads get the same row, so a difference between the text check and the QUrl
        // check fails here.
        QCOMPARE(AddressRule::allows(QStringView(address), use), allowed);
        QCOMPARE(AddressRule::allows(QUrl(address), use), allowed);
    }

    // Without the library's record of downloads, no local file at all.
    void noLocalFileWithoutDownloads()
    {
        // Takes away the registration for good. The file below is the one rule() accepts as a
        // recording, so the missing record is the only change.
        getIt().reset();
        QVERIFY(!AddressRule::allows(QUrl::fromLocalFile(file(QStringLiteral("audio-1.mp3"))), AddressRule::Use::Recording));
        // Web addresses do not depend on the record and stay allowed.
        QVERIFY(AddressRule::allows(QUrl(QStringLiteral("https://example.org/a.mp3")), AddressRule::Use::Recording));
    }
};

// Needs no display: the application object is a QCoreApplication. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAddressRule)
#include "test_address_rule.moc"
