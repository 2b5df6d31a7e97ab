/*
 * Runs Platform::shareFontFiles for the icon family on a thread that joins when destroyed.
 */
#include "app/screen_fonts.h"
#include "platform/platform_services.h"

std::jthread readyScreenFonts()
{
    // The icons' family (MaterialIcon.qml).
    return std::jthread(Platform::shareFontFiles, QStringList{QStringLiteral("Material Icons")});
}
