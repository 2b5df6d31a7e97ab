/*
 * Builds network managers that keep their answers in one picture directory on disk, and hooks them
 * into a QML engine. The engine may call create() from several threads, so each call makes a new
 * manager with its own cache object.
 */
#include "app/cached_network_access.h"
#include "app/rounded_pictures.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlEngine>
#include <QStandardPaths>

QNetworkAccessManager *CachedNetworkAccessFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    // Follows redirects, except from https to http.
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images")));
    cache->setMaximumCacheSize(200 * 1024 * 1024);
    manager->setCache(cache);
    return manager;
}

void installPictureAccess(QQmlEngine &engine, CachedNetworkAccessFactory &network)
{
    engine.setNetworkAccessManagerFactory(&network);
    // The engine takes ownership of the provider, but only borrows the factory.
    engine.addImageProvider(QLatin1String(RoundedPictureProvider::name), new RoundedPictureProvider(&network));
}
