#include "platform/linux/mpv_engine_factory.h"
#include "common/log.h"
#include "platform/linux/mpv_engine.h"
#include "platform/linux/mpv_library.h"

namespace {

QStringList decoderOptions(const QStringList &decoders)
{
    for (const QString &decoder : decoders) {
        if (decoder.compare(QLatin1String("FFmpeg"), Qt::CaseInsensitive) != 0)
            qCWarning(lcPlatform).noquote() << "Unknown video decoder, ignored:" << decoder;
    }
    // mpv decodes with libavcodec alone; "FFmpeg" rules out its hardware decoders,
    // and with them the interop layers mpv would otherwise probe for (CUDA, VA-API).
    return {QStringLiteral("hwdec=no"), QStringLiteral("gpu-hwdec-interop=no")};
}

// The audio engine's options, which its player made ahead is made with too.
MpvEngine::Options audioOptions()
{
    return {}; // the engine takes its output from QUILMER_AUDIO_OUTPUT itself
}

} // namespace

std::unique_ptr<PlaybackEngine> MpvEngineFactory::createAudioEngine()
{
    return std::make_unique<MpvEngine>(audioOptions());
}

std::unique_ptr<PlaybackEngine> MpvEngineFactory::createVideoEngine(const VideoOptions &options)
{
    MpvEngine::Options mpv;
    mpv.audioOnly = false;
    mpv.use = options.use;
    // A video's packets come many times faster: mpv's own limits are minutes of it.
    mpv.cacheAheadBytes = 0;
    mpv.cacheBehindBytes = 0;
    mpv.extraOptions = m_videoBackendOptions;
    if (options.use == AddressRule::Use::LiveStream) {
        // A live stream keeps minutes behind the playing position, for going back
        // and for a pause: 96 MiB is some five minutes of a 720p stream at 2.5 Mbit/s,
        // longer at lower rates. Ahead the demuxer reads no further than the live edge
        // while playing; paused, as far as the same limit, so a pause of minutes plays
        // on from where it was. The stream says it cannot seek, and mpv seeks within
        // what it holds all the same (its seekable cache); a seek beyond that it
        // refuses, where a forced one would ask the stream itself.
        mpv.cacheAheadBytes = 96 << 20;
        mpv.cacheBehindBytes = 96 << 20;
    }
    // Drawn through the render API by a VideoSurface, or decoded and dropped.
    mpv.extraOptions.append(options.drawsPictures ? QStringLiteral("vo=libmpv") : QStringLiteral("vo=null"));
    return std::make_unique<MpvEngine>(mpv);
}

void MpvEngineFactory::registerVideoBackend(const QVariantMap &options)
{
    QStringList translated;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (it.key() == QLatin1String("video.decoders"))
            translated += decoderOptions(it.value().toStringList());
        else
            qCWarning(lcPlatform).noquote() << "Unknown video backend option, ignored:" << it.key();
    }
    m_videoBackendOptions = translated;
}

void MpvEngineFactory::preload()
{
    MpvLibrary::preload();
}

void MpvEngineFactory::preloadAudio()
{
    // The player is made ahead once; after that only the library is left to load.
    if (!MpvReadyCore::prepare(MpvEngine::coreSettings(audioOptions())))
        MpvLibrary::preload();
}
