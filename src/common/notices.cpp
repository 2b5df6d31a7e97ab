/*
 * Queues messages until the window takes them: post() adds one and signals, take() empties the
 * queue, and tell() reaches the instance through the registry.
 */
#include "common/notices.h"
#include "common/service_locator.h"

#include <QJSEngine>

std::shared_ptr<Notices> Notices::make()
{
    return std::shared_ptr<Notices>(new Notices);
}

Notices *Notices::create(QQmlEngine *, QJSEngine *)
{
    auto *notices = &getIt().get<Notices>();
    // The registry's shared_ptr owns the object; without this the QML engine could delete it as
    // well.
    QJSEngine::setObjectOwnership(notices, QJSEngine::CppOwnership);
    return notices;
}

void Notices::post(const QString &text)
{
    if (text.isEmpty() || m_waiting.contains(text))
        return;
    m_waiting.append(text);
    emit posted();
}

void Notices::tell(const QString &text)
{
    if (getIt().isRegistered<Notices>())
        getIt().get<Notices>().post(text);
}

QStringList Notices::take()
{
    return std::exchange(m_waiting, {});
}
