#pragma once

#include "net/catalogue_download.h"
#include "net/http_client.h"
#include "net/sync_memory.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class SqlManager;

// A live stream a download listed for the first time (see SyncMemory::takeLiveList).
struct LiveStart
{
    qint64 id = 0;
    QString title; // plain text, as the catalogue gave it
};

// The catalogue downloads of a run, against one server: all three at start-up, one
// on a pull-to-refresh, and the periodic checks (CatalogueChecks). Each asks for the
// answer only if it changed since the last good one. The registry holds it; the list
// screens listen to it.
class CatalogueSync : public QObject
{
    Q_OBJECT

public:
    // Where a table's downloads stand: running now or not, and how the last one ended
    // (none has ended yet, it succeeded, or it failed for a cause).
    struct Status
    {
        bool running = false;
        bool ended = false;
        std::optional<CatalogueError::Cause> failure;
    };

    explicit CatalogueSync(QUrl baseUrl, HttpLimits limits = {}, QObject *parent = nullptr);

    QUrl baseUrl() const { return m_baseUrl; }
    Status status(const QString &table) const { return m_status.value(table); }

    // Fetches and checks the catalogue, then replaces its table (see
    // CatalogueDownload::download); yields false when the server said it had not
    // changed, and the table was left as it was. Throws CatalogueError naming the
    // catalogue and the cause.
    QCoro::Task<bool> download(const Catalogue &catalogue);
    // A download that was not tried because an earlier one failed for this cause.
    void markSkipped(const Catalogue &catalogue, CatalogueError::Cause cause);

    // A list screen's pull-to-refresh: downloads its one catalogue again and, when the
    // table has been replaced, runs the screen's reload. Yields whether the download
    // succeeded; on failure the table keeps its rows and the failure is printed.
    QCoro::Task<bool> refresh(const Catalogue &catalogue, std::function<QCoro::Task<>()> reload);

    // Tells the screens that a download they did not ask for (the start-up one, a
    // periodic check) has replaced a table.
    void announceReplacement(const QString &table) { emit tableReplaced(table); }

signals:
    // A list shown before the start-up download finished (as on a first run), or while
    // a periodic check replaced its table, reloads on this. A pull-to-refresh reloads
    // its own screen and says nothing here.
    void tableReplaced(const QString &table);
    void statusChanged(const QString &table);
    // A download of the live catalogue listed streams it had not listed before, nor
    // announced since the app was installed (none on the first download ever).
    void liveStreamsStarted(const QList<LiveStart> &started);

private:
    void setStatus(const QString &table, Status status);
    // What a download of the table asks the server with: nothing when the table holds
    // another number of rows than the last good answer left in it (a catalogue copy set
    // aside and made again no longer holds that answer).
    QCoro::Task<HttpValidators> knownValidators(const Catalogue &catalogue, QUrl request);
    // After the live table was replaced: tells of the streams it lists for the first time.
    QCoro::Task<> noteLiveList();

    QUrl m_baseUrl;
    QHash<QString, Status> m_status;
    HttpClient m_http; // one client, and one transfer thread, for every download
    SyncMemory m_memory;
};
