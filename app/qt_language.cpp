#include "app/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

QPointer<QTranslator> installed;

}  // namespace

bool UseQtLanguage(int language) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return false;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  if (language != 1) return true;

  auto* translator = new QTranslator(application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Newer Qt splits its translation by module; Debian 12 ships the whole of it as qt_sv.
  if (!translator->load(QStringLiteral("qtbase_sv"), folder) &&
      !translator->load(QStringLiteral("qt_sv"), folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}
