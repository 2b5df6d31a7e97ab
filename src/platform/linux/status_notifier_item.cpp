/*
 * Serves the app's tray icon over D-Bus and keeps its menu and tooltip in step with the player.
 * start() exports the item and its menu, then a chain of unawaited calls follows: the bus grants a
 * name, the watcher registers it, and the watcher is asked whether a tray is there to draw it. The
 * last answer reaches setShown(), which brings the window back if the tray goes while no window is
 * visible. The adaptor is the face the tray sees; it reads from the item and passes clicks to it.
 */
#include "platform/linux/status_notifier_item.h"
#include "common/async.h"
#include "common/log.h"
#include "media/base_audio_handler.h"
#include "platform/linux/bus_names.h"
#include "platform/linux/dbus_menu.h"
#include "platform/platform_services.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <QtEndian>
#include <algorithm>

// A picture as the tray takes it, (iiay): width, height, ARGB32 in network byte order.
struct SniIcon
{
    int width = 0;
    int height = 0;
    // Four bytes a pixel, row after row without padding: 22 x 22 pixels take 1936 bytes.
    QByteArray bytes;
};
using SniIconList = QList<SniIcon>;
// The tooltip, (sa(iiay)ss): an icon's name, pictures, a title, a text.
struct SniToolTip
{
    QString iconName;
    SniIconList icons;
    QString title;
    QString text;
};
// Lets the two types travel in a QVariant, which is how the adaptor's properties are read for the
// bus.
Q_DECLARE_METATYPE(SniIcon)
Q_DECLARE_METATYPE(SniToolTip)

QDBusArgument &operator<<(QDBusArgument &arg, const SniIcon &icon)
{
    // The order written here is the wire signature (iiay), so the reader below must take the
    // fields in the same order.
    arg.beginStructure();
    arg << icon.width << icon.height << icon.bytes;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, SniIcon &icon)
{
    // The item itself only sends pictures, but qDBusRegisterMetaType() needs both operators.
    arg.beginStructure();
    arg >> icon.width >> icon.height >> icon.bytes;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const SniToolTip &tip)
{
    arg.beginStructure();
    // The list of pictures is written through SniIcon's operator, which gives the nested a(iiay).
    arg << tip.iconName << tip.icons << tip.title << tip.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, SniToolTip &tip)
{
    arg.beginStructure();
    arg >> tip.iconName >> tip.icons >> tip.title >> tip.text;
    arg.endStructure();
    return arg;
}

namespace {

// Serves both as the watcher's bus name and as its interface name in the calls below.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kIconName = QStringLiteral("quilmer");

// Teaches Qt's D-Bus code the structures above. It has to run before the properties that use them
// are read; the static makes repeated calls from further items cost nothing.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<SniIcon>();
        qDBusRegisterMetaType<SniIconList>();
        qDBusRegisterMetaType<SniToolTip>();
        // The adaptor's properties name the list by this alias.
        qRegisterMetaType<SniIconList>("SniIconList");
        return true;
    }();
    Q_UNUSED(registered);
}

// The app's picture at the sizes trays draw, for a desktop without the installed
// icon in its theme (a build run from its folder).
const SniIconList &iconPictures()
{
    static const SniIconList pictures = [] {
        SniIconList list;
        const QImage source(QStringLiteral(":/Quilmer/assets/img/quilmer.png"));
        // Without the picture the list stays empty for the whole run, and the tray has only the
        // icon's name to go by.
        if (source.isNull())
            return list;
        for (int size : {22, 32, 48, 64}) {
            const QImage image = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32);
            // The size is read back from the scaled picture, since keeping the aspect ratio can
            // make one side shorter than asked: a source twice as wide as high gives 22 x 11.
            SniIcon icon{image.width(), image.height(), {}};
            icon.bytes.resize(qsizetype(image.width()) * image.height() * 4);
            auto *out = reinterpret_cast<quint32 *>(icon.bytes.data());
            for (int y = 0; y < image.height(); ++y) {
                // ARGB32 holds each pixel as one number in the machine's byte order, while the
                // tray wants the bytes A, R, G, B. The pixel 0xFF102030 lies in memory as 30 20 10
                // FF on a little-endian machine and is written as FF 10 20 30.
                const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    *out++ = qToBigEndian(line[x]);
            }
            list.append(icon);
        }
        return list;
    }();
    return pictures;
}

// Keeps the bus names of several items in one process apart: process 1234 asks for
// org.kde.StatusNotifierItem-1234-1, then for the same name ending in -2.
int nextItemNumber()
{
    static int number = 0;
    return ++number;
}

bool anyWindowShown()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](QWindow *w) { return w->isVisible(); });
}

// The ids of the menu's entries. They start at 1 because the D-Bus menu protocol keeps 0 for the
// menu's root.
enum MenuEntry { ShowWindow = 1, PlayPause, Next, Separator, Quit };

} // namespace

// org.kde.StatusNotifierItem: who the item is, its picture and tooltip; a click
// shows the window, a middle click plays or pauses. The menu is the DBusMenu's.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(SniIconList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyName)
    Q_PROPERTY(SniIconList OverlayIconPixmap READ noPictures)
    Q_PROPERTY(QString AttentionIconName READ emptyName)
    Q_PROPERTY(SniIconList AttentionIconPixmap READ noPictures)
    Q_PROPERTY(QString AttentionMovieName READ emptyName)
    Q_PROPERTY(QString IconThemePath READ emptyName)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    // The adaptor must be a child of the item: exporting with ExportAdaptors looks for adaptors
    // among the exported object's children. The item also deletes it that way, so the reference to
    // it stays valid.
    explicit StatusNotifierItemAdaptor(StatusNotifierItem *item)
        : QDBusAbstractAdaptor(item)
        , m_item(*item)
    {
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("quilmer"); }
    QString title() const { return QStringLiteral("Quilmer直播"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return kIconName; }
    SniIconList iconPixmap() const { return iconPictures(); }
    QString emptyName() const { return {}; }
    SniIconList noPictures() const { return {}; }
    // The icon goes by name only, and its list of pictures is left empty. The text is the current
    // title, empty when nothing is loaded.
    SniToolTip toolTip() const { return {kIconName, {}, title(), m_item.toolTipText()}; }
    // False tells the tray that the item handles a plain click itself, so it calls Activate
    // instead of opening the menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(StatusNotifierItem::menuPath()); }

    // The signal carries no text; the tray reads the ToolTip property again when it hears it.
    void announceToolTip() { emit NewToolTip(); }

public slots:
    void Activate(int, int) { m_item.activate(); }
    void SecondaryActivate(int, int) { m_item.secondaryActivate(); }
    // The tray opens the menu itself, from the DBusMenu.
    void ContextMenu(int, int) {}
    void Scroll(int, const QString &) {}

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);

private:
    StatusNotifierItem &m_item;
};

// Fills the menu and follows the player and the watcher, but exports no object and asks for no
// name. start() does that, so an item it rejects can simply be deleted.
StatusNotifierItem::StatusNotifierItem(BaseAudioHandler &handler, QDBusConnection connection)
    : m_handler(handler)
    , m_connection(std::move(connection))
    , m_serviceName(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(nextItemNumber()))
    , m_watcherWatch(kWatcher, m_connection, QDBusServiceWatcher::WatchForOwnerChange)
    , m_menu(new DBusMenu(this))
{
    registerTypes();
    // Must exist before updateMenu() runs, which announces through it when an item with a title is
    // already loaded.
    m_adaptor = new StatusNotifierItemAdaptor(this);
    updateMenu();
    // Each listener covers a part of what updateMenu() reads: the playing and repeat state, the
    // length of the queue, and the title for the tooltip.
    m_handler.playbackState.listen(this, [this](const PlaybackState &) { updateMenu(); });
    m_handler.queue.listen(this, [this](const MediaItemList &) { updateMenu(); });
    m_handler.mediaItem.listen(this, [this](const std::optional<MediaItem> &) { updateMenu(); });

    // A tray's panel may start after the app, or start again.
    connect(&m_watcherWatch, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // An empty new owner means the watcher has left the bus. A new one knows nothing
                // of this item, so it is registered again; if the name is not granted yet, the
                // answer in requestName() does it.
                if (newOwner.isEmpty())
                    setShown(false);
                else if (m_nameOwned)
                    registerWithWatcher();
            });
    // Both signals only prompt a fresh question to the watcher, so their order does not matter.
    // The slot is named as text and found at run time: renaming readHost() without this line would
    // still compile.
    for (const char *signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_connection.connect(kWatcher, kWatcherPath, kWatcher, QLatin1String(signal), this, SLOT(readHost()));
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Set only once start() has exported both objects. An item rejected because another is already
    // served must not unregister the paths, which belong to that other one.
    if (m_objectsExported) {
        m_connection.unregisterObject(objectPath());
        m_connection.unregisterObject(menuPath());
    }
    if (m_nameOwned) {
        // The watcher drops the item when its name goes.
        QDBusMessage release = BusNames::busDaemonCall(QStringLiteral("ReleaseName"));
        release << m_serviceName;
        m_connection.send(release);
    }
}

// Returns null when there is no bus connection or a path is taken. A returned item is not yet in
// the tray: that is known only when the calls begun by requestName() are answered, and
// shownChanged() tells of it.
std::unique_ptr<StatusNotifierItem> StatusNotifierItem::start(BaseAudioHandler &handler, QDBusConnection connection)
{
    if (!connection.isConnected()) {
        qCInfo(lcPlatform).noquote() << "No tray icon: no session bus.";
        return nullptr;
    }
    std::unique_ptr<StatusNotifierItem> item(new StatusNotifierItem(handler, connection));
    if (!connection.registerObject(objectPath(), item.get(), QDBusConnection::ExportAdaptors)) {
        qCInfo(lcPlatform).noquote() << "No tray icon: one is already served in this process.";
        return nullptr;
    }
    if (!item->m_menu->exportOn(connection, menuPath())) {
        qCInfo(lcPlatform).noquote() << "No tray icon: its menu's path is taken in this process.";
        // The destructor will not do this, because m_objectsExported is still false.
        connection.unregisterObject(objectPath());
        return nullptr;
    }
    // The objects are in place before the name is requested, so a tray that follows the name finds
    // them there.
    item->m_objectsExported = true;
    item->requestName();
    return item;
}

QString StatusNotifierItem::objectPath()
{
    return QStringLiteral("/StatusNotifierItem");
}

QString StatusNotifierItem::menuPath()
{
    return QStringLiteral("/MenuBar");
}

void StatusNotifierItem::requestName()
{
    // The watcher is a child of the item and the connection has the item as its context, so an
    // answer that comes after the item is gone calls nothing.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(BusNames::requestName(m_serviceName)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        // Deleted later and not here, since the watcher is still emitting the signal being
        // handled.
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        m_nameOwned = !reply.isError() && BusNames::owns(reply.value());
        if (m_nameOwned)
            registerWithWatcher();
        else
            qCInfo(lcPlatform).noquote() << "No tray icon: the bus did not give the name" << m_serviceName;
    });
}

void StatusNotifierItem::registerWithWatcher()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kWatcher,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (w->isError()) {
            // Said once per try; a watcher that comes later is followed.
            qCInfo(lcPlatform).noquote() << "No tray icon yet: the desktop has no tray:" << w->error().message();
            setShown(false);
            return;
        }
        // Being registered does not mean being drawn: a watcher can run with no tray attached, so
        // that is asked separately.
        readHost();
    });
}

// Asks the watcher whether a tray is attached. It runs after a registration and on both of the
// watcher's host signals.
void StatusNotifierItem::readHost()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // Get wraps its answer in a variant, hence the two steps to the bool. An error, or a name
        // not owned, counts as no tray.
        setShown(m_nameOwned && !reply.isError() && reply.value().variant().toBool());
    });
}

void StatusNotifierItem::setShown(bool shown)
{
    // Repeated answers stop here, so only a real change is logged, can bring the window back or
    // reaches listeners.
    if (shown == m_shown)
        return;
    m_shown = shown;
    qCInfo(lcPlatform).noquote() << (shown ? "The tray shows the app's icon." : "The tray is gone.");
    // A window hidden in the tray must not be left where nobody can reach it.
    if (!shown && qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !anyWindowShown())
        Platform::showAppWindow();
    emit shownChanged(shown);
}

QString StatusNotifierItem::toolTipText() const
{
    return m_toolTip;
}

void StatusNotifierItem::activate()
{
    Platform::showAppWindow();
}

void StatusNotifierItem::secondaryActivate()
{
    playOrPause();
}

void StatusNotifierItem::playOrPause()
{
    // The media button's play/pause, as the media controls' PlayPause.
    startDetached(m_handler.click(MediaButton::Media), QStringLiteral("play/pause from the tray"));
}

void StatusNotifierItem::updateMenu()
{
    const PlaybackState &state = m_handler.playbackState.value();
    // With an empty queue both player entries are off. One entry without repeat gives play/pause
    // but no next, one with repeat gives both, and so do three entries in any mode.
    const qsizetype count = m_handler.queue.value().size();
    // One entry with repeat on still skips: it starts over (as the media controls say).
    const bool hasNext = count > 1 || (count == 1 && state.repeatMode != RepeatMode::None);
    // The whole list is rebuilt on each change, so labels, states and actions come from the same
    // moment.
    m_menu->setEntries({
        {ShowWindow, tr("显示窗口"), true, false, [] { Platform::showAppWindow(); }},
        {PlayPause, state.playing ? tr("暂停") : tr("播放"), count > 0, false, [this] { playOrPause(); }},
        {Next, tr("下一首"), hasNext, false,
         [this] { startDetached(m_handler.skipToNext(), QStringLiteral("skipping from the tray")); }},
        {Separator, {}, true, true, {}},
        // Not quit(), which the window would refuse by hiding in the tray again.
        {Quit, tr("退出"), true, false, [] { QCoreApplication::exit(0); }},
    });
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    const QString toolTip = item ? item->title : QString();
    // This runs for every playback state change as well, so the tray is told only when the title
    // differs. With no item loaded the text becomes empty.
    if (toolTip != m_toolTip) {
        m_toolTip = toolTip;
        m_adaptor->announceToolTip();
    }
}

#include "status_notifier_item.moc"
