/*
 * Lists the four concrete orientations, each portrait or landscape before its inverted form.
 */
#include "platform/platform_services.h"

namespace Platform {

QList<Qt::ScreenOrientation> allOrientations()
{
    return {Qt::PortraitOrientation, Qt::InvertedPortraitOrientation, Qt::LandscapeOrientation,
            Qt::InvertedLandscapeOrientation};
}

} // namespace Platform
