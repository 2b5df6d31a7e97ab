#pragma once

#include <QString>

// The media files the app has downloaded, as the library records them: the one
// kind of local file a player may be handed (see AddressRule). The registry holds
// the one in use, once the app downloads.
class DownloadedFiles
{
public:
    virtual ~DownloadedFiles() = default;
    // The folder downloads are written to, as a canonical path.
    virtual QString folder() const = 0;
    // Whether the library records the file (a canonical path) as a finished download.
    virtual bool records(const QString &file) const = 0;
    // The finished download of the item (kind "audio" or "video", the catalogue's
    // id), as a path; empty when there is none or its file is gone.
    virtual QString fileOf(QStringView kind, const QString &id) const = 0;

    // What a player is handed for the item: its finished download's file, else the
    // address it was given. The item stays itself (its place and marks); only where
    // the sound comes from changes, so a downloaded item plays with no network.
    static QString addressToPlay(QStringView kind, const QString &id, const QString &address);
};
