#pragma once

#include <QCoro/QCoroTask>

// Downloads the live, video and audio catalogues, in that order, at start-up.
// Completes normally whatever happens: the first failure is printed and the
// catalogues after it are skipped, their tables left as they were.
QCoro::Task<> sysInit();
