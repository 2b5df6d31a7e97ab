/*
 * Watches the application's input events to tell keyboard use from pointer use, and lets Return,
 * Enter and Space press the focused item. A key turns the visible flag on; a mouse, touch or
 * tablet press turns it off. Separate checks say which items show the focus and which can be
 * pressed. A key press goes from eventFilter() through pressFocused() to press(), whose result
 * decides whether the key is consumed.
 */
#include "interaction/keyboard_focus.h"
#include "common/service_locator.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Shift held alone must not turn the visible flag on; Ctrl+C does, through the event for C.
bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

KeyboardFocus::KeyboardFocus()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

KeyboardFocus::~KeyboardFocus() = default;

bool KeyboardFocus::isRegion(const QQuickItem *item)
{
    // No item counts as a region too, so showsFocus() can call this first and then use the item
    // without a null check.
    if (!item)
        return true;
    if (item->window() && item == item->window()->contentItem())
        return true;
    // A pop-up's frame is a page too, but one that holds the focus for its entries.
    if (item->inherits("QQuickPopupItem"))
        return false;
    for (const char *region : {"QQuickPage", "QQuickStackView", "QQuickRootItem", "QQuickContentItem", "QQuickOverlay"}) {
        if (item->inherits(region))
            return true;
    }
    return false;
}

bool KeyboardFocus::showsFocus(const QQuickItem *item)
{
    // An open pop-up holds the focus itself until an entry is chosen with the keys.
    if (isRegion(item) || item->inherits("QQuickPopupItem"))
        return false;
    // An item without this property shows its focus; one opts out by setting it to false.
    const QVariant own = item->property("showsFocusRing");
    return !own.isValid() || own.toBool();
}

bool KeyboardFocus::isButton(const QObject *item)
{
    return item && item->inherits("QQuickAbstractButton");
}

bool KeyboardFocus::canPress(const QObject *item)
{
    return isButton(item) || (item && item->metaObject()->indexOfMethod("activate()") >= 0);
}

bool KeyboardFocus::press(QObject *item)
{
    if (!canPress(item))
        return false;
    if (isButton(item)) {
        QMetaObject::invokeMethod(item, "clicked");
        return true;
    }
    // A QML function returns its result as a QVariant. An activate() that returns nothing or false
    // counts as not pressed, so the key travels on.
    QVariant acted;
    QMetaObject::invokeMethod(item, "activate", Q_RETURN_ARG(QVariant, acted));
    return acted.toBool();
}

void KeyboardFocus::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

bool KeyboardFocus::pressFocused(QQuickItem *item, int key)
{
    // Only the item the keys are for, not the parents a key travels up to.
    if (!item->window() || item->window()->activeFocusItem() != item || !item->isEnabled())
        return false;
    if (isButton(item) && !isReturn(key))
        return false; // Space: the button's own
    return (isReturn(key) || key == Qt::Key_Space) && press(item);
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isModifier(key->key()))
            setVisible(true);
        auto *item = qobject_cast<QQuickItem *>(watched);
        // Auto-repeat is left out so that a held key presses once. KeypadModifier is masked
        // because the keypad's Enter carries it; Ctrl+Return does not match and goes on as usual.
        if (item && !key->isAutoRepeat() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (isReturn(key->key()) || key->key() == Qt::Key_Space))
            return pressFocused(item, key->key());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        // The press is not consumed here: it only clears the flag and goes on to its target.
        setVisible(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
