#pragma once

#include <QCoro/QCoroTask>

// Downloads the three catalogues into the database at start-up. Completes normally
// whatever happens: a failure is printed and skips the catalogues after it.
QCoro::Task<> sysInit();
