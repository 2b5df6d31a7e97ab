#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

#include "media/video_player.h"
#include "platform/linux/video_own_window.h"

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
    Q_PROPERTY(bool ownWindow READ ownWindow WRITE setOwnWindow NOTIFY ownWindowChanged)
    Q_PROPERTY(bool ownWindowsAvailable READ ownWindowsAvailable CONSTANT)
    Q_PROPERTY(bool drawnInOwnWindow READ drawnInOwnWindow NOTIFY drawnInOwnWindowChanged)
    // Rectangles of the item (rects) where something that stands still is drawn over
    // the picture (a badge, the focus ring): its own window leaves them out.
    Q_PROPERTY(QVariantList holes READ holes WRITE setHoles NOTIFY holesChanged)

public:
    explicit VideoSurface(QQuickItem *parent = nullptr);

    VideoPlayer *player() const { return m_player; }
    void setPlayer(VideoPlayer *player);
    bool underlay() const { return m_underlay; }
    void setUnderlay(bool underlay);
    bool drawnUnderWindow() const { return m_drawnUnderWindow; }
    bool ownWindow() const { return m_ownWindowAsked; }
    void setOwnWindow(bool ownWindow);
    static bool ownWindowsAvailable() { return VideoOwnWindow::available(); }
    bool drawnInOwnWindow() const { return m_ownWindow && m_ownWindow->shown(); }
    QVariantList holes() const { return m_holes; }
    void setHoles(const QVariantList &holes);
    // From the renderer, on the item's thread.
    void setDrawnUnderWindow(bool underWindow);
    // From the renderer, on the item's thread: mpv has a new picture.
    void pictureReady();
    void firstPictureDrawn();

    // What the scene graph's thread reads of the item between two syncs: whether it
    // may draw under the window at all (asked for, and the item shown).
    struct Shared
    {
        std::atomic<bool> underlayAllowed{false};
        VideoOwnWindow::Target ownWindow;
    };

signals:
    void playerChanged();
    void underlayChanged();
    void drawnUnderWindowChanged();
    void ownWindowChanged();
    void drawnInOwnWindowChanged();
    void holesChanged();
    // The first picture of the current player has been drawn.
    void firstFrameDrawn();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void publishUnderlayAllowed();
    void followPlaceInWindow();
    void updateOwnWindow();
    void leaveOwnWindow();

    QPointer<VideoPlayer> m_player;
    bool m_underlay = false;
    bool m_drawnUnderWindow = false;
    bool m_ownWindowAsked = false;
    bool m_firstPictureSeen = false;
    QVariantList m_holes;
    std::unique_ptr<VideoOwnWindow> m_ownWindow;
    // Restarted by every move of the item: the own window waits for it to stand still.
    QTimer m_standingStill;
    QMetaObject::Connection m_placeWatch;
    QRectF m_placeInWindow;
    QSize m_windowSize;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
