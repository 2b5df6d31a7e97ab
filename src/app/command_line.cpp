/*
 * Reads the command line in two passes. The first runs before the real application exists and, if
 * help or the version is asked for, prints it through a short-lived QCoreApplication and exits.
 * Otherwise the second pass parses strictly on the real application, once translations are in.
 * Both fill the same parser through describe(), which runs once, since a first pass that reaches
 * it does not return.
 */
#include "app/command_line.h"
#include "app/translations.h"
#include "common/settings.h"

#include <QCoreApplication>

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quilmer"));
    QCoreApplication::setApplicationName(QStringLiteral("quilmer"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILMER_VERSION));
}

// The help and version options are placeholders until describe() puts the parser's own in their
// place.
CommandLine::CommandLine()
    : m_help(QStringLiteral("help"))
    , m_version(QStringLiteral("version"))
    , m_catalogueUrl(QStringLiteral("catalogue-url"), QString(), QStringLiteral("URL"))
    , m_verbose(QStringLiteral("verbose"))
{
}

void CommandLine::describe()
{
    m_help = m_parser.addHelpOption();
    m_version = m_parser.addVersionOption();
    m_catalogueUrl.setDescription(
        QCoreApplication::translate("CommandLine", "Address of the catalogue server (else $%1, the config file, or %2).")
            .arg(QLatin1String(Settings::catalogueUrlEnv), QLatin1String(Settings::defaultCatalogueBaseUrl)));
    m_verbose.setDescription(QCoreApplication::translate("CommandLine", "Print debug output of every subsystem."));
    m_parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Quilmer直播: live streams, videos and audio recordings."));
    m_parser.addOption(m_catalogueUrl);
    m_parser.addOption(m_verbose);
}

void CommandLine::answerInformationRequests(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Qt's own options (-platform, -qwindowgeometry, ...) are unknown here: they do
    // not stop help or the version from being given.
    QCommandLineParser asked;
    const QCommandLineOption help = asked.addHelpOption();
    const QCommandLineOption version = asked.addVersionOption();
    asked.addOption(m_catalogueUrl);
    asked.addOption(m_verbose);
    // parse() only reports an unknown option through its result, where process() would exit with
    // an error.
    asked.parse(arguments);
    const bool helpAll = asked.isSet(QStringLiteral("help-all"));
    if (!asked.isSet(help) && !asked.isSet(version) && !helpAll)
        return;
    // A plain application is enough to print: no display is opened.
    QCoreApplication printing(argc, argv);
    // showVersion() prints the application's name and version, so this short-lived application
    // needs them too.
    setApplicationIdentity();
    installTranslations(printing);
    describe();
    m_parser.parse(arguments);
    // Only the program's name and this switch are passed on, because process() would reject Qt's
    // own options.
    if (helpAll)
        m_parser.process(QStringList{arguments.value(0), QStringLiteral("--help-all")}); // prints, exits
    // showHelp() exits, so help wins when the version is asked for as well.
    if (m_parser.isSet(m_help))
        m_parser.showHelp(0);
    m_parser.showVersion();
}

void CommandLine::parse(const QCoreApplication &app)
{
    describe();
    m_parser.process(app);
}
