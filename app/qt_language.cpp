#include "app/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "texts/help.h"

namespace {

// Qt's own texts that its Swedish translation on Debian 12 lacks, taken from the text table
// in the program's language, as the buttons of message boxes are.
class TableTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    (void)disambiguation;
    (void)n;
    const QLatin1String where(context);
    const QLatin1String source(sourceText);
    if (where == QLatin1String("QFileDialog") && source == QLatin1String("Look in:")) {
      return QString::fromUtf8(Text(kTextLookIn));
    }
    if (where == QLatin1String("QFileSystemModel") && source == QLatin1String("Computer")) {
      return QString::fromUtf8(Text(kTextComputer));
    }
    return {};
  }
};

QPointer<QTranslator> installed;
QPointer<QTranslator> table;

}  // namespace

bool UseQtLanguage(int language) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return false;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  if (table) {
    QCoreApplication::removeTranslator(table);
    delete table;
  }
  // Installed last, it is asked first.
  const auto useTable = [application] {
    table = new TableTranslator(application);
    QCoreApplication::installTranslator(table);
  };
  if (language != 1) {
    useTable();
    return true;
  }

  auto* translator = new QTranslator(application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Newer Qt splits its translation by module; Debian 12 ships the whole of it as qt_sv.
  if (!translator->load(QStringLiteral("qtbase_sv"), folder) &&
      !translator->load(QStringLiteral("qt_sv"), folder)) {
    delete translator;
    useTable();
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  useTable();
  return true;
}
