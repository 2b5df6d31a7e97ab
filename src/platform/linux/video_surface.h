#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include "media/video_player.h"

// Draws a VideoPlayer's pictures through mpv's OpenGL render API. mpv fits the
// picture inside the item at the video's own aspect ratio.
//
// The renderer on the scene graph's thread holds a handle of its own on the
// player's mpv, so the player can be released at any time; the last picture
// stays until the item goes.
class VideoSurface : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(VideoPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit VideoSurface(QQuickItem *parent = nullptr);

    Renderer *createRenderer() const override;
    VideoPlayer *player() const { return m_player; }
    void setPlayer(VideoPlayer *player);

signals:
    void playerChanged();
    // The first picture of the current player has been drawn.
    void firstFrameDrawn();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    QPointer<VideoPlayer> m_player;
};
