#include "common/event_loop.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QPromise>
#include <memory>

QCoro::Task<> afterPostedEvents()
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> delivered = promise->future();
    promise->start();
    // Posted events are delivered in the order they were posted.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [promise] { promise->finish(); }, Qt::QueuedConnection);
    co_await delivered;
}
