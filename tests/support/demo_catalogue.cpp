/*
 * Runs demo/serve.sh as a child process to bring the catalogue up and down, and reads the JSON
 * files it leaves on disk. The constructor takes both directories from the environment. start()
 * refuses to run without them, and stop() calls the script only after a start() that succeeded.
 */
#include "demo_catalogue.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

DemoCatalogue::DemoCatalogue(QString port)
    : m_port(std::move(port))
    , m_sourceDir(qEnvironmentVariable("QUILMER_SOURCE_DIR"))
{
    const QString binaryDir = qEnvironmentVariable("QUILMER_BINARY_DIR");
    // Without a build directory m_dir stays empty, which start() checks.
    if (!binaryDir.isEmpty())
        m_dir = binaryDir + QStringLiteral("/demo-") + m_port;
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
