/*
 * Answers, by path or by item, which files directly in one folder are whole downloads, asking the
 * library's records anew each time; the library must outlive this object.
 */
#include "storage/library_downloaded_files.h"
#include "storage/library.h"

#include <QDir>
#include <QFileInfo>

LibraryDownloadedFiles::LibraryDownloadedFiles(const Library &library, const QString &folder)
    : m_library(library)
{
    QDir().mkpath(folder);
    // Empty when the folder could not be made, and then both lookups find nothing.
    m_folder = QFileInfo(folder).canonicalFilePath();
}

bool LibraryDownloadedFiles::records(const QString &file) const
{
    // The added slash keeps a sibling out: for the folder /a/dl, /a/dl2/x does not match.
    if (m_folder.isEmpty() || !file.startsWith(m_folder + u'/'))
        return false;
    const QString name = file.sliced(m_folder.size() + 1);
    const QList<Download> downloads = m_library.downloads();
    return std::any_of(downloads.cbegin(), downloads.cend(),
                       [&](const Download &d) { return d.hasWholeFile() && d.fileName == name; });
}

QString LibraryDownloadedFiles::fileOf(QStringView kind, const QString &id) const
{
    const std::optional<LibraryItem::Kind> named = LibraryItem::kindNamed(kind);
    if (!named || m_folder.isEmpty())
        return {};
    const std::optional<Download> download = m_library.download(LibraryItem{*named, id});
    if (!download || !download->hasWholeFile() || download->fileName.isEmpty() || download->fileName.contains(u'/'))
        return {};
    const QString path = QDir(m_folder).filePath(download->fileName);
    // A record can outlast its file, so the disk has the last word.
    return QFileInfo(path).isFile() ? path : QString();
}
