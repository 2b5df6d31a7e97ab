#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a list with no rows says about it: the download has not ended yet, the
// server sent none, or the last download failed and how. It follows the
// registry's catalogue sync for one table.
class CatalogueAvailability : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each list model has its own.")
    Q_PROPERTY(Reason reason READ reason NOTIFY reasonChanged)

public:
    enum class Reason { Loading, NoneSent, Unreachable, ServerError };
    Q_ENUM(Reason)

    explicit CatalogueAvailability(QObject *parent = nullptr);

    // The table to follow; set by the list model, and again when its table changes.
    void follow(const QString &table);
    Reason reason() const { return m_reason; }

signals:
    void reasonChanged();

private:
    void update();

    QString m_table;
    Reason m_reason = Reason::Loading;
};
