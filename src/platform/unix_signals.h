#pragma once

namespace UnixSignals {

// SIGINT and SIGTERM end the event loop instead of the process, so a stopped app
// still releases its player and finishes its database work.
void quitApplicationOnTermination();

} // namespace UnixSignals
