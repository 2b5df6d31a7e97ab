#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <Qt>
#include <functional>
#include <memory>

class DesktopNotices;
class Haptics;
class MediaControls;
class PlaybackEngineFactory;
class ScreenWakeLock;
class Tray;

// What the folder of the operating system the app is built for provides
// (src/platform/linux/ on Linux).
namespace Platform {

// The system's implementations of the platform interfaces, for the registry.
struct Services
{
    std::shared_ptr<PlaybackEngineFactory> engines;
    std::shared_ptr<MediaControls> mediaControls;
    // Made on first use: it may reach out to the system.
    std::function<std::shared_ptr<ScreenWakeLock>()> wakeLock;
    std::shared_ptr<Haptics> haptics;
    // The app's icon in the desktop's tray; null where the system has none.
    std::shared_ptr<Tray> tray;
    // Made on first use: it reaches out to the desktop.
    std::function<std::shared_ptr<DesktopNotices>()> desktopNotices;
};
Services services();

// Every orientation, in the order the application asks for them.
QList<Qt::ScreenOrientation> allOrientations();
// Asks the system to let the app take these screen orientations; completes once
// it has taken the request. Desktop windows have no orientation lock.
QCoro::Task<> setPreferredOrientations(QList<Qt::ScreenOrientation> orientations);

// The system's requests to end the program (SIGINT and SIGTERM on Linux) end the
// event loop instead, so a stopped app still releases its player and finishes its
// database work.
void quitOnTerminationRequests();

// Readies the system's fonts for windows that lay out text on one thread and draw it
// on another (on Linux: the Chinese faces handed to Qt from one mapping each, so the
// threads share their pages, and the symbol families from their uncompressed files
// where the system also has them as web fonts, which each thread would unpack).
// It reads the font files through, which takes tens of milliseconds: run it beside
// the rest of the start-up, right after the application object is made and before
// the window's first text, and let it end before the application object goes.
void shareFontFiles(const QStringList &symbolFamilies);

// Sets up what the whole process shares, before any thread can read it: how the
// memory allocator keeps what is freed (so that what the app let go of can leave its
// resident memory), and the C library's locale (numbers formatted the C way, which
// mpv needs). Call it first in main, before the application object and any thread;
// a test suite that plays or measures as the app does calls it in initMain().
void setUpProcess();

// Gives back to the system what the memory allocator holds free inside its heaps:
// the start-up's passing work (reading the screens' types, the first frames, the
// stored catalogue) frees some megabytes there, which would stay resident until
// reused. It takes a few milliseconds; any thread may call it.
void returnFreedMemory();

// One instance of the app for the user's desktop session. claimInstance asks the
// system, without waiting, to make this process that instance; raiseHere is what a
// later start asks of it (to show its window). isTheInstance reads the answer (it
// waits for it if it has not come): false when another instance runs, which has then
// been asked to show its window. Where the system cannot tell, the answer is true.
void claimInstance(std::function<void()> raiseHere);
bool isTheInstance();

// Shows the app's window again, hidden, minimised or behind others, in front and
// with the focus: what a later start, the desktop's media controls and the tray ask.
void showAppWindow();

} // namespace Platform
