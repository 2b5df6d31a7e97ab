/*
 * Publishes a flat list of menu entries on D-Bus under the com.canonical.dbusmenu interface.
 * DBusMenu holds the entries and a revision number, and its adaptor answers the desktop's calls
 * from them. When setEntries changes what is visible, the revision rises and LayoutUpdated makes
 * the desktop fetch the layout again. Clicks come back through Event or EventGroup to activate,
 * which queues the entry's action. Id 0 stands for the menu's root, which is not in the entry list
 * and is handled apart.
 */
#include "platform/linux/dbus_menu.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMetaObject>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

// The protocol's types: an entry with its children, (ia{sv}av), each child a variant
// of the same; an entry's properties, (ia{sv}); the names of properties gone,
// (ia{as}); one event of a group, (isvu).
struct DBusMenuLayout
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};
struct DBusMenuItem
{
    int id = 0;
    QVariantMap properties;
};
struct DBusMenuItemKeys
{
    int id = 0;
    QStringList names;
};
struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuItemList = QList<DBusMenuItem>;
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;
using DBusMenuEventList = QList<DBusMenuEvent>;
Q_DECLARE_METATYPE(DBusMenuLayout)
Q_DECLARE_METATYPE(DBusMenuItem)
Q_DECLARE_METATYPE(DBusMenuItemKeys)
Q_DECLARE_METATYPE(DBusMenuEvent)

QDBusArgument &operator<<(QDBusArgument &arg, const DBusMenuLayout &item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    // Each child is wrapped in a variant because a D-Bus signature cannot describe a type that
    // contains itself.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayout &child : item.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

// Reads the fields in the order the writing operator puts them; the two must change together.
const QDBusArgument &operator>>(const QDBusArgument &arg, DBusMenuLayout &item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.beginArray();
    // The target may already hold children, and the loop only appends.
    item.children.clear();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // A structure inside a variant arrives as a QDBusArgument still to be read, so the cast
        // calls this operator again for each level of children.
        item.children.append(qdbus_cast<DBusMenuLayout>(child.variant().value<QDBusArgument>()));
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

// The order of the fields here fixes the signature on the bus, (ia{sv}), and must match the
// reading operator below.
QDBusArgument &operator<<(QDBusArgument &arg, const DBusMenuItem &item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, DBusMenuItem &item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const DBusMenuItemKeys &item)
{
    arg.beginStructure();
    arg << item.id << item.names;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, DBusMenuItemKeys &item)
{
    arg.beginStructure();
    arg >> item.id >> item.names;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const DBusMenuEvent &event)
{
    arg.beginStructure();
    arg << event.id << event.eventId << event.data << event.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, DBusMenuEvent &event)
{
    arg.beginStructure();
    arg >> event.id >> event.eventId >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

namespace {

// The static's initialiser runs once, however many menus are made. QtDBus can marshal these types
// only after they are registered.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<DBusMenuItemList>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<DBusMenuItemKeysList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        // The adaptor's signatures name the lists by these aliases.
        qRegisterMetaType<DBusMenuItemList>("DBusMenuItemList");
        qRegisterMetaType<DBusMenuItemKeysList>("DBusMenuItemKeysList");
        qRegisterMetaType<DBusMenuEventList>("DBusMenuEventList");
        return true;
    }();
    Q_UNUSED(registered);
}

// An entry's properties, only those asked for (all when none are named).
QVariantMap propertiesOf(const DBusMenu::Entry &entry, const QStringList &names)
{
    // A separator has neither label nor enabled. Asking one for "label" and "visible" therefore
    // yields only "visible", since names the entry lacks are left out rather than sent empty.
    QVariantMap all;
    if (entry.separator) {
        all.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        all.insert(QStringLiteral("label"), entry.label);
        all.insert(QStringLiteral("enabled"), entry.enabled);
    }
    all.insert(QStringLiteral("visible"), true);
    if (names.isEmpty())
        return all;
    QVariantMap asked;
    for (const QString &name : names) {
        if (all.contains(name))
            asked.insert(name, all.value(name));
    }
    return asked;
}

// The root has a single property, which tells the desktop that it has children to show. A request
// naming only other properties gets an empty map.
QVariantMap rootProperties(const QStringList &names)
{
    if (!names.isEmpty() && !names.contains(QStringLiteral("children-display")))
        return {};
    return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
}

} // namespace

// The object's face on the bus: QtDBus exports the public slots as methods and the signals as
// signals, so their names and parameter types are the protocol's and cannot be changed freely. A
// non-const reference parameter is a further output after the return value.
class DBusMenuAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // The menu is the parent, as QtDBus finds adaptors among an object's children; it also deletes
    // the adaptor, so the reference to it stays valid.
    explicit DBusMenuAdaptor(DBusMenu *menu)
        : QDBusAbstractAdaptor(menu)
        , m_menu(*menu)
    {
    }

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // Parent 0 declares the whole menu changed, not one branch.
    void announceLayout() { emit LayoutUpdated(m_menu.revision(), 0); }

public slots:
    // Answers with the revision and then the layout. The menu has one level, so a depth of -1, 1
    // or more gives all entries, and 0 gives the root alone. An unknown parent gets its id back
    // with no properties or children.
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayout &layout)
    {
        layout = DBusMenuLayout{};
        layout.id = parentId;
        if (parentId == 0) {
            layout.properties = rootProperties(propertyNames);
            if (recursionDepth != 0) {
                for (const DBusMenu::Entry &entry : m_menu.entries())
                    layout.children.append(DBusMenuLayout{entry.id, propertiesOf(entry, propertyNames), {}});
            }
        } else if (const DBusMenu::Entry *entry = find(parentId)) {
            layout.properties = propertiesOf(*entry, propertyNames);
        }
        return m_menu.revision();
    }

    // Ids without an entry are skipped, so the answer may be shorter than the request.
    DBusMenuItemList GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
    {
        DBusMenuItemList items;
        for (int id : ids) {
            if (id == 0)
                items.append(DBusMenuItem{0, rootProperties(propertyNames)});
            else if (const DBusMenu::Entry *entry = find(id))
                items.append(DBusMenuItem{id, propertiesOf(*entry, propertyNames)});
        }
        return items;
    }

    QDBusVariant GetProperty(int id, const QString &name)
    {
        const DBusMenu::Entry *entry = find(id);
        const QVariantMap properties = entry ? propertiesOf(*entry, {name}) : rootProperties({name});
        return QDBusVariant(properties.value(name));
    }

    // Other events, such as hovering, need no reaction, and the event's data and timestamp are not
    // used.
    void Event(int id, const QString &eventId, const QDBusVariant &, uint)
    {
        if (eventId == QLatin1String("clicked"))
            m_menu.activate(id);
    }

    // Returns the ids that match no entry. A disabled entry is known, so it is not reported,
    // though activate ignores the click. Actions are queued, so none can replace the entries
    // during this loop.
    QList<int> EventGroup(const DBusMenuEventList &events)
    {
        QList<int> unknown;
        for (const DBusMenuEvent &event : events) {
            if (!find(event.id))
                unknown.append(event.id);
            else if (event.eventId == QLatin1String("clicked"))
                m_menu.activate(event.id);
        }
        return unknown;
    }

    // The entries are always up to date: nothing to do before the menu opens.
    bool AboutToShow(int) { return false; }
    // The returned list names menus that need a refresh, and there are none; unknown ids go to
    // idErrors, the second output.
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
    {
        idErrors.clear();
        for (int id : ids) {
            if (id != 0 && !find(id))
                idErrors.append(id);
        }
        return {};
    }

signals:
    void ItemsPropertiesUpdated(const DBusMenuItemList &updatedProps, const DBusMenuItemKeysList &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // Null when no entry has the id. The pointer must not be kept across setEntries, which
    // replaces the list.
    const DBusMenu::Entry *find(int id) const
    {
        const QList<DBusMenu::Entry> &entries = m_menu.entries();
        const auto it = std::find_if(entries.begin(), entries.end(), [id](const DBusMenu::Entry &e) { return e.id == id; });
        return it == entries.end() ? nullptr : &*it;
    }

    DBusMenu &m_menu;
};

DBusMenu::DBusMenu(QObject *parent)
    : QObject(parent)
{
    // Done before the adaptor exists, so the types are known before any call can arrive.
    registerTypes();
    m_adaptor = new DBusMenuAdaptor(this);
}

bool DBusMenu::exportOn(QDBusConnection connection, const QString &path)
{
    // Only the adaptor's interface is exported, not this object's own members. False means the
    // registration failed, for instance because the path is already taken.
    return connection.registerObject(path, this, QDBusConnection::ExportAdaptors);
}

void DBusMenu::setEntries(QList<Entry> entries)
{
    if (entries == m_entries) {
        // The actions may differ; what the desktop shows does not.
        m_entries = std::move(entries);
        return;
    }
    m_entries = std::move(entries);
    // Raised before the announcement, which sends the current value: after revision 4 the desktop
    // hears 5, and GetLayout answers with 5 too.
    ++m_revision;
    m_adaptor->announceLayout();
}

// An unknown id, a disabled entry or one without an action does nothing; a click can arrive for a
// layout that has since been replaced.
void DBusMenu::activate(int id)
{
    for (const Entry &entry : m_entries) {
        // The queued call holds its own copy of the action, so setEntries may replace the entry
        // before it runs. If the menu is destroyed first, Qt drops the call.
        if (entry.id == id && entry.enabled && entry.action) {
            // After the click's answer has gone: the action may quit the app.
            QMetaObject::invokeMethod(this, [action = entry.action] { action(); }, Qt::QueuedConnection);
            return;
        }
    }
}

#include "dbus_menu.moc"
