#pragma once

#include <QProcess>
#include <QString>

// Runs the sqlite3 command on a database file: the check is made by a program
// other than the one under test.
inline QString sqliteCli(const QString &database, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {database, sql});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
