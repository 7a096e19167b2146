/*
 * Installs the application's compiled translations from resources for a locale, falling back to
 * English, then Qt's own translations for the language that was loaded.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const QString resourceFolder = QStringLiteral(":/i18n");
const QString fallbackLanguage = QStringLiteral("en");

} // namespace

QString Translations::install(QCoreApplication &app, const QLocale &locale)
{
    auto *own = new QTranslator(&app);
    // The locale overload tries the locale's UI languages in turn (for a German locale,
    // notelark_de); only when none loads is notelark_en tried.
    if (!own->load(locale, QStringLiteral("notelark"), QStringLiteral("_"), resourceFolder) &&
        !own->load(QStringLiteral("notelark_") + fallbackLanguage, resourceFolder)) {
        delete own;
        return QString();
    }
    QCoreApplication::installTranslator(own);
    // The translator's language reduced to its first part: "de_DE" gives "de".
    const QString language = own->language().section(u'_', 0, 0);
    // Qt's own texts (Cancel, Save, the file dialog) in the same language, when installed.
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}

void Translations::remove(QCoreApplication &app)
{
    // Only direct QTranslator children of the application, which is where install parents both
    // translators.
    for (QTranslator *translator : app.findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QStringList Translations::languages()
{
    QStringList languages;
    for (const QString &file : QDir(resourceFolder).entryList({QStringLiteral("notelark_*.qm")}))
        languages << file.section(u'_', 1).section(u'.', 0, 0);
    return languages;
}
