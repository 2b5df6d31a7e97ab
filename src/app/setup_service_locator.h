#pragma once

#include <QCoro/QCoroTask>

// Fills the service registry: the audio handler (eager, once the audio service
// runs), then PageManager and SqlManager (lazy), then the screens' router, play
// requests, sleep timer and the keeper of the listening session (lazy). The
// platform's services and the catalogue sync are in place before.
QCoro::Task<> setupServiceLocator();

// Lets the registry's services go, the counterpart of setupServiceLocator: queued
// database work finishes first, then the media controls go before the audio
// handler. Called while the application object still exists and after the QML
// engine has gone: the media controls' D-Bus objects cannot be let go once the
// application's D-Bus thread has stopped (the process would hang at exit).
void releaseServices();
