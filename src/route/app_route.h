#pragma once

#include "common/registry_singleton.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A path matched against the route table: the page that shows it and the
// parameters taken from the path (as text).
struct RouteMatch
{
    QString page; // the QML page type, empty when no route matches
    QVariantMap parameters;
    bool matched() const { return !page.isEmpty(); }
};

// The application's routes: path patterns with :parameters, each showing one page.
namespace AppRoute {

struct Route
{
    QString pattern;
    QString page;
};

const QList<Route> &routes();
RouteMatch match(const QString &path);

} // namespace AppRoute

// The page stack the screens drive by path. It keeps the stack of paths; the root
// view mirrors it with a StackView, creating a new page instance on every push.
// The registry holds the one instance; QML reaches it as Router.
class Router : public QObject, public RegistrySingleton<Router>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    friend RegistrySingleton;
    Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY pathsChanged)

public:
    static constexpr auto startLocation = "/";

    QStringList paths() const { return m_paths; }
    QString currentPath() const { return m_paths.last(); }

    // Opens the page for path on top of the current one.
    Q_INVOKABLE void push(const QString &path);
    // Closes the top page; the start page is never closed.
    Q_INVOKABLE void pop();
    // The page file for a page type, for the root view's StackView.
    Q_INVOKABLE QUrl pageUrl(const QString &page) const;

signals:
    void pathsChanged();
    // The root view shows page with these properties on top of the stack.
    void pagePushed(const QUrl &page, const QVariantMap &properties);
    void pagePopped();

private:
    Router();
    QStringList m_paths;
};
