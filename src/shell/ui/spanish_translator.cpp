#include "shell/ui/spanish_translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "platform/spanish_locale.h"

namespace orvek::shell {

QString SpanishTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
  if (qstrcmp(context, "QPlatformTheme") != 0 || !sourceText) return {};
  static const char* sources[] = {"OK", "&Yes", "&No", "Abort", "Retry", "Ignore", "Cancel", "Help"};
  const QStringList captions = platform::SpanishLocale::buttonCaptions();
  for (int i = 0; i < 8; ++i)
    if (qstrcmp(sourceText, sources[i]) == 0) return captions.at(i);
  return {};
}

void installSpanishLocale() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const QLocale spanish(QLocale::Spanish, QLocale::Mexico);
  QLocale::setDefault(spanish);
  // Qt's own dialogs; without the translation files they stay in English.
  static QTranslator qtTexts;
  if (qtTexts.load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts);
  // Installed last, so asked first: the program's captions of the standard buttons.
  static SpanishTranslator translator;
  QCoreApplication::installTranslator(&translator);
}

}  // namespace orvek::shell
