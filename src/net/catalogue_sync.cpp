/*
 * Runs catalogue downloads one call at a time and keeps two things about them: a status per table,
 * which screens read, and the last answer's validators and row count, which decide how the next
 * request is asked. A download looks up its validators, fetches, records the new answer and, for
 * the live table, looks for streams listed for the first time. refresh() wraps it for a screen,
 * turning an exception into false.
 */
#include "net/catalogue_sync.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "storage/sql_manager.h"

CatalogueSync::CatalogueSync(QUrl baseUrl, HttpLimits limits, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_http(limits)
{
}

void CatalogueSync::setStatus(const QString &table, Status status)
{
    // Stored before the signal, so a listener that calls status() from its slot reads the new
    // value.
    m_status.insert(table, status);
    emit statusChanged(table);
}

QCoro::Task<HttpValidators> CatalogueSync::knownValidators(const Catalogue &catalogue, QUrl request)
{
    const SyncMemory::Answer last = m_memory.lastAnswer(request);
    if (last.validators.isEmpty())
        co_return last.validators;
    auto counting = getIt().get<SqlManager>().rowCount(catalogue.table);
    const qint64 rows = co_await counting;
    // Say the last answer left 500 rows and the table now holds 0: a "not changed" reply would
    // leave it empty, so the validators are dropped and the whole answer is asked for.
    if (rows == last.rows)
        co_return last.validators;
    m_memory.forgetValidators(request);
    co_return HttpValidators{};
}

QCoro::Task<> CatalogueSync::noteLiveList()
{
    LivestreamRows rows;
    try {
        auto reading = getIt().get<SqlManager>().queryLivestream(QString());
        rows = co_await reading;
    } catch (const std::exception &e) {
        // The table is replaced all the same; the next good answer tells of these streams.
        qCWarning(lcSync).noquote() << "cannot read the live streams just stored:" << e.what();
        co_return;
    }
    const QList<qint64> started = m_memory.takeLiveList(rows.ids);
    if (started.isEmpty())
        co_return;
    QList<LiveStart> starts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (started.contains(rows.ids.at(i)))
            starts.append(LiveStart{rows.ids.at(i), rows.titles.text(i)});
    }
    emit liveStreamsStarted(starts);
}

QCoro::Task<bool> CatalogueSync::download(const Catalogue &catalogue)
{
    // The copy keeps how the last download ended, so screens still have that while this one runs,
    // and the last handler can put it back. The catalogue is held by reference across each
    // co_await, so it must outlive the coroutine.
    Status status = m_status.value(catalogue.table);
    status.running = true;
    setStatus(catalogue.table, status);
    std::optional<CatalogueError::Cause> failure;
    bool replaced = false;
    try {
        const QUrl request = CatalogueDownload::requestUrl(m_baseUrl, catalogue);
        auto asking = knownValidators(catalogue, request);
        const HttpValidators known = co_await asking;
        auto downloading = CatalogueDownload::download(m_http, getIt().get<SqlManager>(), catalogue, m_baseUrl, known);
        const CatalogueDownload::Outcome outcome = co_await downloading;
        replaced = outcome.replaced;
        if (!replaced) {
            // The server may name the same answer anew (a later Last-Modified).
            if (!(outcome.validators == known))
                m_memory.setLastAnswer(request, {outcome.validators, m_memory.lastAnswer(request).rows});
        } else if (outcome.validators.isEmpty()) {
            // Validators from an earlier answer no longer describe the rows now stored.
            m_memory.forgetValidators(request);
        } else {
            // As counted later (an answer's repeated ids leave fewer rows than were stored).
            auto counting = getIt().get<SqlManager>().rowCount(catalogue.table);
            const qint64 rows = co_await counting;
            m_memory.setLastAnswer(request, {outcome.validators, rows});
        }
        if (replaced && catalogue.table == Catalogue::live().table) {
            auto noting = noteLiveList();
            co_await noting;
        }
    } catch (const CatalogueError &e) {
        failure = e.cause();
        setStatus(catalogue.table, Status{false, true, failure});
        throw;
    } catch (...) {
        // Not the server's doing (the database could not take the rows): the last word stays.
        status.running = false;
        setStatus(catalogue.table, status);
        throw;
    }
    setStatus(catalogue.table, Status{false, true, std::nullopt});
    co_return replaced;
}

void CatalogueSync::markSkipped(const Catalogue &catalogue, CatalogueError::Cause cause)
{
    setStatus(catalogue.table, Status{false, true, cause});
}

QCoro::Task<bool> CatalogueSync::refresh(const Catalogue &catalogue, std::function<QCoro::Task<>()> reload)
{
    bool downloaded = false;
    try {
        auto downloading = download(catalogue);
        co_await downloading;
        downloaded = true;
    } catch (const std::exception &e) {
        qCWarning(lcSync).noquote() << e.what();
    }
    // The reload stays outside the try, so its own exception reaches the caller and is not logged
    // as a failed download. It also runs when the server said nothing had changed, as download()'s
    // result is not looked at.
    if (!downloaded)
        co_return false;
    if (reload) {
        QCoro::Task<> reloading = reload();
        co_await reloading;
    }
    co_return true;
}
