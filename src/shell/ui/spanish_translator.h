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

// Installs the translator and the Spanish (Mexico) locale for the application.
void installSpanishLocale();

}  // namespace orvek::shell
