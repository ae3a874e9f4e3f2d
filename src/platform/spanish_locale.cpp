#include "platform/spanish_locale.h"

#include <QHash>

namespace orvek::platform {

namespace {

const QString& upperPairs() {
  static const QString s = QString::fromUtf8("ÄÁÅÆÇÉÍÑÓÖÚÜ");
  return s;
}
const QString& lowerPairs() {
  static const QString s = QString::fromUtf8("äáåæçéíñóöúü");
  return s;
}

// The letters take the places from 'A' on in their listed order; blanks, digits
// and signs below 'A' keep their code and so come first; every other
// character follows the letters by its code.
int rank(QChar c) {
  constexpr int kFirstLetter = 'A';
  static const QHash<QChar, int> ranks = [] {
    QHash<QChar, int> r;
    const QString& order = SpanishLocale::collationOrder();
    for (int i = 0; i < order.size(); ++i) r.insert(order.at(i), kFirstLetter + i);
    return r;
  }();
  const auto it = ranks.constFind(c);
  if (it != ranks.constEnd()) return *it;
  return c.unicode() < kFirstLetter ? c.unicode() : 0x10000 + c.unicode();
}

}  // namespace

QStringList SpanishLocale::buttonCaptions() {
  return QString::fromUtf8("Aceptar,&Sí,&No,&Abortar,&Reintentar,&Ignorar,Cancelar,&Ayuda")
      .split(QLatin1Char(','));
}

const QString& SpanishLocale::collationOrder() {
  static const QString order = QString::fromUtf8(
      "AÁÄÅÆaàáâäåæBbCÇcçDdEÉeèéêëFfGgHhIÍiìíîïJjKkLlMmNnÑñOÓÖoòóôöPpQqRrSsßTtUÚÜuùúûüVvWwXxYyÿZz");
  return order;
}

int SpanishLocale::compare(const QString& a, const QString& b) {
  const int n = qMin(a.size(), b.size());
  for (int i = 0; i < n; ++i) {
    const int d = rank(a.at(i)) - rank(b.at(i));
    if (d != 0) return d;
  }
  return a.size() - b.size();
}

QString SpanishLocale::toUpper(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const int i = lowerPairs().indexOf(c);
    c = i >= 0 ? upperPairs().at(i) : (c.unicode() < 128 ? c.toUpper() : c);
  }
  return out;
}

QString SpanishLocale::toLower(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const int i = upperPairs().indexOf(c);
    c = i >= 0 ? lowerPairs().at(i) : (c.unicode() < 128 ? c.toLower() : c);
  }
  return out;
}

}  // namespace orvek::platform
