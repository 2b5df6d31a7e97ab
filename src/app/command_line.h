#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

class QCoreApplication;

// The app's command line: --catalogue-url URL, --verbose, --help, --version. Its
// texts are in the interface's language, so it is described once the application's
// translations are in.
class CommandLine
{
public:
    CommandLine();

    // Answers --help and --version and exits, before any window or platform plugin
    // is needed, so they work anywhere, without a display. Returns otherwise.
    void answerInformationRequests(int argc, char *argv[]);
    // Parses what the application left of the command line (Qt takes its own
    // options first); exits with a message for an unknown option.
    void parse(const QCoreApplication &app);

    QString catalogueUrl() const { return m_parser.value(m_catalogueUrl); }
    bool verbose() const { return m_parser.isSet(m_verbose); }

private:
    // Adds the options, with their descriptions in the interface's language.
    void describe();

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_catalogueUrl;
    QCommandLineOption m_verbose;
};

// The application's names and version, as every part of it reports them.
void setApplicationIdentity();
