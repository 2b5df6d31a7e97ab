#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

struct mpv_handle;

// One mpv player made and started on a worker before the first recording is asked
// for, so the first tap does not wait for it on the interface thread. An engine whose
// settings are those it was started with takes it; it is made once per process.
namespace MpvReadyCore {

using Setting = std::pair<QByteArray, QByteArray>;

// Starts making the player with these settings, unless one was made already.
// Returns whether it did.
bool prepare(QList<Setting> settings);

// The prepared player if it was started with exactly these settings (waiting while
// it is still starting), or nullptr; the caller owns what it gets.
mpv_handle *take(const QList<Setting> &settings);

// Creates and initialises a player with these settings; nullptr when mpv cannot.
mpv_handle *start(const QList<Setting> &settings);

} // namespace MpvReadyCore
