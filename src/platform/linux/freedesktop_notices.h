#pragma once

#include "platform/desktop_notices.h"

#include <QHash>

// The desktop's notices over the session bus (org.freedesktop.Notifications). The
// summary is sent as the notice's summary, which servers show as plain text (a body
// may be read as markup); a click on the notice takes its action too.
class FreedesktopNotices : public DesktopNotices
{
    Q_OBJECT

public:
    FreedesktopNotices();

    void show(const QString &key, const QString &summary, const QString &actionLabel) override;

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    QHash<uint, QString> m_keys; // the notices shown, by the server's id
};
