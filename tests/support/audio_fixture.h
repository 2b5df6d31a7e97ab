#pragma once

#include "app/setup_service_locator.h"
#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "fake_playback_engine.h"
#include "settle.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QTest>

// The app's registry, made afresh as the app makes it, with the real audio handler
// (and its service, position stream and hub) over a fake engine the test drives:
// deterministic, no sound. The platform's other services are the real ones (media
// controls, video engines, wake lock); the catalogue server is not there.
struct AudioFixture
{
    FakePlaybackEngine *engine = nullptr;
    MyAudioHandler *handler = nullptr;

    explicit AudioFixture(QUrl catalogueServer = QUrl(QStringLiteral("http://127.0.0.1:9")))
    {
        auto *fake = new FakePlaybackEngine;
        engine = fake;
        awaitTask(setupServiceLocator({
            .catalogueServer = std::move(catalogueServer),
            .audioEngine = [fake] { return std::unique_ptr<PlaybackEngine>(fake); },
        }));
        handler = static_cast<MyAudioHandler *>(&getIt().get<BaseAudioHandler>());
        handler->player().setRandomSeed(7);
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
