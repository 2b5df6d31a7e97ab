#pragma once

#include "platform/playback_engine_factory.h"

#include <QStringList>

// Playback engines on libmpv, audio and video alike. The video backend's options
// are translated into mpv options once, when they are registered.
class MpvEngineFactory : public PlaybackEngineFactory
{
public:
    std::unique_ptr<PlaybackEngine> createAudioEngine() override;
    std::unique_ptr<PlaybackEngine> createVideoEngine(const VideoOptions &options) override;
    void registerVideoBackend(const QVariantMap &options) override;
    void preload() override;
    void preloadAudio() override;

    // The registered video backend as mpv options (key=value).
    QStringList videoBackendOptions() const { return m_videoBackendOptions; }

private:
    QStringList m_videoBackendOptions;
};
