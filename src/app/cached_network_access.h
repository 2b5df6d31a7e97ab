#pragma once

#include <QQmlNetworkAccessManagerFactory>

class QQmlEngine;

// The network access of QML images: answers are kept in a disk cache under the
// user's cache directory, so a picture fetched once comes from disk next time.
class CachedNetworkAccessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

// Gives an engine its pictures' access: this disk-cached network access for every
// image, and the rounded pictures fetched through it. `network` must outlive the engine.
void installPictureAccess(QQmlEngine &engine, CachedNetworkAccessFactory &network);
