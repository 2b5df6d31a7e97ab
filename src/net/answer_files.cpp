/*
 * Names, places and clears out the files of catalogue answers; one prefix and suffix form both the
 * template for new files and the wildcard for old ones, so the cleanup finds what the template
 * made.
 */
#include "net/answer_files.h"
#include "common/log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>
#include <mutex>

namespace {

const QString prefix = QStringLiteral("catalogue-answer-");
const QString suffix = QStringLiteral(".json");

QString folder()
{
    // mkpath() also succeeds on a folder that exists, so the temporary folder serves only when
    // there is no cache path or it cannot be made.
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        cache = QDir::tempPath();
    return cache;
}

} // namespace

namespace AnswerFiles {

QString fileTemplate()
{
    return QDir(folder()).filePath(prefix + QStringLiteral("XXXXXX") + suffix);
}

int removeLeftBehind(const QDateTime &before)
{
    const QDir dir(folder());
    int removed = 0;
    const QFileInfoList files = dir.entryInfoList({prefix + u'*' + suffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        if (file.lastModified() < before && QFile::remove(file.filePath()))
            ++removed;
    }
    if (removed > 0)
        qCDebug(lcSync) << "removed" << removed << "catalogue answers an earlier run left";
    return removed;
}

void removeLeftBehindOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Fixed before the job is queued, so a wait in the pool cannot move it: called at 12:00,
        // the cutoff stays 11:00.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-60 * 60);
        QThreadPool::globalInstance()->start([before] { removeLeftBehind(before); });
    });
}

} // namespace AnswerFiles
