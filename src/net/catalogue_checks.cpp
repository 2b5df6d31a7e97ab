/*
 * Starts catalogue checks from two triggers, a repeating timer and the network's return, both of
 * which run checkNow() detached. That goes through the catalogues one after another and announces
 * a table when its download yields true. Two flags steer this: m_checking keeps checks from
 * overlapping, and m_offline lets a report of Online start a check only after a loss was noted.
 */
#include "net/catalogue_checks.h"
#include "common/async.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "net/catalogue_sync.h"

#include <QNetworkInformation>

CatalogueChecks::CatalogueChecks(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
{
    if (interval.count() > 0) {
        m_timer.setInterval(interval);
        connect(&m_timer, &QTimer::timeout, this, [this] { startDetached(checkNow(), QStringLiteral("checking the catalogues")); });
        m_timer.start();
    }
    followNetwork();
}

void CatalogueChecks::followNetwork()
{
    // instance() is null until a backend has been loaded, so this has to come first.
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCInfo(lcSync) << "the system does not say when the network comes back: the catalogues are checked by the clock only";
        return;
    }
    QNetworkInformation *network = QNetworkInformation::instance();
    m_followsNetwork = true;
    using R = QNetworkInformation::Reachability;
    m_offline = network->reachability() == R::Disconnected;
    qCDebug(lcSync) << "the network followed through" << network->backendName() << "; now" << network->reachability();
    connect(network, &QNetworkInformation::reachabilityChanged, this, &CatalogueChecks::networkChanged);
}

void CatalogueChecks::networkChanged(QNetworkInformation::Reachability reachability)
{
    using R = QNetworkInformation::Reachability;
    // Other values leave m_offline as it is: Disconnected, Site, Online still gives one check, and
    // a second Online in a row gives none.
    if (reachability == R::Disconnected || reachability == R::Local) {
        m_offline = true;
    } else if (reachability == R::Online && m_offline) {
        m_offline = false;
        qCInfo(lcSync) << "the network is back: checking the catalogues";
        startDetached(checkNow(), QStringLiteral("checking the catalogues"));
    }
}

QCoro::Task<> CatalogueChecks::checkNow()
{
    // A call made during a running check ends at once and emits no checked() of its own.
    if (m_checking)
        co_return;
    m_checking = true;
    CatalogueSync &sync = getIt().get<CatalogueSync>();
    for (const Catalogue *catalogue : {&Catalogue::live(), &Catalogue::video(), &Catalogue::audio()}) {
        if (sync.status(catalogue->table).running)
            continue;
        try {
            auto downloading = sync.download(*catalogue);
            if (co_await downloading)
                sync.announceReplacement(catalogue->table);
        } catch (const std::exception &e) {
            // Said in the lists through the table's status; the others are still tried.
            qCWarning(lcSync).noquote() << e.what();
        }
    }
    // Reached after a failed download too, because the loop catches its std::exception; left set,
    // the flag would turn away every later check.
    m_checking = false;
    emit checked();
}
