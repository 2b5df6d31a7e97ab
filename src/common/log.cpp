#include "common/log.h"

Q_LOGGING_CATEGORY(lcApp, "quilmer.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "quilmer.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSync, "quilmer.sync", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRoute, "quilmer.route", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudio, "quilmer.audio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcVideo, "quilmer.video", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "quilmer.platform", QtInfoMsg)

namespace Log {

void configure(bool verbose)
{
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
    if (verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("quilmer.*.debug=true"));
}

} // namespace Log
