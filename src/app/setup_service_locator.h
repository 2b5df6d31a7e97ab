#pragma once

#include "net/http_client.h"
#include "platform/platform_services.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <functional>
#include <memory>

class PlaybackEngine;

// What the registry is filled with that differs between the app, its tests and its
// benchmarks. Everything else is the same for all of them.
struct ServiceOptions
{
    // Where the catalogues come from, and when a download is given up.
    QUrl catalogueServer;
    HttpLimits downloadLimits;
    // The system's services (tests may replace one).
    Platform::Services platform = Platform::services();
    // The audio handler's engine; the platform's when not given (tests: a fake they drive).
    std::function<std::unique_ptr<PlaybackEngine>()> audioEngine;
};

// The one place the registry is filled, for the app and for every fixture and
// benchmark that runs its services: the platform's services, the window's notices,
// the clipboard and keyboard focus, the database thread shared by both databases, the catalogue
// sync, then the audio service with its handler (eager, once the service runs;
// waited for), PageManager and SqlManager (lazy), then the library, the router, the
// play requests, the sleep timer, the keeper of places, the keeper of the
// listening session and whether closing the window keeps playing (lazy).
// The registry is emptied first.
QCoro::Task<> setupServiceLocator(ServiceOptions options);

// Lets the registry's services go, the counterpart of setupServiceLocator: queued
// database work finishes first, then the services go in the reverse order of their
// making (the media controls before the audio handler). Called while the
// application object still exists and after the QML engine has gone: the media
// controls' D-Bus objects cannot be let go once the application's D-Bus thread has
// stopped (the process would hang at exit).
void releaseServices();
