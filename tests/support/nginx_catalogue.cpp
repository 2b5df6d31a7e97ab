/*
 * Runs the nginx installed on the machine from a temporary folder: www/api holds the catalogue
 * files, nginx holds the configuration, logs and pid file. start() fills in the demo template and
 * launches the server, setData() rewrites a catalogue file, and statuses() reads the access log
 * back. The test and the server meet only through these files and the port, which is kept from the
 * first start to the next.
 */
#include "nginx_catalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <unistd.h>

namespace {
QString prefix(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("nginx"));
}
// Shared by start() and stop(): the stop command finds the running server through the same prefix
// and configuration.
QStringList nginxArguments(const QTemporaryDir &dir)
{
    const QString p = prefix(dir);
    return {QStringLiteral("-p"), p, QStringLiteral("-c"), p + QStringLiteral("/nginx.conf"), QStringLiteral("-e"),
            p + QStringLiteral("/error.log")};
}
} // namespace

// Dates begin 1000 seconds back, so the one second step of each setData() does not run ahead of
// the clock: at 5000 the three first files are dated 4001, 4002 and 4003.
NginxCatalogue::NginxCatalogue()
    : m_stamp(QDateTime::currentSecsSinceEpoch() - 1000)
{
    // The folders come first, since opening a file for writing does not create them.
    QDir(m_dir.path()).mkpath(QStringLiteral("www/api"));
    QDir(m_dir.path()).mkpath(QStringLiteral("nginx/tmp"));
    for (const QString catalogue : {QStringLiteral("livestream"), QStringLiteral("video"), QStringLiteral("audio")})
        setData(catalogue, "[]");
}

NginxCatalogue::~NginxCatalogue()
{
    stop();
}

bool NginxCatalogue::start()
{
    QFile in(qEnvironmentVariable("QUILMER_SOURCE_DIR") + QStringLiteral("/demo/nginx.conf.in"));
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning("cannot read demo/nginx.conf.in: run through ctest");
        return false;
    }
    // Started again, on the port it had: the clients' address still holds.
    if (m_port.isEmpty()) {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block,
        // which frees the port for nginx.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = QString::number(probe.serverPort());
    }
    QString conf = QString::fromUtf8(in.readAll());
    // As root, nginx would hand its workers to an unprivileged user, who cannot enter the
    // temporary folder.
    conf.replace(QStringLiteral("@PORT@"), m_port)
        .replace(QStringLiteral("@ROOT@"), m_dir.filePath(QStringLiteral("www")))
        .replace(QStringLiteral("@PREFIX@"), prefix(m_dir))
        .replace(QStringLiteral("@USER_LINE@"), geteuid() == 0 ? QStringLiteral("user root;") : QString());
    QFile out(prefix(m_dir) + QStringLiteral("/nginx.conf"));
    if (!out.open(QIODevice::WriteOnly) || out.write(conf.toUtf8()) < 0)
        return false;
    // Closed first, so that the buffered text is on disk when nginx reads it.
    out.close();
    // nginx puts itself in the background once it listens.
    m_started = QProcess::execute(QStringLiteral("nginx"), nginxArguments(m_dir)) == 0;
    return m_started;
}

void NginxCatalogue::stop()
{
    // Lets the destructor follow an explicit stop() without a second command.
    if (!m_started)
        return;
    m_started = false;
    QStringList quit = nginxArguments(m_dir);
    quit << QStringLiteral("-s") << QStringLiteral("stop");
    // The command returns once the signal is sent, so the loop below waits for the server itself,
    // 100 times 20 ms (2 s) at most.
    QProcess::execute(QStringLiteral("nginx"), quit);
    // Gone once its pid file is.
    for (int i = 0; i < 100 && QFile::exists(prefix(m_dir) + QStringLiteral("/nginx.pid")); ++i)
        QThread::msleep(20);
}

void NginxCatalogue::setData(const QString &catalogue, const QByteArray &data)
{
    QFile file(m_dir.filePath(QStringLiteral("www/api/%1.json").arg(catalogue)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(QByteArray("{\"ret\":200,\"msg\":\"\",\"data\":") + data + "}");
    file.flush(); // before the time is set: a later write would set it again
    ++m_stamp;
    file.setFileTime(QDateTime::fromSecsSinceEpoch(m_stamp), QFileDevice::FileModificationTime);
}

QList<int> NginxCatalogue::statuses() const
{
    QFile log(prefix(m_dir) + QStringLiteral("/access.log"));
    QList<int> statuses;
    if (!log.open(QIODevice::ReadOnly))
        return statuses;
    // The combined format: ... "GET /?s=... HTTP/1.1" 304 0 ...
    static const QRegularExpression status(QStringLiteral("\" (\\d{3}) "));
    // The text after the last newline is empty and matches nothing, so it adds no status.
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QRegularExpressionMatch match = status.match(QString::fromUtf8(line));
        if (match.hasMatch())
            statuses.append(match.captured(1).toInt());
    }
    return statuses;
}
