#pragma once

#include "common/registry_singleton.h"

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

// How the keyboard works the interface, for every control at once:
// - `visible`: whether focus should be shown. It turns on with a key press and off
//   with a click or a touch, so the focus ring follows the keyboard and never
//   lingers after the mouse was used.
// - Return and Enter press the focused button (Qt's buttons take only Space).
// - Return, Enter and Space call `activate()` on a focused item that is not a
//   button but offers one (the mini player, a dropdown); it answers whether it
//   acted, and the key goes on its way when it did not.
// The registry holds the one instance, watching the application's events; QML
// reaches it as KeyboardFocus.
class KeyboardFocus : public QObject, public RegistrySingleton<KeyboardFocus>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    friend RegistrySingleton;
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    ~KeyboardFocus() override;

    bool isVisible() const { return m_visible; }

    // Whether the item only holds others (a page, the page stack, the window's
    // content): focus resting there is focus nobody can use.
    Q_INVOKABLE static bool isRegion(const QQuickItem *item);
    // Whether focus on the item is drawn: a control, not a region, unless the item
    // says otherwise (`showsFocusRing: false`, a video filling the screen).
    Q_INVOKABLE static bool showsFocus(const QQuickItem *item);
    // Whether the item is a button (it takes Space and Return itself).
    static bool isButton(const QObject *item);
    // Whether the item can be pressed: a button, or an item offering `activate()`.
    static bool canPress(const QObject *item);
    // Presses the item as a click would: a button's `clicked`, else its `activate()`,
    // which answers whether it acted. Return on the focused item and a screen
    // reader's press do this.
    static bool press(QObject *item);

signals:
    void visibleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardFocus();
    void setVisible(bool visible);
    bool pressFocused(QQuickItem *item, int key);

    bool m_visible = false;
};
