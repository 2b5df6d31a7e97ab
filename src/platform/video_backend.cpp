#include "platform/video_backend.h"
#include "common/log.h"

namespace {

QStringList &registered()
{
    static QStringList options;
    return options;
}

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

} // namespace

void VideoBackend::registerWith(const QVariantMap &options)
{
    QStringList translated;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (it.key() == QLatin1String("video.decoders"))
            translated += decoderOptions(it.value().toStringList());
        else
            qCWarning(lcPlatform).noquote() << "Unknown video backend option, ignored:" << it.key();
    }
    registered() = translated;
}

QStringList VideoBackend::mpvOptions()
{
    return registered();
}
