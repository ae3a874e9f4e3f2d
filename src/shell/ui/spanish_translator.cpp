#include "shell/ui/spanish_translator.h"

#include <QCoreApplication>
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
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
  static SpanishTranslator translator;
  QCoreApplication::installTranslator(&translator);
}

}  // namespace orvek::shell
