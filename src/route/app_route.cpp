/*
 * Turns a path into a page by comparing it, segment by segment, with a fixed table, and keeps the
 * stack of open paths. A push matches the path, records it, then signals the page's URL and
 * parameters; a pop drops the last path and signals that. The stack starts with the root path and
 * never empties, which currentPath() relies on.
 */
#include "route/app_route.h"
#include "common/log.h"
#include "common/service_locator.h"

#include <QJSEngine>

namespace AppRoute {

const QList<Route> &routes()
{
    static const QList<Route> table{
        {QStringLiteral("/"), QStringLiteral("HomePage")},
        {QStringLiteral("/playStream/:id"), QStringLiteral("PlayStream")},
        {QStringLiteral("/playVideo/:id"), QStringLiteral("PlayVideo")},
        // The same, from a moment of it (milliseconds): a bookmark's.
        {QStringLiteral("/playVideo/:id/:at"), QStringLiteral("PlayVideo")},
        {QStringLiteral("/mainPlayerPlaying"), QStringLiteral("MainPlayerPlaying")},
    };
    return table;
}

RouteMatch match(const QString &path)
{
    const QStringList given = path.split(u'/');
    for (const Route &route : routes()) {
        const QStringList wanted = route.pattern.split(u'/');
        if (wanted.size() != given.size())
            continue;
        RouteMatch result{route.page, {}};
        for (qsizetype i = 0; i < wanted.size() && result.matched(); ++i) {
            if (wanted.at(i).startsWith(u':')) {
                // An empty value is no match: "/playVideo/7/" splits into four segments like the
                // :at pattern, but its last one is empty.
                if (given.at(i).isEmpty())
                    result.page.clear();
                else
                    result.parameters.insert(wanted.at(i).mid(1), given.at(i));
            } else if (wanted.at(i) != given.at(i)) {
                result.page.clear();
            }
        }
        if (result.matched())
            return result;
    }
    return {};
}

} // namespace AppRoute

Router::Router()
    : m_paths{QString::fromLatin1(startLocation)}
{
}

void Router::push(const QString &path)
{
    RouteMatch found = AppRoute::match(path);
    // An unmatched path still goes on the stack, so a later pop() pairs with the page shown for
    // it.
    if (!found.matched()) {
        qCWarning(lcRoute).noquote() << "no page for path" << path;
        found.page = QStringLiteral("UnknownRoutePage");
        found.parameters.insert(QStringLiteral("path"), path);
    }
    qCDebug(lcRoute).noquote() << "push" << path;
    // The stack changes before either signal, so a directly connected slot already reads the new
    // currentPath().
    m_paths.append(path);
    emit pathsChanged();
    emit pagePushed(pageUrl(found.page), found.parameters);
}

void Router::pop()
{
    if (m_paths.size() <= 1)
        return;
    qCDebug(lcRoute).noquote() << "pop" << m_paths.last();
    m_paths.removeLast();
    emit pathsChanged();
    emit pagePopped();
}

QUrl Router::pageUrl(const QString &page) const
{
    return QUrl(QStringLiteral("qrc:/Quilmer/qml/view/%1.qml").arg(page));
}
