/*
 * Lists the four concrete orientations, each upright one before its inverted form.
 */
#include "platform/orientation.h"

QList<Qt::ScreenOrientation> Orientation::all()
{
    return {Qt::PortraitOrientation, Qt::InvertedPortraitOrientation, Qt::LandscapeOrientation,
            Qt::InvertedLandscapeOrientation};
}
