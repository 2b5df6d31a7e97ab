#pragma once

#include "common/downloaded_files.h"

class Library;

// The downloads the library records as finished, in the downloads folder: what the
// AddressRule lets a player open, and what a downloaded item plays from.
class LibraryDownloadedFiles : public DownloadedFiles
{
public:
    // The folder is made when missing, so that its canonical path is known.
    LibraryDownloadedFiles(const Library &library, const QString &folder);

    QString folder() const override { return m_folder; }
    bool records(const QString &file) const override;
    QString fileOf(QStringView kind, const QString &id) const override;

private:
    const Library &m_library;
    QString m_folder;
};
