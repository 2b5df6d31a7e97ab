#pragma once

#include "platform/base_audio_handler.h"

#include <QCoro/QCoroTask>
#include <memory>

// The application's audio handler. It owns the audio player once the audio engine
// is in; until then it accepts every command and plays nothing.
class MyAudioHandler : public BaseAudioHandler
{
    Q_OBJECT

public:
    MyAudioHandler();
};

// Starts the background audio service with a new MyAudioHandler and yields it.
QCoro::Task<std::shared_ptr<BaseAudioHandler>> initAudioService();
