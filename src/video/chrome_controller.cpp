/*
 * Applies looping and, if asked, autoplay to the player once, at construction, and hands QML the
 * playback speeds.
 */
#include "video/chrome_controller.h"
#include "media/playback_speeds.h"
#include "media/video_player.h"

ChromeController::ChromeController(VideoPlayer *player, bool autoPlay, QObject *parent)
    : QObject(parent)
{
    player->setLooping(chromeSettings.looping);
    if (autoPlay)
        player->play();
}

QVariantList ChromeController::playbackSpeeds() const
{
    return Playback::speedList();
}
