/*
 * Resolves an item to its downloaded file's URL, falling back to the given address.
 */
#include "common/downloaded_files.h"
#include "common/service_locator.h"

#include <QUrl>

QString DownloadedFiles::addressToPlay(QStringView kind, const QString &id, const QString &address)
{
    if (id.isEmpty() || !getIt().isRegistered<DownloadedFiles>())
        return address;
    const QString file = getIt().get<DownloadedFiles>().fileOf(kind, id);
    // Encoded, a '#' in the file's name becomes %23 and starts no fragment.
    return file.isEmpty() ? address : QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}
