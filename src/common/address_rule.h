#pragma once

#include <QString>
#include <QUrl>

// What the app may open, and for what: the one rule every caller asks. An address
// from outside (the catalogue, the config file, the command line) is a web address
// with a host, of a scheme its use allows; nothing else reaches a player or a
// download, so no catalogue text can make the app open a local file, run a
// protocol handler or talk to an unnamed host. The one local file allowed is a
// finished download: inside the app's downloads folder (after links and ".." are
// resolved) and recorded by the library (the registry's DownloadedFiles).
namespace AddressRule {

enum class Use {
    CatalogueServer, // http, https
    Picture,         // http, https; the app's own pictures (qrc)
    Recording,       // http, https; a downloaded file
    Video,           // http, https; a downloaded file
    LiveStream,      // http, https, rtmp, rtmps, rtsp
    Shared,          // http, https: an address the listener hands on (a bookmark copied or exported)
};

bool allows(const QUrl &url, Use use);
// The same on the address as text, without making a QUrl for the usual web
// address: a tap checks every row of a long list.
bool allows(QStringView address, Use use);
inline bool allows(const QString &address, Use use)
{
    return allows(QStringView(address), use);
}

} // namespace AddressRule
