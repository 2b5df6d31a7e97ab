/*
 * Runs a task nobody awaits inside a wrapper coroutine that logs any std::exception the task
 * throws.
 */
#include "common/async.h"
#include "common/log.h"

namespace {
QCoro::Task<> reportFailure(QCoro::Task<> task, QString what)
{
    try {
        co_await task;
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << what << "failed:" << e.what();
    }
}
} // namespace

void startDetached(QCoro::Task<> task, QString what)
{
    reportFailure(std::move(task), std::move(what));
}
