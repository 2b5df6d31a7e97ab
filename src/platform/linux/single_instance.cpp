#include "common/log.h"
#include "platform/linux/bus_names.h"
#include "platform/platform_services.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QObject>
#include <memory>
#include <optional>

namespace {

// The name the running instance holds on the user's session bus, and its object.
const QString kName = QStringLiteral("org.quilmer.Quilmer");
const QString kPath = QStringLiteral("/org/quilmer/Quilmer");
constexpr int kRaiseTimeoutMs = 2000;

// What a second start asks of the running instance.
class InstanceObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quilmer.Quilmer")

public:
    explicit InstanceObject(std::function<void()> raise)
        : m_raise(std::move(raise))
    {
    }

public slots:
    Q_SCRIPTABLE void Raise()
    {
        if (m_raise)
            m_raise();
    }

private:
    std::function<void()> m_raise;
};

struct Claim
{
    std::unique_ptr<InstanceObject> object;
    std::optional<QDBusPendingCall> request;
    std::optional<bool> answer;
};

Claim &claim()
{
    static Claim state;
    return state;
}

void forget()
{
    Claim &state = claim();
    if (!state.object)
        return;
    QDBusConnection::sessionBus().unregisterObject(kPath);
    state.object.reset();
}

} // namespace

namespace Platform {

void claimInstance(std::function<void()> raiseHere)
{
    Claim &state = claim();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Nobody to ask: this process runs as the one instance.
        state.answer = true;
        return;
    }
    state.object = std::make_unique<InstanceObject>(std::move(raiseHere));
    bus.registerObject(kPath, state.object.get(), QDBusConnection::ExportScriptableSlots);
    // Gone while the bus still runs: an object the bus knows, left to the end of the
    // process, would wait in its destructor for a bus thread no longer there.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { forget(); });
    // Asked without waiting; the answer is read before the window is made.
    state.request = bus.asyncCall(BusNames::requestName(kName));
}

bool isTheInstance()
{
    Claim &state = claim();
    if (state.answer)
        return *state.answer;
    if (!state.request)
        return true;
    state.request->waitForFinished();
    const QDBusPendingReply<uint> reply = *state.request;
    const uint outcome = reply.isError() ? 0 : reply.value();
    state.answer = reply.isError() || BusNames::owns(outcome);
    if (reply.isError())
        qCWarning(lcApp).noquote() << "cannot tell whether the app already runs:" << reply.error().message();
    if (!*state.answer) {
        forget();
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage raise = QDBusMessage::createMethodCall(kName, kPath, kName, QStringLiteral("Raise"));
        const QDBusMessage answered = bus.call(raise, QDBus::Block, kRaiseTimeoutMs);
        if (answered.type() == QDBusMessage::ErrorMessage)
            qCWarning(lcApp).noquote() << "the running app did not show its window:" << answered.errorMessage();
    }
    return *state.answer;
}

} // namespace Platform

#include "single_instance.moc"
