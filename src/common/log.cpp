#include "common/log.h"

Q_LOGGING_CATEGORY(lcApp, "quilmer.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "quilmer.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSync, "quilmer.sync", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRoute, "quilmer.route", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudio, "quilmer.audio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcVideo, "quilmer.video", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "quilmer.platform", QtInfoMsg)

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// A picture that cannot be fetched (a thumbnail the server lacks) shows its
// placeholder; Qt's line for each one is noise in normal use, so it is kept for
// --verbose.
void quietMissingPictures(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("QQuickImage: Error transferring")))
        return;
    g_defaultHandler(type, context, message);
}

} // namespace

namespace Log {

void configure(bool verbose)
{
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
    if (verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("quilmer.*.debug=true"));
    else
        g_defaultHandler = qInstallMessageHandler(quietMissingPictures);
}

} // namespace Log
