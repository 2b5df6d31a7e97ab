#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

#include "media/video_player.h"

// Draws a VideoPlayer's pictures through mpv's OpenGL render API. mpv fits the
// picture inside the item at the video's own aspect ratio.
//
// Two ways of drawing, one at a time:
// - into a framebuffer of the item's own, which the scene graph then draws like
//   any texture: the picture moves, scales, clips and fades with its items;
// - with `underlay` asked for and the item inside the window at its own size,
//   straight into the window's framebuffer, at the item's place, before the scene
//   graph draws its items. That saves a full pass over the picture per frame (most
//   of the cost under software OpenGL), but whatever the scene graph draws over the
//   item's place covers the picture, and mpv paints the rest of the window black:
//   only the one asking knows that nothing opaque lies above the item and that
//   the rest is covered. The item's opacity and clip do not apply then.
//
// The renderer on the scene graph's thread holds a handle of its own on the
// player's mpv, so the player can be released at any time; the last picture
// stays until the item goes.
class VideoSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(VideoPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool underlay READ underlay WRITE setUnderlay NOTIFY underlayChanged)
    // Whether the picture is drawn under the window now: asked for, and the item
    // where it can be (told by the scene graph's thread after a sync, so a frame late).
    Q_PROPERTY(bool drawnUnderWindow READ drawnUnderWindow NOTIFY drawnUnderWindowChanged)

public:
    explicit VideoSurface(QQuickItem *parent = nullptr);

    VideoPlayer *player() const { return m_player; }
    void setPlayer(VideoPlayer *player);
    bool underlay() const { return m_underlay; }
    void setUnderlay(bool underlay);
    bool drawnUnderWindow() const { return m_drawnUnderWindow; }
    // From the renderer, on the item's thread.
    void setDrawnUnderWindow(bool underWindow);

    // What the scene graph's thread reads of the item between two syncs: whether it
    // may draw under the window at all (asked for, and the item shown).
    struct Shared
    {
        std::atomic<bool> underlayAllowed{false};
    };

signals:
    void playerChanged();
    void underlayChanged();
    void drawnUnderWindowChanged();
    // The first picture of the current player has been drawn.
    void firstFrameDrawn();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void publishUnderlayAllowed();
    void followPlaceInWindow();

    QPointer<VideoPlayer> m_player;
    bool m_underlay = false;
    bool m_drawnUnderWindow = false;
    QMetaObject::Connection m_placeWatch;
    QRectF m_placeInWindow;
    QSize m_windowSize;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
