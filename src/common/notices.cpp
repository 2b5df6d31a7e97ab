/*
 * Queues texts until take() collects them; posted() only says that something waits.
 */
#include "common/notices.h"
#include "common/service_locator.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

void Notices::post(const QString &text)
{
    if (text.isEmpty() || m_waiting.contains(text))
        return;
    m_waiting.append(text);
    emit posted();
}

void Notices::tell(const QString &text)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Captures a copy: the caller's string may be gone when this runs.
        QMetaObject::invokeMethod(app, [text] { tell(text); }, Qt::QueuedConnection);
        return;
    }
    if (getIt().isRegistered<Notices>())
        getIt().get<Notices>().post(text);
}

QStringList Notices::take()
{
    // Once taken, the same text can be posted again.
    return std::exchange(m_waiting, {});
}
