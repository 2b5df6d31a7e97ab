#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkInformation>
#include <QObject>
#include <QTimer>
#include <chrono>

// While the app runs, the three catalogues are checked now and then, and once more
// when the network comes back (where Qt has a backend that tells): each check is a
// conditional download (CatalogueSync::download), so an unchanged catalogue costs a
// 304 and writes nothing; a table replaced is announced, and its lists reload in
// place. A check that fails leaves the table's failure in its status (the lists say
// so until one succeeds). The app makes one after the start-up download began.
class CatalogueChecks : public QObject
{
    Q_OBJECT

public:
    // Every interval (none: only when the network comes back, or when asked).
    explicit CatalogueChecks(std::chrono::milliseconds interval, QObject *parent = nullptr);

    // Checks the three catalogues in turn; a table being downloaded already is left to that.
    QCoro::Task<> checkNow();
    // Whether the system tells this process when the network comes and goes.
    bool followsNetwork() const { return m_followsNetwork; }
    // What the system said of the network: back online after it was gone, a check.
    void networkChanged(QNetworkInformation::Reachability reachability);

signals:
    // A check has ended (each table's outcome is in CatalogueSync's status).
    void checked();

private:
    void followNetwork();

    QTimer m_timer;
    bool m_checking = false;
    bool m_followsNetwork = false;
    bool m_offline = false; // the system said the network was gone
};
