/*
 * Puts text on the desktop's clipboard after checking for a QGuiApplication, which Qt's clipboard
 * needs.
 */
#include "app/system_clipboard.h"
#include "common/log.h"

#include <QClipboard>
#include <QGuiApplication>

void SystemClipboard::setText(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        qCWarning(lcApp) << "no clipboard without a window system";
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}
