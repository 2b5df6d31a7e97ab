/*
 * Decides whether an address may be opened for a given use. Text is judged by its scheme and host
 * without building a QUrl, except for file addresses, which go to the QUrl overload and from there
 * to the check against recorded downloads. Whatever matches no rule is refused.
 */
#include "common/address_rule.h"
#include "common/downloaded_files.h"
#include "common/service_locator.h"

#include <QFileInfo>
#include <initializer_list>

namespace AddressRule {

namespace {

bool isWebScheme(QStringView scheme, Use use)
{
    const auto is = [&](const char *name) { return scheme.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("http") || is("https"))
        return true;
    return use == Use::LiveStream && (is("rtmp") || is("rtmps") || is("rtsp"));
}

// The host of "scheme://[user@]host[:port]/...", without user and port.
QStringView hostOf(QStringView afterSlashes)
{
    // Traced on "me@host:80/x": cut at the slash to "me@host:80", then after the "@" to "host:80",
    // then before the colon to "host".
    QStringView authority = afterSlashes;
    for (qsizetype i = 0; i < authority.size(); ++i) {
        const QChar c = authority.at(i);
        if (c == u'/' || c == u'?' || c == u'#') {
            authority.truncate(i);
            break;
        }
    }
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.sliced(at + 1);
    // A bracketed IPv6 host without a port ends in "]", and its last colon belongs to the address,
    // so nothing is cut.
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0 && !authority.endsWith(u']'))
        authority.truncate(colon);
    return authority;
}

bool isDownloadedFile(const QUrl &url, Use use)
{
    if (use != Use::Recording && use != Use::Video)
        return false;
    // With no download records registered, no local file is allowed.
    if (!getIt().isRegistered<DownloadedFiles>())
        return false;
    const DownloadedFiles &downloads = getIt().get<DownloadedFiles>();
    // Links and ".." resolved: a path that only looks as if it were inside is not.
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QString folder = downloads.folder();
    // canonicalFilePath() is empty for a file that does not exist. The added slash keeps a sibling
    // folder whose name merely begins like the downloads folder's from matching.
    return !file.isEmpty() && !folder.isEmpty() && file.startsWith(folder + u'/') && downloads.records(file);
}

} // namespace

bool allows(QStringView address, Use use)
{
    const qsizetype colon = address.indexOf(u':');
    // Refuses an address with no colon as well as one with nothing before it.
    if (colon <= 0)
        return false;
    const QStringView scheme = address.first(colon);
    if (isWebScheme(scheme, use))
        return address.sliced(colon + 1).startsWith(u"//") && !hostOf(address.sliced(colon + 3)).isEmpty();
    if (use == Use::Picture && scheme == u"qrc")
        return true;
    // QUrl lower-cases the scheme, so the other overload treats this as a local file, or refuses
    // it as invalid, and does not come back here.
    if (scheme.compare(u"file", Qt::CaseInsensitive) == 0)
        return allows(QUrl(address.toString()), use);
    return false;
}

bool allows(const QUrl &url, Use use)
{
    if (!url.isValid())
        return false;
    if (url.isLocalFile())
        return isDownloadedFile(url, use);
    return allows(QStringView(url.toString()), use);
}

} // namespace AddressRule
