#pragma once

#include <QObject>
#include <QString>

// Tells the screens that the start-up download has replaced a table, so a list
// shown before the download finished (as on a first run) shows the new rows.
// A pull-to-refresh reloads its own screen and says nothing here.
class CatalogueUpdates : public QObject
{
    Q_OBJECT

public:
    static CatalogueUpdates &instance();

signals:
    void startUpTableReplaced(const QString &table);

private:
    using QObject::QObject;
};
