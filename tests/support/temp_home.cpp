#include "temp_home.h"

#include <QDir>

TempHome::TempHome()
    : m_oldHome(qgetenv("HOME"))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
    qputenv("HOME", m_dir.path().toLocal8Bit());
    // Documents must resolve under HOME, whatever the user's own XDG settings say.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral(".config")).toLocal8Bit());
    // The app's data folder too (the library, what the catalogue sync remembers).
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral(".local/share")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
}

TempHome::~TempHome()
{
    qputenv("HOME", m_oldHome);
}

QString TempHome::databasePath() const
{
    return QDir(documents()).filePath(QStringLiteral("live_db.db"));
}
