#pragma once

#include <QString>
#include <QTemporaryDir>

// Points HOME (and so the documents directory) at a fresh temporary folder for the
// life of the object, so a test never touches the user's files.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString documents() const { return m_dir.filePath(QStringLiteral("Documents")); }
    QString databasePath() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};
