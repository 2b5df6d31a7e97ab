/*
 * Answers questions about downloads and passes commands on, naming an item by its kind and id.
 * Commands go to the download queue; states and recorded addresses are read from the library, and
 * progress from the queue. With no queue registered, commands do nothing or report false or 0,
 * progress is 0 and the texts are empty. The queue's signals raise a revision number and emit
 * changed(), the cue to ask again.
 */
#include "catalogue/downloads.h"
#include "common/service_locator.h"
#include "net/download_queue.h"
#include "storage/library.h"

#include <QCoreApplication>

namespace {

LibraryItem itemOf(bool isVideo, const QString &id)
{
    return LibraryItem{isVideo ? LibraryItem::Kind::Video : LibraryItem::Kind::Audio, id};
}

ItemSnapshot snapshotOf(const QVariantMap &texts)
{
    // A key that is missing or holds null becomes the empty text, so callers may pass only the
    // texts they have.
    auto text = [&](const char *key) {
        const QVariant value = texts.value(QLatin1String(key));
        return value.isValid() && !value.isNull() ? value.toString() : QString();
    };
    // Filled by position: the order here must follow the order of ItemSnapshot's fields, or texts
    // land in the wrong ones without a compile error.
    return ItemSnapshot{text("title"), text("number"), text("year"), text("speaker"), text("attribution"),
                        text("license"), text("url"), text("thumbnail")};
}

} // namespace

Downloads::Downloads(QObject *parent)
    : QObject(parent)
{
    if (DownloadQueue *q = queue()) {
        const auto bump = [this] {
            // Raised before the signal, so that whoever reads the revision in answer to changed()
            // finds the new number.
            ++m_revision;
            emit changed();
        };
        connect(q, &DownloadQueue::changed, this, bump);
        connect(q, &DownloadQueue::progressed, this, bump);
    }
}

DownloadQueue *Downloads::queue()
{
    return getIt().isRegistered<DownloadQueue>() ? &getIt().get<DownloadQueue>() : nullptr;
}

QString Downloads::bytesText(qint64 bytes)
{
    const double mb = double(bytes) / (1024.0 * 1024.0);
    if (mb >= 1024.0)
        return QStringLiteral("%1 GB").arg(mb / 1024.0, 0, 'f', 2);
    // A small file in whole kilobytes, rounded up: a finished one never reads as nothing.
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(mb, 0, 'f', 1);
}

QString Downloads::totalText() const
{
    const DownloadQueue *q = queue();
    return q ? QCoreApplication::translate("Downloads", "已下载 %1").arg(bytesText(q->totalBytes())) : QString();
}

QString Downloads::freeText() const
{
    const DownloadQueue *q = queue();
    return q ? QCoreApplication::translate("Downloads", "可用空间 %1").arg(bytesText(q->freeBytes())) : QString();
}

Downloads::State Downloads::stateOf(const std::optional<Download> &download)
{
    // The two enums run in step, with this one shifted by one to make room for None. A state added
    // to or moved in Download::State needs the same change in Downloads::State.
    return download ? State(int(download->state) + 1) : State::None;
}

Downloads::State Downloads::stateOf(bool isVideo, const QString &id) const
{
    if (!getIt().isRegistered<Library>())
        return State::None;
    return stateOf(getIt().get<Library>().download(itemOf(isVideo, id)));
}

double Downloads::progressOf(const LibraryItem &item)
{
    const DownloadQueue *q = queue();
    const std::optional<DownloadQueue::Progress> p = q ? q->progress(item) : std::nullopt;
    if (!p)
        return 0;
    // Settled before the size is looked at, so a finished download reads 1 even when its size was
    // never known.
    if (p->state == Download::State::Finished)
        return 1;
    // An unknown or zero size gives 0 instead of a division by zero, and the clamp keeps the value
    // within 1 if more bytes arrived than the size promised.
    return p->size && *p->size > 0 ? std::clamp(double(p->bytesDone) / double(*p->size), 0.0, 1.0) : 0.0;
}

double Downloads::progressOf(bool isVideo, const QString &id) const
{
    return progressOf(itemOf(isVideo, id));
}

QString Downloads::progressText(const LibraryItem &item)
{
    const DownloadQueue *q = queue();
    const std::optional<DownloadQueue::Progress> p = q ? q->progress(item) : std::nullopt;
    if (!p)
        return {};
    switch (p->state) {
    case Download::State::Finished: return bytesText(p->size.value_or(p->bytesDone));
    case Download::State::Queued: return QCoreApplication::translate("Downloads", "等待下载");
    case Download::State::Failed: {
        // The progress record is used only for the state here; the reason for the failure is kept
        // with the library's download, and a general text stands in when it is empty.
        const std::optional<Download> d = getIt().get<Library>().download(item);
        return d && !d->error.isEmpty() ? d->error : QCoreApplication::translate("Downloads", "下载失败");
    }
    case Download::State::Paused:
    case Download::State::Running: break;
    }
    QStringList parts;
    // For 5 MB of 20 MB at 1 MB a second the parts join to "25% · 5.0 MB / 20.0 MB · 1.0 MB/s".
    // The percentage is cut, not rounded, so 99.9 shows as 99%. Without a known size only the
    // bytes fetched so far are shown.
    if (p->size && *p->size > 0)
        parts << QStringLiteral("%1%").arg(int(100.0 * double(p->bytesDone) / double(*p->size)))
              << QStringLiteral("%1 / %2").arg(bytesText(p->bytesDone), bytesText(*p->size));
    else
        parts << bytesText(p->bytesDone);
    if (p->state == Download::State::Paused)
        parts << QCoreApplication::translate("Downloads", "已暂停");
    else
        parts << QStringLiteral("%1/s").arg(bytesText(p->bytesPerSecond));
    return parts.join(QStringLiteral(" · "));
}

QString Downloads::progressText(bool isVideo, const QString &id) const
{
    return progressText(itemOf(isVideo, id));
}

bool Downloads::isStale(bool isVideo, const QString &id, const QString &url) const
{
    // With no address to compare, nothing can be called stale; an item that was never downloaded
    // is not stale either.
    if (!getIt().isRegistered<Library>() || url.isEmpty())
        return false;
    const std::optional<Download> d = getIt().get<Library>().download(itemOf(isVideo, id));
    return d && d->url != url;
}

bool Downloads::request(bool isVideo, const QString &id, const QVariantMap &texts)
{
    DownloadQueue *q = queue();
    const ItemSnapshot snapshot = snapshotOf(texts);
    // The address to fetch is the snapshot's own "url" text, so the map must carry it along with
    // the texts to show.
    return q && q->request(itemOf(isVideo, id), snapshot, snapshot.url);
}

bool Downloads::redownload(bool isVideo, const QString &id, const QVariantMap &texts)
{
    DownloadQueue *q = queue();
    const ItemSnapshot snapshot = snapshotOf(texts);
    return q && q->redownload(itemOf(isVideo, id), snapshot, snapshot.url);
}

void Downloads::pause(bool isVideo, const QString &id)
{
    if (DownloadQueue *q = queue())
        q->pause(itemOf(isVideo, id));
}

void Downloads::resume(bool isVideo, const QString &id)
{
    if (DownloadQueue *q = queue())
        q->resume(itemOf(isVideo, id));
}

void Downloads::remove(bool isVideo, const QString &id)
{
    if (DownloadQueue *q = queue())
        q->remove(itemOf(isVideo, id));
}

int Downloads::removeHeard()
{
    DownloadQueue *q = queue();
    return q ? q->removeHeard() : 0;
}
