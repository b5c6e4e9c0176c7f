/*
 * Makes Chinese the default locale and installs Qt's own translation catalogs, looking through a
 * fixed list of folders and taking each catalog from the first folder where it loads.
 */
#include "app/toolkit_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList ToolkitTranslations::folders()
{
    const QString program = QCoreApplication::applicationDirPath();
    QStringList out{QLibraryInfo::path(QLibraryInfo::TranslationsPath), program + QStringLiteral("/translations"),
                    program + QStringLiteral("/../translations")};
    for (QString &folder : out)
        folder = QDir::cleanPath(folder);
    // Paths that clean to the same folder, such as Qt's own folder and the one above the program,
    // are tried once.
    out.removeDuplicates();
    return out;
}

QStringList ToolkitTranslations::install()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    QStringList loaded;
    for (const QString &catalog : {QStringLiteral("qt"), QStringLiteral("qtwebengine")}) {
        for (const QString &folder : folders()) {
            // Parented to the application so an installed translator lives for the whole run; one
            // that fails to load is deleted at once.
            auto *translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(chinese, catalog, QStringLiteral("_"), folder)) {
                QCoreApplication::installTranslator(translator);
                loaded << translator->filePath();
                // The break stops at the first folder that has the catalog, so no catalog is
                // installed twice.
                break;
            }
            delete translator;
        }
    }
    return loaded;
}
