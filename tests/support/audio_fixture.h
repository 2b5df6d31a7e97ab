#pragma once

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/player_invoke.h"
#include "audio_helpers/sleep_timer.h"
#include "common/notices.h"
#include "common/service_locator.h"
#include "fake_playback_engine.h"
#include "platform/audio_service.h"
#include "platform/platform_services.h"
#include "settle.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QTest>

// The real audio handler (and its service, position stream and hub) over a fake
// engine the test drives: deterministic, no sound. The registry is made afresh with
// the platform's real services (media controls, video engines, wake lock).
struct AudioFixture
{
    FakePlaybackEngine *engine = nullptr;
    MyAudioHandler *handler = nullptr;

    AudioFixture()
    {
        getIt().reset();
        Platform::registerServices(getIt());
        getIt().registerSingleton<Notices>(Notices::make());
        auto *fake = new FakePlaybackEngine;
        engine = fake;
        auto starting = AudioService::init(
            [fake] { return std::make_shared<MyAudioHandler>(std::unique_ptr<PlaybackEngine>(fake)); },
            AudioService::configuration());
        std::shared_ptr<BaseAudioHandler> made = awaitTask(std::move(starting));
        handler = static_cast<MyAudioHandler *>(made.get());
        handler->player().setRandomSeed(7);
        getIt().registerSingleton<BaseAudioHandler>(made);
        getIt().registerLazySingleton<PageManager>([] { return PageManager::make(); });
        getIt().registerLazySingleton<PlayRequests>([] { return PlayRequests::make(); });
        getIt().registerLazySingleton<SleepTimer>([] { return SleepTimer::make(getIt().get<BaseAudioHandler>()); });
        settle();
    }

    ~AudioFixture()
    {
        settle();
        getIt().reset();
    }

    PageManager &hub() { return getIt().get<PageManager>(); }

    // Lets queued deliveries (published values, durations, waiting operations) run.
    static void settle() { settleEvents(); }

    static QList<MediaItem> items(int count)
    {
        QList<MediaItem> list;
        for (int i = 0; i < count; ++i) {
            MediaItem item;
            item.id = QString::number(i + 1);
            item.title = QStringLiteral("第%1讲").arg(i + 1);
            item.extras.insert(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/%1.mp3").arg(i + 1));
            list.append(item);
        }
        return list;
    }

    static QStringList ids(const MediaItemList &items)
    {
        QStringList out;
        for (const MediaItem &item : items)
            out.append(item.id);
        return out;
    }

    // Loads count items at start and lets the fake engine open the item.
    void load(int count, int start, qint64 durationMs = 60000)
    {
        awaitTask(handler->setNewPlaylist(items(count), start));
        settle();
        engine->finishLoading(durationMs);
        settle();
    }
};
