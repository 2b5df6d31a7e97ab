#pragma once

#include <QCoro/QCoroTask>
#include <functional>

struct Catalogue;

// Downloads the live, video and audio catalogues, in that order, at start-up.
// Completes normally whatever happens: the first failure is printed and the
// catalogues after it are skipped, their tables left as they were.
QCoro::Task<> sysInit();

// A list screen's pull-to-refresh: downloads its one catalogue again and, when the
// table has been replaced, runs the screen's reload. Yields whether the download
// succeeded; on failure the table keeps its rows and the failure is printed.
QCoro::Task<bool> refreshCatalogue(const Catalogue &catalogue, std::function<QCoro::Task<>()> reload);
