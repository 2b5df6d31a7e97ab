#pragma once

#include "common/play_queue_source.h"
#include "storage/library_download.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The "下载" list of "我的": every download in the order asked, with what the
// library keeps of its item (so it shows and plays when the catalogue drops it)
// and its progress. A tap on a finished recording plays it with the other finished
// recordings as its queue (each from its file).
class DownloadList : public QAbstractListModel, public PlayQueueSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(PlayQueueSource)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        IsVideoRole,
        TitleRole,
        SubtitleRole,
        ThumbnailRole,
        UrlRole,
        // Downloads.State
        StateRole,
        ProgressRole,
        ProgressTextRole,
    };

    explicit DownloadList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    Q_INVOKABLE bool isVideo(int row) const;
    Q_INVOKABLE QString idAt(int row) const;
    // Whether the row has a whole file to play (a finished download, or one fetched again).
    Q_INVOKABLE bool canPlay(int row) const;
    Q_INVOKABLE void pause(int row);
    Q_INVOKABLE void resume(int row);
    Q_INVOKABLE void remove(int row);

    std::optional<Queue> queueFrom(int row) const override;
    std::optional<Row> trackAt(int row) const override;

signals:
    void countChanged();

private:
    void reload();

    QList<Download> m_downloads;
};
