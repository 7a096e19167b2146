#pragma once

#include <QLocale>

class QCoreApplication;

// The user's words: the application's texts and Qt's own (the buttons of its dialogs) in the
// language of the user's locale. English is always installed and takes over for any language
// without a translation, so the texts read the Linux way rather than as the source strings.
class Translations
{
public:
    // Installs the translators on the application; the language that was taken ("en", "de").
    static QString install(QCoreApplication &app, const QLocale &locale = QLocale());
    // Takes every translator off again: the texts are the source strings once more.
    static void remove(QCoreApplication &app);
    // The languages the application carries.
    static QStringList languages();
};
