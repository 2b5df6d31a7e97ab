#pragma once

#include "media/base_audio_handler.h"

#include <QObject>
#include <QTimer>
#include <optional>

// The position of the current item while something listens: emitted right after
// each published playback state and then at a period of the item's length / 800,
// kept between 16 and 200 ms, only when it changed. It runs only while playback
// moves, so an idle player costs nothing.
class PositionStream : public QObject
{
    Q_OBJECT

public:
    explicit PositionStream(BaseAudioHandler &handler, QObject *parent = nullptr);
    static int periodMs(std::optional<qint64> durationMs);

signals:
    void positionChanged(qint64 positionMs);

private:
    void emitIfChanged();

    BaseAudioHandler &m_handler;
    QTimer m_timer;
    std::optional<qint64> m_last;
};
