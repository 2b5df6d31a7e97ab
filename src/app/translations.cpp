#include "app/translations.h"
#include "common/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale::system(), QStringLiteral("quilmer"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    qCDebug(lcApp).noquote() << "interface language:" << translator->language();
    // What Qt itself says (the command line's standard options, the text fields'
    // menus) in the same language, when the system has it.
    auto *qtTexts = new QTranslator(&app);
    if (qtTexts->load(QLocale(translator->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}
