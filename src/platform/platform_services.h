#pragma once

class ServiceLocator;

// What the folder of the operating system the app is built for provides
// (src/platform/linux/ on Linux).
namespace Platform {

// Registers the system's implementations of the platform interfaces in the registry:
// PlaybackEngineFactory, MediaControls, ScreenWakeLock, Haptics and Orientation.
void registerServices(ServiceLocator &registry);

// The system's requests to end the program (SIGINT and SIGTERM on Linux) end the
// event loop instead, so a stopped app still releases its player and finishes its
// database work.
void quitOnTerminationRequests();

} // namespace Platform
