#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The playback backend of the video players: mpv, configured by an options map.
// Each registration puts the backend in place again with the options given; a
// player takes the options in force when it is made.
//
// Known options:
//   "video.decoders": a list of decoder families. "FFmpeg" (mpv's own libavcodec
//                     decoders) is the only one there is: it means software
//                     decoding, no hardware decoder tried.
// Anything else is logged and ignored.
class VideoBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static void registerWith(const QVariantMap &options);
    // The options as mpv options (key=value).
    static QStringList mpvOptions();
};
