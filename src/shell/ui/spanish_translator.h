#pragma once

#include <QTranslator>

namespace orvek::shell {

// Gives every message box and button box of the program the Spanish captions
// of the standard buttons. Install once on the application (GUI thread).
class SpanishTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
};

// Installs the Spanish (Mexico) locale for the application, Qt's own Spanish
// texts for its dialogs (file, printer and colour dialogs; the Debian package
// qt6-translations-l10n, looked for in Qt's translations folder) and, over them,
// the program's translator. Once per process; later calls do nothing.
void installSpanishLocale();

}  // namespace orvek::shell
