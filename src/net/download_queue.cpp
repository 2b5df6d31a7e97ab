/*
 * Runs media downloads a few at a time, with the library's records as the queue. A request is
 * recorded as Queued; schedule() hands queued records to begin() while slots are free, and a
 * transfer's end leads through settle(), which frees the slot and schedules again. m_running holds
 * the live transfers, while states, byte counts and validators go into the records, so that a
 * later run can carry on through resumeRecorded(). Two timers serve all downloads together: one
 * samples speeds, the other tries lost connections again.
 */
#include "net/download_queue.h"
#include "common/log.h"
#include "common/notices.h"
#include "common/settings.h"
#include "net/download_names.h"
#include "storage/library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStorageInfo>

namespace {

// After a lost connection a download is tried again this many times, each after
// a longer wait, before it waits for the listener.
constexpr int maxRetries = 5;
constexpr int firstRetryMs = 5000;

QString failureText(MediaDownload::Failure failure)
{
    switch (failure) {
    case MediaDownload::Failure::NoSpace: return QCoreApplication::translate("DownloadQueue", "存储空间不足");
    case MediaDownload::Failure::Unreachable: return QCoreApplication::translate("DownloadQueue", "无法连接服务器");
    case MediaDownload::Failure::Rejected: return QCoreApplication::translate("DownloadQueue", "服务器返回错误");
    case MediaDownload::Failure::Refused: return QCoreApplication::translate("DownloadQueue", "不支持的地址");
    case MediaDownload::Failure::Unwritable: return QCoreApplication::translate("DownloadQueue", "无法写入下载文件");
    }
    return {};
}

// Any kind but Video gets the Recording rule. A live item does not get this far in request(),
// where its empty file name is tested first.
AddressRule::Use useOf(const LibraryItem &item)
{
    return item.kind == LibraryItem::Kind::Video ? AddressRule::Use::Video : AddressRule::Use::Recording;
}

} // namespace

// Starts nothing by itself: recorded downloads wait for resumeRecorded() or another call that
// schedules. At least one slot is kept, since with none schedule() would never begin a download.
// The library is held by reference and must outlive the queue, whose destructor still writes to
// it.
DownloadQueue::DownloadQueue(Library &library, QString folder, int maxRunning, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_folder(std::move(folder))
    , m_maxRunning(std::max(1, maxRunning))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    QDir().mkpath(m_folder);
    m_sampler.setInterval(progressIntervalMs);
    connect(&m_sampler, &QTimer::timeout, this, &DownloadQueue::sample);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        // One firing resumes every failed download that has a retry count; a failed one without a
        // count waits for the listener.
        for (const Download &d : m_library.downloads()) {
            if (d.state == Download::State::Failed && m_retries.contains(d.item))
                resume(d.item);
        }
    });
    connect(&m_library, &Library::stateChanged, this, &DownloadQueue::onItemStateChanged);
}

DownloadQueue::~DownloadQueue()
{
    // Where each running one stood is kept: the next run carries on from there.
    const QList<LibraryItem> running = m_running.keys();
    // The records stay in state Running, which is what resumeRecorded() looks for. Clearing
    // m_running afterwards destroys the transfers while the network manager they use still exists.
    for (const LibraryItem &item : running) {
        if (std::optional<Download> d = m_library.download(item)) {
            d->bytesDone = m_running.value(item)->transfer->bytesDone();
            keep(*d);
        }
    }
    m_running.clear();
}

QString DownloadQueue::finalPath(const LibraryItem &item) const
{
    // An empty name is returned as it is, because QDir::filePath() would turn it into the path of
    // the folder itself.
    const QString name = DownloadNames::fileName(item);
    return name.isEmpty() ? name : QDir(m_folder).filePath(name);
}

QString DownloadQueue::partPath(const LibraryItem &item) const
{
    const QString name = DownloadNames::partName(item);
    return name.isEmpty() ? name : QDir(m_folder).filePath(name);
}

void DownloadQueue::keep(const Download &download)
{
    m_library.keepDownload(download);
}

// To be called before any transfer has begun: it takes each Running record for one that an earlier
// run left behind.
void DownloadQueue::resumeRecorded()
{
    for (Download d : m_library.downloads()) {
        if (d.state == Download::State::Running) {
            d.state = Download::State::Queued;
            // The part file is measured, as a run that was killed had no chance to record its last
            // count. A missing file gives 0.
            d.bytesDone = QFileInfo(partPath(d.item)).size();
            keep(d);
        }
    }
    schedule();
}

bool DownloadQueue::request(const LibraryItem &item, const ItemSnapshot &snapshot, const QString &url)
{
    const QString name = DownloadNames::fileName(item);
    if (name.isEmpty() || !AddressRule::allows(url, useOf(item)) || QUrl(url).isLocalFile()) {
        qCWarning(lcApp).noquote() << "refusing to download" << LibraryItem::kindName(item.kind) << item.id << "from" << url;
        Notices::tell(QCoreApplication::translate("DownloadQueue", "无法下载：%1").arg(failureText(MediaDownload::Failure::Refused)));
        return false;
    }
    // An existing record counts as success whatever its state: its address and snapshot stay, and
    // a paused or failed one is not resumed.
    if (m_library.download(item))
        return true;
    Download d;
    d.item = item;
    d.snapshot = snapshot;
    d.url = url;
    d.fileName = name;
    d.state = Download::State::Queued;
    d.requestedAt = Library::now();
    keep(d);
    emit changed(item);
    schedule();
    return true;
}

bool DownloadQueue::redownload(const LibraryItem &item, const ItemSnapshot &snapshot, const QString &url)
{
    std::optional<Download> d = m_library.download(item);
    // Without a whole file there is nothing to keep playable, so the old record and part file go
    // and a fresh request is made.
    if (!d || !d->hasWholeFile())
        return (remove(item), request(item, snapshot, url));
    // Tested before anything is stopped or deleted, so a refused address leaves the present file
    // and record untouched.
    if (!AddressRule::allows(url, useOf(item)) || QUrl(url).isLocalFile())
        return request(item, snapshot, url); // refused, and said so
    // The file there is stays playable until the new one replaces it.
    stopRunning(item);
    m_retries.remove(item);
    // The part file and the validators belong to the earlier answer. Both go, so the new transfer
    // cannot append to old bytes.
    QFile::remove(partPath(item));
    d->snapshot = d->snapshot.updatedBy(snapshot);
    d->url = url;
    d->size.reset();
    d->bytesDone = 0;
    d->etag.clear();
    d->lastModified.clear();
    d->error.clear();
    d->state = Download::State::Queued;
    keep(*d);
    emit changed(item);
    schedule();
    return true;
}

// Leaves the record's state and the next schedule() to the caller. The transfer is destroyed on
// leaving the block, so this must not be called from within one of its signals; settle() is for
// that.
void DownloadQueue::stopRunning(const LibraryItem &item)
{
    if (const std::shared_ptr<Running> running = m_running.take(item)) {
        running->transfer->stop();
        if (std::optional<Download> d = m_library.download(item)) {
            d->bytesDone = running->transfer->bytesDone();
            keep(*d);
        }
    }
    if (m_running.isEmpty())
        m_sampler.stop();
}

void DownloadQueue::pause(const LibraryItem &item)
{
    std::optional<Download> d = m_library.download(item);
    if (!d || d->finished())
        return;
    stopRunning(item);
    m_retries.remove(item);
    // Read again because stopRunning() has just written the byte count; keeping the earlier copy
    // would put the old count back.
    d = m_library.download(item);
    d->state = Download::State::Paused;
    keep(*d);
    emit changed(item);
    schedule();
}

// The part file, validators and retry count are left alone, so the transfer can carry on and
// automatic tries keep adding up.
void DownloadQueue::resume(const LibraryItem &item)
{
    std::optional<Download> d = m_library.download(item);
    if (!d || (d->state != Download::State::Paused && d->state != Download::State::Failed))
        return;
    d->state = Download::State::Queued;
    d->error.clear();
    keep(*d);
    emit changed(item);
    schedule();
}

void DownloadQueue::remove(const LibraryItem &item)
{
    // The transfer stops first, so it is no longer writing when its files are deleted. The files
    // are removed even when the item has no record.
    stopRunning(item);
    m_retries.remove(item);
    if (const QString part = partPath(item); !part.isEmpty())
        QFile::remove(part);
    if (const QString whole = finalPath(item); !whole.isEmpty())
        QFile::remove(whole);
    if (m_library.download(item)) {
        m_library.removeDownload(item);
        emit changed(item);
    }
    schedule();
}

int DownloadQueue::removeHeard()
{
    int removed = 0;
    for (const Download &d : m_library.downloads()) {
        const std::optional<ItemState> state = m_library.state(d.item);
        // An item without a stored state counts as not heard and keeps its file.
        if (d.finished() && state && state->showsFinished()) {
            remove(d.item);
            ++removed;
        }
    }
    return removed;
}

void DownloadQueue::onItemStateChanged(const LibraryItem &item)
{
    // Read at each change, so turning the setting on does not touch items finished earlier;
    // removeHeard() clears those.
    if (!Settings::deleteDownloadWhenFinished())
        return;
    const std::optional<Download> d = m_library.download(item);
    const std::optional<ItemState> state = m_library.state(item);
    if (d && d->finished() && state && state->showsFinished())
        remove(item);
}

std::optional<DownloadQueue::Progress> DownloadQueue::progress(const LibraryItem &item) const
{
    const std::optional<Download> d = m_library.download(item);
    if (!d)
        return std::nullopt;
    Progress p{d->state, d->bytesDone, d->size, 0};
    // A running transfer's own figures replace the record's, which are not updated at each sample.
    // The recorded size stands in until the transfer knows one.
    if (const std::shared_ptr<Running> running = m_running.value(item)) {
        p.bytesDone = running->transfer->bytesDone();
        p.size = running->transfer->size() ? running->transfer->size() : d->size;
        p.bytesPerSecond = running->bytesPerSecond;
    }
    return p;
}

// Counts part files as well as whole ones, but not what lies in subfolders.
qint64 DownloadQueue::totalBytes() const
{
    qint64 total = 0;
    for (const QFileInfo &info : QDir(m_folder).entryInfoList(QDir::Files))
        total += info.size();
    return total;
}

qint64 DownloadQueue::freeBytes() const
{
    const QStorageInfo storage(m_folder);
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

// May be called at any time, since it does nothing when the slots are full. The limit is tested
// again in the loop because each begin() takes a slot.
void DownloadQueue::schedule()
{
    if (m_running.size() >= m_maxRunning)
        return;
    for (const Download &d : m_library.downloads()) {
        if (m_running.size() >= m_maxRunning)
            break;
        if (d.state == Download::State::Queued && !m_running.contains(d.item))
            begin(d);
    }
}

void DownloadQueue::begin(Download download)
{
    const LibraryItem item = download.item;
    MediaDownload::Start start{QUrl(download.url), useOf(item), partPath(item), finalPath(item), download.etag,
                               download.lastModified};
    auto running = std::make_shared<Running>();
    running->transfer = std::make_unique<MediaDownload>(*m_network, start);
    // The lambdas below capture this bare pointer: a captured shared_ptr would let the transfer's
    // own connections keep it alive for good.
    MediaDownload *transfer = running->transfer.get();
    connect(transfer, &MediaDownload::answered, this, [this, item, transfer] {
        std::optional<Download> d = m_library.download(item);
        if (!d)
            return;
        // The validators are kept at once: a run stopped now resumes with them.
        d->size = transfer->size();
        d->etag = transfer->etag();
        d->lastModified = transfer->lastModified();
        d->bytesDone = transfer->bytesDone();
        keep(*d);
    });
    connect(transfer, &MediaDownload::finished, this, [this, item, transfer] {
        std::optional<Download> d = m_library.download(item);
        if (!d)
            return;
        // Written before settle(), which reads the record anew and leaves the byte count of a
        // finished download as it finds it.
        d->bytesDone = transfer->bytesDone();
        d->size = transfer->size();
        d->finishedAt = Library::now();
        keep(*d);
        m_retries.remove(item);
        settle(item, Download::State::Finished);
    });
    connect(transfer, &MediaDownload::failed, this,
            [this, item](MediaDownload::Failure failure, const QString &message) { onFailed(item, failure, message); });
    // Entered in m_running and recorded as Running before the start at the end, because a transfer
    // may fail inside start() and settle() changes the record only of an item it finds here.
    m_running.insert(item, running);
    download.state = Download::State::Running;
    keep(download);
    emit changed(item);
    running->sinceSample.start();
    // Sampling begins at what is already on disk; otherwise a download resumed at 40 MB would show
    // those 40 MB as speed in its first reading.
    running->sampledBytes = QFileInfo(start.partPath).size();
    if (!m_sampler.isActive())
        m_sampler.start();
    transfer->start();
}

void DownloadQueue::settle(const LibraryItem &item, Download::State state, const QString &error)
{
    if (const std::shared_ptr<Running> running = m_running.take(item)) {
        // Destroyed later: this may be inside its own signal.
        running->transfer.release()->deleteLater();
        if (std::optional<Download> d = m_library.download(item)) {
            // After a failure the part file's size is what the next try has to build on, so it is
            // measured rather than taken from the transfer.
            if (state != Download::State::Finished)
                d->bytesDone = QFileInfo(partPath(item)).size();
            d->state = state;
            d->error = error;
            keep(*d);
        }
    }
    if (m_running.isEmpty())
        m_sampler.stop();
    emit changed(item);
    emit progressed();
    // Later: a failure inside a transfer's start must not start the next one inside it.
    QMetaObject::invokeMethod(this, &DownloadQueue::schedule, Qt::QueuedConnection);
}

void DownloadQueue::onFailed(const LibraryItem &item, MediaDownload::Failure failure, const QString &message)
{
    const QString text = failureText(failure);
    qCWarning(lcApp).noquote() << "download of" << LibraryItem::kindName(item.kind) << item.id << "stopped:" << message;
    if (failure == MediaDownload::Failure::Unreachable) {
        const int tries = m_retries.value(item) + 1;
        if (tries <= maxRetries) {
            m_retries.insert(item, tries);
            // The wait doubles with each try: 5, 10, 20, 40, then 80 seconds. The timer is shared,
            // so a download failing while it already runs is tried again at that firing, sooner
            // than its own wait.
            if (!m_retry.isActive())
                m_retry.start(firstRetryMs * (1 << (tries - 1)));
        } else {
            // With no count left the retry timer passes it over, and it stays Failed until
            // resume() is called. The sixth loss in a row ends here.
            m_retries.remove(item);
        }
    }
    // A full disk is said as it is; what trying again will not mend is said too. A
    // lost connection is tried again, and its row says so meanwhile.
    if (failure == MediaDownload::Failure::NoSpace)
        Notices::tell(text);
    else if (failure != MediaDownload::Failure::Unreachable)
        Notices::tell(QCoreApplication::translate("DownloadQueue", "无法下载：%1").arg(text));
    settle(item, Download::State::Failed, text);
}

void DownloadQueue::sample()
{
    for (const std::shared_ptr<Running> &running : std::as_const(m_running)) {
        const qint64 elapsed = running->sinceSample.restart();
        const qint64 done = running->transfer->bytesDone();
        if (elapsed > 0) {
            // Bytes per second from milliseconds: 300000 new bytes in 500 ms give 600000. A count
            // below the last sample gives 0 instead of a negative speed.
            const qint64 now = std::max<qint64>(0, done - running->sampledBytes) * 1000 / elapsed;
            // Smoothed, so the figure shown does not jump at each reading.
            running->bytesPerSecond = running->bytesPerSecond == 0 ? now : (running->bytesPerSecond * 3 + now) / 4;
        }
        running->sampledBytes = done;
    }
    emit progressed();
}
