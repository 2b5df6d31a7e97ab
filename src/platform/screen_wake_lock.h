#pragma once

// Keeps the screen awake while something holds it (a video playing). Holds are
// counted: the screen may sleep again once every holder has let go. Requests are
// not waited for; a system that cannot keep the screen awake says so once in the log.
class ScreenWakeLock
{
public:
    virtual ~ScreenWakeLock() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
};
