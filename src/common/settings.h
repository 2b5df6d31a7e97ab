#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace Settings {

// The demo catalogue server that scripts/demo.sh starts.
inline constexpr auto defaultCatalogueBaseUrl = "http://127.0.0.1:8686";
inline constexpr auto catalogueUrlEnv = "QUILMER_CATALOGUE_URL";
inline constexpr auto catalogueUrlKey = "catalogueBaseUrl";
inline constexpr auto maxCatalogueBytesKey = "maxCatalogueBytes";
inline constexpr qint64 defaultMaxCatalogueBytes = qint64(1024) * 1024 * 1024;

// The catalogue server's address, from the first that is given: the command line,
// the environment, the config file, else the demo server. An address the
// AddressRule refuses for a catalogue server is refused with a message, and the
// next source is tried.
QUrl resolveCatalogueBaseUrl(const QString &fromCommandLine);

// The largest catalogue answer the app takes, in bytes: maxCatalogueBytes in the
// config file, else 1 GiB (an answer goes to a file as it arrives, never into memory).
// A value that is not a positive number is refused with
// a message.
qint64 maxCatalogueBytes();

// Downloads. The folder: downloadsFolder in the config file (an absolute path),
// else "downloads" in the app's data folder. At most maxParallelDownloads run at
// once (1 to 4, else 2). deleteDownloadWhenFinished (off unless true): a download
// is deleted once its item is heard to its end.
inline constexpr auto downloadsFolderKey = "downloadsFolder";
inline constexpr auto maxParallelDownloadsKey = "maxParallelDownloads";
inline constexpr auto deleteDownloadWhenFinishedKey = "deleteDownloadWhenFinished";
inline constexpr int defaultMaxParallelDownloads = 2;
QString downloadsFolder();
int maxParallelDownloads();
bool deleteDownloadWhenFinished();

} // namespace Settings

namespace Settings {

// Whether closing the window leaves the app playing, with its icon in the desktop's
// tray (keepPlayingWhenClosed in the config file; off unless set).
inline constexpr auto keepPlayingWhenClosedKey = "keepPlayingWhenClosed";
bool keepPlayingWhenClosed();
void setKeepPlayingWhenClosed(bool keep);

// How often, in minutes, the catalogues are checked while the app runs:
// refreshMinutes in the config file, else 15; 0 turns the checks off. A value that
// is not a number of 0 or more is refused with a message.
inline constexpr auto refreshMinutesKey = "refreshMinutes";
inline constexpr int defaultRefreshMinutes = 15;
int refreshMinutes();

// Whether a live stream that starts is told of on the desktop: liveNotices in the
// config file, else true.
inline constexpr auto liveNoticesKey = "liveNotices";
bool liveNotices();
void setLiveNotices(bool tell);

} // namespace Settings
