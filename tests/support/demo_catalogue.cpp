#include "demo_catalogue.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>

namespace {
// Whether nothing listens on the port now; 0 asks for one the system chooses.
// Yields the port, or an empty text.
QString freePort(quint16 port = 0)
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, port))
        return {};
    return QString::number(probe.serverPort());
}

// The port the folder's catalogue was made for (its addresses name it), or 0.
quint16 madeForPort(const QString &dir)
{
    QFile file(dir + QStringLiteral("/base-url"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return quint16(QUrl(QString::fromUtf8(file.readAll()).trimmed()).port(0));
}
} // namespace

DemoCatalogue::DemoCatalogue(const QString &name)
    : m_sourceDir(qEnvironmentVariable("QUILMER_SOURCE_DIR"))
{
    const QString binaryDir = qEnvironmentVariable("QUILMER_BINARY_DIR");
    if (!binaryDir.isEmpty())
        m_dir = binaryDir + QStringLiteral("/demo-") + name;
}

DemoCatalogue::~DemoCatalogue()
{
    stop();
}

bool DemoCatalogue::start()
{
    if (m_sourceDir.isEmpty() || m_dir.isEmpty()) {
        qWarning("Run through ctest, which says where the sources and the build are.");
        return false;
    }
    // The folder's media are made once (a while on a busy machine) for one address:
    // its port again when it is free, else a free one and the folder made anew.
    if (const quint16 before = madeForPort(m_dir); before != 0)
        m_port = freePort(before);
    if (m_port.isEmpty()) {
        QDir(m_dir).removeRecursively();
        m_port = freePort();
    }
    if (m_port.isEmpty())
        return false;
    m_started = runServe(QStringLiteral("start")) == 0;
    return m_started;
}

void DemoCatalogue::stop()
{
    if (m_started)
        runServe(QStringLiteral("stop"));
    m_started = false;
}

QJsonArray DemoCatalogue::items(const QString &catalogue) const
{
    QFile answer(m_dir + QStringLiteral("/www/api/") + catalogue + QStringLiteral(".json"));
    // A file that cannot be opened gives an empty array, as does malformed JSON.
    if (!answer.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(answer.readAll()).object().value(u"data").toArray();
}

int DemoCatalogue::runServe(const QString &command) const
{
    QProcess serve;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DEMO_PORT"), m_port);
    serve.setProcessEnvironment(env);
    serve.setProcessChannelMode(QProcess::ForwardedChannels);
    serve.start(m_sourceDir + QStringLiteral("/demo/serve.sh"), {command, m_dir});
    // False after four minutes or if the script could not be launched; a crash also gives -1, so 0
    // means a normal exit.
    if (!serve.waitForFinished(240'000))
        return -1;
    return serve.exitStatus() == QProcess::NormalExit ? serve.exitCode() : -1;
}
