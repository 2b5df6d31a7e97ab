/*
 * Forwards to Settings and keeps no copy of its own.
 */
#include "common/listener_settings.h"

#include "common/settings.h"

bool ListenerSettings::liveNotices() const
{
    return Settings::liveNotices();
}

void ListenerSettings::setLiveNotices(bool tell)
{
    // Setting the value it already has emits no signal.
    if (tell == liveNotices())
        return;
    Settings::setLiveNotices(tell);
    emit liveNoticesChanged();
}
