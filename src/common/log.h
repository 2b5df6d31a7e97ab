#pragma once

#include <QLoggingCategory>

// One category per subsystem, so a user can read or silence each part of the log.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcSync)
Q_DECLARE_LOGGING_CATEGORY(lcRoute)
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
Q_DECLARE_LOGGING_CATEGORY(lcVideo)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace Log {
// Normal runs print warnings and one line per failure; --verbose adds debug output.
void configure(bool verbose);
}
