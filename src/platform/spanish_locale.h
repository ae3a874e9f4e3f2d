#pragma once

#include <QString>
#include <QStringList>

namespace orvek::platform {

// The program's Spanish locale: the standard button captions of every message
// box, the collation order of texts and the letter-case pairs.
struct SpanishLocale {
  // OK, Yes, No, Abort, Retry, Ignore, Cancel, Help, in that order.
  static QStringList buttonCaptions();
  // The letters in their sorting order. Characters not listed keep their code
  // point: those below 'A' (blank, digits, signs) sort before the letters, the
  // others after them.
  static const QString& collationOrder();
  // Negative, zero or positive as a sorts before, with or after b.
  static int compare(const QString& a, const QString& b);
  // Upper and lower case with the accented pairs "ÄÁÅÆÇÉÍÑÓÖÚÜ,äáåæçéíñóöúü".
  static QString toUpper(const QString& s);
  static QString toLower(const QString& s);
};

}  // namespace orvek::platform
