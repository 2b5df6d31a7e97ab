/*
 * Sets looping before any start, so playback never begins without it.
 */
#include "video/chrome_controller.h"
#include "media/video_player.h"

ChromeController::ChromeController(VideoPlayer *player, bool autoPlay, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_autoPlay(autoPlay)
{
    player->setLooping(looping());
    if (m_autoPlay)
        player->play();
}
