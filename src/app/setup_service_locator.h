#pragma once

#include <QCoro/QCoroTask>

// Fills the service registry: the audio handler (eager, once the audio service
// runs), then PageManager and SqlManager (lazy), then the screens' router, play
// requests, sleep timer and the keeper of the listening session (lazy). The
// platform's services and the catalogue sync are in place before.
QCoro::Task<> setupServiceLocator();
