#include "interaction/accessible_items.h"
#include "interaction/keyboard_focus.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuickTemplates2/private/qquickpopup_p.h>
#include <QtQuickTemplates2/private/qquickpopupitem_p_p.h>

namespace {

// A pop-up's frame is a page too; these are the pages of the stack.
bool isPage(const QQuickItem *item)
{
    return item->inherits("QQuickPage") && !item->inherits("QQuickPopupItem");
}

bool isPopup(const QQuickItem *item)
{
    return item->inherits("QQuickPopupItem");
}

class AccessibleItem : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::Role role() const override
    {
        const QAccessible::Role base = QAccessibleQuickItem::role();
        // A page is a region that holds controls, not a tab one can choose.
        if (base == QAccessible::PageTab && isPage(item()))
            return QAccessible::Pane;
        return base;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleQuickItem::state();
        if (!item()->isEnabled())
            st.disabled = true;
        // The control the keys go to, not every scope around it that Qt counts as focused.
        st.focused = item()->window() && item()->window()->activeFocusItem() == item();
        // Pages and texts are read, not operated: the keyboard never stops on them.
        if ((isPage(item()) || QAccessibleQuickItem::role() == QAccessible::StaticText) && !item()->activeFocusOnTab())
            st.focusable = false;
        // A button that toggles says so, and whether it is on.
        if (KeyboardFocus::isButton(item()) && item()->property("checkable").toBool()) {
            st.checkable = true;
            st.checked = item()->property("checked").toBool();
        }
        return st;
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleQuickItem::text(kind);
        if (kind != QAccessible::Name || !text.isEmpty())
            return text;
        if (isPage(item()))
            return item()->property("title").toString();
        if (isPopup(item())) {
            // A dropdown's pop-up belongs to the dropdown.
            const QObject *popup = static_cast<QQuickPopupItemPrivate *>(QQuickItemPrivate::get(item()))->popup;
            text = popup ? popup->property("title").toString() : QString();
            if (text.isEmpty() && popup && popup->parent()) {
                if (QAccessibleInterface *owner = QAccessible::queryAccessibleInterface(popup->parent()))
                    text = owner->text(QAccessible::Name);
            }
        }
        return text;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleQuickItem::actionNames();
        if (pressable() && !names.contains(pressAction()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && pressable()) {
            KeyboardFocus::press(item());
            return;
        }
        QAccessibleQuickItem::doAction(name);
    }

    QVariant maximumValue() const override
    {
        const QVariant value = QAccessibleQuickItem::maximumValue();
        return value.isValid() ? value : item()->property("to");
    }

    QVariant minimumValue() const override
    {
        const QVariant value = QAccessibleQuickItem::minimumValue();
        return value.isValid() ? value : item()->property("from");
    }

private:
    bool pressable() const { return item()->isEnabled() && KeyboardFocus::canPress(item()); }
};

QAccessibleInterface *accessibleItemFactory(const QString &, QObject *object)
{
    // Factories are asked in the order they were installed, with each class name up
    // the object's chain; Qt Quick's answers at "QQuickItem". Answering for the first
    // name asked, the most derived, comes before it.
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new AccessibleItem(item);
}

} // namespace

void installAccessibleItems()
{
    QAccessible::installFactory(accessibleItemFactory);
}
