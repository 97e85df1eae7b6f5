/*
 * Loads Qt's French catalogue into the caller's translator, which must stay alive while the
 * application uses it.
 */
#include "qt_french.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtFrench(QTranslator& translator) {
  if (!translator.load(QStringLiteral("qtbase_fr"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}
