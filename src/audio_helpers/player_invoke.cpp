#include "audio_helpers/player_invoke.h"
#include "audio_helpers/page_manager.h"
#include "common/async.h"
#include "common/service_locator.h"
#include "platform/mpv_library.h"

#include <QCoreApplication>

namespace {
// The request waiting to be carried out; a timer that has fired is not affected.
QPointer<QTimer> _debounceTimer;
} // namespace

void playerPlayProcessDebounce(QVariantList trackMaps, int index)
{
    MpvLibrary::preload(); // the player opens while the request waits out its debounce
    if (_debounceTimer)
        _debounceTimer->deleteLater(); // cancels it if it is still waiting
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(PlayRequestTiming::debounceMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, trackMaps, index] {
        startDetached(PlayerInvoke::init(index, trackMaps), QStringLiteral("the play request"));
        timer->deleteLater();
    });
    _debounceTimer = timer;
    timer->start();
}

PageManager &PlayerInvoke::pageManager()
{
    // Looked up on use rather than kept: the registry holds the one instance for
    // the run, and a kept reference would outlive a registry that is reset.
    return getIt().get<PageManager>();
}

QCoro::Task<> PlayerInvoke::init(int index, QVariantList trackMaps)
{
    PageManager &manager = pageManager();
    const bool shuffleWasOn = manager.isShuffleModeEnabled();
    auto stopping = manager.stop();
    co_await stopping;
    auto shuffleOff = manager.setShuffleMode(AudioShuffleMode::None);
    co_await shuffleOff;
    auto loading = manager.loadPlaylistAndSet(std::move(trackMaps), index < 0 ? 0 : index);
    co_await loading;
    auto playing = manager.playAS();
    co_await playing;
    if (shuffleWasOn) {
        auto shuffleOn = manager.setShuffleMode(AudioShuffleMode::All);
        co_await shuffleOn;
    }
}

void PlayRequests::playerPlayProcessDebounce(const QVariantList &trackMaps, int index)
{
    ::playerPlayProcessDebounce(trackMaps, index);
}
