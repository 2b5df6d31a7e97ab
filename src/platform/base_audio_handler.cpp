#include "platform/base_audio_handler.h"

BaseAudioHandler::~BaseAudioHandler() = default;

// Requests a handler does not take up are ignored.
QCoro::Task<> BaseAudioHandler::play()
{
    co_return;
}

QCoro::Task<> BaseAudioHandler::pause()
{
    co_return;
}

QCoro::Task<> BaseAudioHandler::stop()
{
    co_return;
}

QCoro::Task<> BaseAudioHandler::customAction(QString name)
{
    Q_UNUSED(name);
    co_return;
}
