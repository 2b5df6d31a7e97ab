/*
 * Searches depth-first, a parent before its children, and skips the whole subtree of an item that
 * is not visible.
 */
#include "app/shown_item.h"

#include <QQuickItem>

QQuickItem *findShownItem(QQuickItem *root, const QString &objectName)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findShownItem(child, objectName))
            return found;
    }
    return nullptr;
}
