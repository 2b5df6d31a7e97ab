#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <Qt>

// The screen orientations the platform lets the app take. Desktop windows have
// no orientation lock; a mobile port asks its system.
class Orientation
{
public:
    virtual ~Orientation() = default;

    // Completes once the platform has taken the request.
    virtual QCoro::Task<> setPreferredOrientations(QList<Qt::ScreenOrientation> orientations) = 0;

    // Every orientation, in the order the application asks for them.
    static QList<Qt::ScreenOrientation> all();
};
