/*
 * Hands QML the registry's Haptics object, marked so that its engine never deletes it.
 */
#include "platform/haptics.h"
#include "common/service_locator.h"

#include <QJSEngine>

Haptics *Haptics::create(QQmlEngine *, QJSEngine *)
{
    auto *haptics = &getIt().get<Haptics>();
    QJSEngine::setObjectOwnership(haptics, QJSEngine::CppOwnership);
    return haptics;
}
