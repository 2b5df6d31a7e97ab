#pragma once

#include <QObject>
#include <memory>

class BaseAudioHandler;

// The system's media controls (a desktop's sound menu and media keys, a phone's
// notification): they show the audio handler's state and send it their commands,
// which take the same road as the app's own buttons.
class MediaControls
{
public:
    virtual ~MediaControls() = default;

    // Shows handler on the system's controls until the returned object is destroyed;
    // null when the system offers none (said once in the log). The app runs on without.
    virtual std::unique_ptr<QObject> attach(BaseAudioHandler &handler) = 0;
};
