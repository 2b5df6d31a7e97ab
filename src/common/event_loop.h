#pragma once

#include <QCoro/QCoroTask>

// Completes once every event posted before the call has been delivered: a value
// published before it has reached its listeners when this completes.
QCoro::Task<> afterPostedEvents();
