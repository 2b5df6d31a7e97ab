#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class DBusMenuAdaptor;

// A flat menu on the session bus as com.canonical.dbusmenu, the protocol through
// which a desktop's tray shows the menu of an item in it: labels, which entries can
// be chosen, separators; a click on an entry runs its action.
class DBusMenu : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        int id = 0; // above 0: 0 is the menu itself
        QString label;
        bool enabled = true;
        bool separator = false;
        std::function<void()> action;

        bool operator==(const Entry &other) const
        {
            return id == other.id && label == other.label && enabled == other.enabled && separator == other.separator;
        }
    };

    explicit DBusMenu(QObject *parent = nullptr);

    // Exports the menu at path; false when the connection cannot take it.
    bool exportOn(QDBusConnection connection, const QString &path);

    // Replaces the entries; the desktop is told when what it shows changed.
    void setEntries(QList<Entry> entries);
    const QList<Entry> &entries() const { return m_entries; }
    uint revision() const { return m_revision; }

    // What the adaptor asks: the entry's action, run after the call is answered.
    void activate(int id);

private:
    DBusMenuAdaptor *m_adaptor;
    QList<Entry> m_entries;
    uint m_revision = 1;
};
