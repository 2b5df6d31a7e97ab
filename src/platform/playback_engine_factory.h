#pragma once

#include "common/address_rule.h"
#include "media/playback_engine.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

// Makes this platform's playback engines. The registry hands out the one in use.
class PlaybackEngineFactory
{
public:
    struct VideoOptions
    {
        // What the engine plays: only addresses the AddressRule allows for it are
        // handed to it; anything else fails.
        AddressRule::Use use = AddressRule::Use::Video;
        // Without a surface to draw on (tests, measurements) pictures are decoded and dropped.
        bool drawsPictures = true;
    };

    virtual ~PlaybackEngineFactory() = default;

    // An engine for audio alone: recordings, no pictures.
    virtual std::unique_ptr<PlaybackEngine> createAudioEngine() = 0;
    virtual std::unique_ptr<PlaybackEngine> createVideoEngine(const VideoOptions &options) = 0;

    // Puts the video players' backend in place with an options map; video engines
    // made afterwards use it. Known options:
    //   "video.decoders": a list of decoder families. "FFmpeg" (software decoding,
    //                     no hardware decoder tried) is the only one there is.
    // Anything else is logged and ignored.
    virtual void registerVideoBackend(const QVariantMap &options) = 0;

    // Readies what the first engine needs while the user waits for something else
    // (a page fading in, a play request's debounce), so playback starts sooner.
    virtual void preload() {}
    // The same before a recording plays: the audio engine's player may be made ahead too.
    virtual void preloadAudio() { preload(); }
};
