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
};
