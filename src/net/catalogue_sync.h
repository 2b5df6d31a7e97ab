#pragma once

#include "net/catalogue_download.h"
#include "net/http_client.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class SqlManager;

// The catalogue downloads of a run, against one server: all three at start-up, one
// on a pull-to-refresh. The registry holds it; the list screens listen to it.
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
    // CatalogueDownload::download). Throws CatalogueError naming the catalogue and the cause.
    QCoro::Task<int> download(const Catalogue &catalogue);
    // A download that was not tried because an earlier one failed for this cause.
    void markSkipped(const Catalogue &catalogue, CatalogueError::Cause cause);

    // A list screen's pull-to-refresh: downloads its one catalogue again and, when the
    // table has been replaced, runs the screen's reload. Yields whether the download
    // succeeded; on failure the table keeps its rows and the failure is printed.
    QCoro::Task<bool> refresh(const Catalogue &catalogue, std::function<QCoro::Task<>()> reload);

    // Tells the screens that the start-up download has replaced a table.
    void announceStartUpReplacement(const QString &table) { emit startUpTableReplaced(table); }

signals:
    // A list shown before the start-up download finished (as on a first run) reloads
    // on this. A pull-to-refresh reloads its own screen and says nothing here.
    void startUpTableReplaced(const QString &table);
    void statusChanged(const QString &table);

private:
    void setStatus(const QString &table, Status status);

    QUrl m_baseUrl;
    QHash<QString, Status> m_status;
    HttpClient m_http; // one client, and one transfer thread, for every download
};
