#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The network access of QML images: answers are kept in a disk cache under the
// user's cache directory, so a picture fetched once comes from disk next time.
class CachedNetworkAccessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
