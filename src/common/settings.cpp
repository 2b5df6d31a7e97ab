/*
 * Reads and writes the app's settings, each call through a QSettings object of its own, so nothing
 * is cached here and a changed config value counts from the next call. The numeric readers share
 * one pattern: a missing value gives the default silently, while one that does not parse or is out
 * of range gives it with a warning. The catalogue address is looked for in several sources in
 * turn, and each candidate passes the same check.
 */
#include "common/settings.h"
#include "common/address_rule.h"
#include "common/log.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace Settings {

namespace {
bool acceptable(const QString &candidate, const char *source)
{
    // An absent source arrives here as empty text, so it is passed over without the warning that a
    // malformed address gets.
    if (candidate.isEmpty())
        return false;
    const QUrl url(candidate, QUrl::StrictMode);
    if (AddressRule::allows(url, AddressRule::Use::CatalogueServer))
        return true;
    qCWarning(lcApp).noquote() << "ignoring catalogue address from" << source << ": not an http(s) address:" << candidate;
    return false;
}
} // namespace

QUrl resolveCatalogueBaseUrl(const QString &fromCommandLine)
{
    if (acceptable(fromCommandLine, "the command line"))
        return QUrl(fromCommandLine);
    const QString fromEnv = qEnvironmentVariable(catalogueUrlEnv);
    if (acceptable(fromEnv, catalogueUrlEnv))
        return QUrl(fromEnv);
    const QString fromConfig = QSettings().value(QLatin1String(catalogueUrlKey)).toString();
    if (acceptable(fromConfig, "the config file"))
        return QUrl(fromConfig);
    return QUrl(QString::fromLatin1(defaultCatalogueBaseUrl));
}

qint64 maxCatalogueBytes()
{
    const QVariant value = QSettings().value(QLatin1String(maxCatalogueBytesKey));
    if (!value.isValid())
        return defaultMaxCatalogueBytes;
    bool ok = false;
    const qint64 bytes = value.toLongLong(&ok);
    // Zero parses but is refused here; text such as "500 MB" fails the parse and leaves ok false.
    if (ok && bytes > 0)
        return bytes;
    qCWarning(lcApp).noquote() << "ignoring" << maxCatalogueBytesKey << "from the config file: not a positive number:"
                               << value.toString();
    return defaultMaxCatalogueBytes;
}

QString downloadsFolder()
{
    const QString chosen = QSettings().value(QLatin1String(downloadsFolderKey)).toString();
    if (!chosen.isEmpty()) {
        // Cleaning works on the text alone: "/music//a/../b/" becomes "/music/b". A relative path
        // is logged and falls through to the default folder.
        if (QDir::isAbsolutePath(chosen))
            return QDir::cleanPath(chosen);
        qCWarning(lcApp).noquote() << "ignoring" << downloadsFolderKey << "from the config file: not an absolute path:" << chosen;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("downloads"));
}

int maxParallelDownloads()
{
    const QVariant value = QSettings().value(QLatin1String(maxParallelDownloadsKey));
    if (!value.isValid())
        return defaultMaxParallelDownloads;
    bool ok = false;
    const int count = value.toInt(&ok);
    // 0 and 5 both parse, yet are refused and give 2.
    if (ok && count >= 1 && count <= 4)
        return count;
    qCWarning(lcApp).noquote() << "ignoring" << maxParallelDownloadsKey << "from the config file: not 1 to 4:" << value.toString();
    return defaultMaxParallelDownloads;
}

bool deleteDownloadWhenFinished()
{
    // Only the exact text "true" turns this on; "1" or "TRUE" leaves it off, unlike the toBool()
    // readers below, for which "1" is on.
    return QSettings().value(QLatin1String(deleteDownloadWhenFinishedKey)).toString() == QLatin1String("true");
}

} // namespace Settings

namespace Settings {

bool keepPlayingWhenClosed()
{
    return QSettings().value(QLatin1String(keepPlayingWhenClosedKey), false).toBool();
}

void setKeepPlayingWhenClosed(bool keep)
{
    QSettings().setValue(QLatin1String(keepPlayingWhenClosedKey), keep);
}

int refreshMinutes()
{
    const QVariant value = QSettings().value(QLatin1String(refreshMinutesKey));
    if (!value.isValid())
        return defaultRefreshMinutes;
    bool ok = false;
    const int minutes = value.toInt(&ok);
    // 0 is a valid answer here, not a missing one; -5 is refused and gives 15.
    if (ok && minutes >= 0)
        return minutes;
    qCWarning(lcApp).noquote() << "ignoring" << refreshMinutesKey << "from the config file: not a number of minutes:"
                               << value.toString();
    return defaultRefreshMinutes;
}

bool liveNotices()
{
    return QSettings().value(QLatin1String(liveNoticesKey), true).toBool();
}

void setLiveNotices(bool tell)
{
    QSettings().setValue(QLatin1String(liveNoticesKey), tell);
}

} // namespace Settings
