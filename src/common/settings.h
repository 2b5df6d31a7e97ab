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

} // namespace Settings
