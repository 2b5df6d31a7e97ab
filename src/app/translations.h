#pragma once

class QCoreApplication;

// The interface in the desktop's language: the translation that matches the first
// of the system's interface languages (QLocale::system().uiLanguages(), so LANGUAGE
// and LC_MESSAGES count, not the locale the app sets for numbers and dates). With
// no matching translation the texts stay as they are written.
void installTranslations(QCoreApplication &app);
