/*
 * Checks the service locator's registration, lookup and teardown with two small services that
 * write their creation and destruction into a shared log. Hub looks up Handler while it is being
 * built, which makes the order between the two visible.
 */
#include "common/service_locator.h"

#include <QTest>

namespace {
std::vector<std::string> g_events;

struct Handler
{
    ~Handler() { g_events.push_back("~Handler"); }
};

struct Hub
{
    // Handler must be registered before the first lookup of Hub, since this lookup runs inside
    // Hub's factory.
    Hub() : handler(&getIt().get<Handler>()) { g_events.push_back("Hub"); }
    ~Hub() { g_events.push_back("~Hub"); }
    Handler *handler;
};

struct Unregistered
{
};
} // namespace

class TestServiceLocator : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The reset comes first because it may destroy services left by the previous test, whose
        // destructors still write to the log.
        getIt().reset();
        g_events.clear();
    }

    void eagerAndLazySingletons()
    {
        auto handler = std::make_shared<Handler>();
        getIt().registerSingleton<Handler>(handler);
        int made = 0;
        getIt().registerLazySingleton<Hub>([&made] {
            ++made;
            return std::make_shared<Hub>();
        });

        QVERIFY(getIt().isRegistered<Hub>());
        QVERIFY(!getIt().isCreated<Hub>());
        QCOMPARE(made, 0);
        QCOMPARE(&getIt().get<Handler>(), handler.get());

        // The lazy factory runs once, on the first lookup, and may look up the eager service.
        Hub &first = getIt().get<Hub>();
        Hub &second = getIt().get<Hub>();
        QCOMPARE(made, 1);
        QCOMPARE(&first, &second);
        QCOMPARE(first.handler, handler.get());
        QVERIFY(getIt().isCreated<Hub>());
    }

    void lookupOfUnregisteredTypeThrows()
    {
        QVERIFY_THROWS_EXCEPTION(ServiceLocator::NotRegistered, getIt().get<Unregistered>());
    }

    void resetDestroysInReverseCreationOrder()
    {
        getIt().registerSingleton<Handler>(std::make_shared<Handler>());
        getIt().registerLazySingleton<Hub>([] { return std::make_shared<Hub>(); });
        getIt().get<Hub>();
        getIt().reset();
        // Handler logs no creation, so the list starts with Hub. Hub goes first because it was
        // created last and points to Handler.
        const std::vector<std::string> expected{"Hub", "~Hub", "~Handler"};
        QCOMPARE(g_events, expected);
        QVERIFY(!getIt().isRegistered<Handler>());
    }
};

QTEST_GUILESS_MAIN(TestServiceLocator)
#include "test_service_locator.moc"
