// libFuzzer target: the files a listener's folder holds, as a damaged disk, an
// older or newer app or another program may leave them. An input whose first byte is
// even is a library file, opened as at start-up: a damaged one must be set aside and a
// new one made, never a crash. An odd one is a listening session: the session file,
// its queue's file and its place's file, in that order, parted by the byte 0x1E.
// A session read is written back and read again: it must come back the same.
#include "audio_helpers/session_file.h"
#include "storage/library_database.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString folder()
{
    // In memory where the system has such a folder: thousands of files a second.
    static const QString path = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return QStringLiteral("%1/quilmer-fuzz-%2").arg(base).arg(QCoreApplication::applicationPid());
    }();
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

void openLibrary(const QByteArray &bytes)
{
    const QString path = folder() + QStringLiteral("/library.db");
    writeFile(path, bytes);
    const LibraryDatabase::Opened opened = LibraryDatabase::open(path);
    if (!opened.connection)
        std::abort();
    // Whatever the file was, the library the run gets takes the app's statements.
    opened.connection->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

QByteArray sessionFacts(const SessionFile::Read &read)
{
    const SessionFile::Session &s = read.session;
    QByteArray facts = QByteArray::number(read.status) + ' ' + QByteArray::number(s.current) + ' '
                       + QByteArray::number(s.positionMs) + ' ' + QByteArray::number(s.shuffle) + ' ' + s.repeat.toUtf8()
                       + ' ' + QByteArray::number(s.volume, 'g', 17) + ' ' + QByteArray::number(s.muted) + ' '
                       + QByteArray::number(s.speed, 'g', 17) + '\n';
    for (qsizetype i = 0; i < s.queue.size(); ++i) {
        const MediaItem item = s.queue.at(i);
        facts += item.id.toUtf8() + '|' + item.title.toUtf8() + '|' + item.album.toUtf8() + '|' + item.artist.toUtf8() + '|'
                 + QByteArray::number(item.durationMs.value_or(-1)) + '|' + item.artUri.toEncoded() + '|'
                 + QByteArray::number(item.extras.size()) + '\n';
    }
    return facts;
}

void readSession(const QByteArray &bytes)
{
    const QString path = folder() + QStringLiteral("/session.json");
    const QList<QByteArray> files = bytes.split('\x1e');
    writeFile(path, files.value(0));
    if (files.size() > 1)
        writeFile(SessionFile::queuePath(path), files.at(1));
    if (files.size() > 2)
        writeFile(SessionFile::placePath(path), files.at(2));
    const SessionFile::Read read = SessionFile::read(path);
    const QByteArray facts = sessionFacts(read);
    if (read.status != SessionFile::Read::Found || read.queueUnreadable)
        return;
    const QString again = folder() + QStringLiteral("/again.json");
    if (!SessionFile::write(again, read.session))
        std::abort();
    const QByteArray factsAgain = sessionFacts(SessionFile::read(again));
    if (factsAgain != facts) {
        std::fprintf(stderr, "a session read back differs:\n%s\n%s\n", facts.constData(), factsAgain.constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        openLibrary(bytes);
    else
        readSession(bytes);
    return 0;
}
