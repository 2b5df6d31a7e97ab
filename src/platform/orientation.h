#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <Qt>

namespace Orientation {

// Asks the platform to allow these screen orientations. Desktop windows have no
// orientation lock, so there it completes at once; a mobile port fills it in.
QCoro::Task<> setPreferredOrientations(QList<Qt::ScreenOrientation> orientations);

// Every orientation, in the order the application asks for them.
QList<Qt::ScreenOrientation> all();

} // namespace Orientation
