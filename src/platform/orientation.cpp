#include "platform/orientation.h"

namespace Orientation {

QCoro::Task<> setPreferredOrientations(QList<Qt::ScreenOrientation> orientations)
{
    Q_UNUSED(orientations);
    co_return;
}

QList<Qt::ScreenOrientation> all()
{
    return {Qt::PortraitOrientation, Qt::InvertedPortraitOrientation, Qt::LandscapeOrientation,
            Qt::InvertedLandscapeOrientation};
}

} // namespace Orientation
