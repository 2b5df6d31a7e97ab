#pragma once

#include <QCoro/QCoroTask>

// Fills the service registry: the audio handler (eager, once the audio service
// runs), then PageManager and SqlManager (lazy).
QCoro::Task<> setupServiceLocator();
