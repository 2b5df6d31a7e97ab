#pragma once

#include "catalogue/catalogue_availability.h"
#include "catalogue/row_edit.h"
#include "storage/catalogue_rows.h"

#include <QAbstractListModel>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

// The live section's state: its copy of the livestream table, in table order.
// Created by the screen, so it goes when the screen goes.
class LivestreamList : public EditedListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Why the table has no rows, for the empty view.
    Q_PROPERTY(CatalogueAvailability *availability READ availability CONSTANT)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, UrlRole };

    explicit LivestreamList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    CatalogueAvailability *availability() const { return m_availability; }

    // Reads the table and replaces the list; the last read to complete decides.
    Q_INVOKABLE QCoro::QmlTask _fetchLivestream();
    // Pull-to-refresh: downloads the live catalogue again, then reloads. Resolves to
    // whether the download succeeded.
    Q_INVOKABLE QCoro::QmlTask _livestreamDown();

    QCoro::Task<> fetch() { return load(false); }
    // After a download the screen did not ask for: the rows change in place (RowEdit).
    QCoro::Task<> reloadAfterDownload() { return load(true); }
    QCoro::Task<bool> refresh();

private:
    QCoro::Task<> load(bool inPlace);

    CatalogueAvailability *m_availability; // a child
    LivestreamRows m_rows;
};
