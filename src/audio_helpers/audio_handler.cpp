#include "audio_helpers/audio_handler.h"

MyAudioHandler::MyAudioHandler() = default;

QCoro::Task<std::shared_ptr<BaseAudioHandler>> initAudioService()
{
    co_return std::make_shared<MyAudioHandler>();
}
