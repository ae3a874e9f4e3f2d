// Time to load a 2 MB RTF legal document into a displayable QTextDocument through the document
// loader (RTF reader), as a ratio to loading the same file as plain text (read, decode,
// QTextDocument::setPlainText), both measured in this run on a generated file.
// Also reports the quick search over the loaded document (case and accents ignored) as a ratio
// to a case-insensitive QString::indexOf scan of the document's plain text.
// Usage: bench_rtf_load [megabytes] [rounds]

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include "measures/document_loader.h"
#include "measures/text_search.h"

using namespace orvek::measures;

namespace {

// A law as word processors write it: header tables, styled headings, justified articles with
// Windows-1252 and Unicode escapes, fractions listed in tables.
QByteArray generateLaw(qsizetype bytes) {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2058{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red0\\green0\\blue0;}"
      "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}{\\info{\\title Ley}{\\author Orvek}}"
      "{\\*\\generator Riched20 10.0.19041;}\\viewkind4\\uc1\n";
  int article = 1;
  while (rtf.size() < bytes) {
    rtf +=
        "\\pard\\qc\\sb240\\sa120\\b\\f1\\fs24 CAP\\'cdTULO " + QByteArray::number(article) + "\\b0\\par\n";
    rtf +=
        "\\pard\\qj\\f0\\fs22{\\b Art\\'edculo " + QByteArray::number(article) +
        "o.-} Para los efectos de esta Ley se consideran bienes las m\\u225?quinas, aparatos y art\\'edculos "
        "que se se\\u241?alan a continuaci\\'f3n, conforme a la clasificaci\\'f3n arancelaria vigente en "
        "los Estados Unidos Mexicanos.\\line {\\i Fracci\\'f3n reformada DOF 12-11-2021}\\par\n";
    rtf +=
        "\\pard\\li720\\qj I.\\tab La enajenaci\\'f3n o, en su caso, la importaci\\'f3n definitiva de "
        "{\\ul bebidas con contenido alcoh\\'f3lico} y cerveza, conforme a la tasa del 26.5%.\\par\n";
    for (int row = 0; row < 3; ++row) {
      rtf += "\\trowd\\trgaph108\\cellx2000\\cellx7000\\cellx9000\\pard\\intbl 2203.00." +
             QByteArray::number(row + 1) +
             "\\cell\\pard\\intbl Cerveza de malta \\'93clara\\'94\\cell"
             "\\pard\\intbl Ex.\\cell\\row\n";
    }
    ++article;
  }
  rtf += "\\pard\\par}";
  return rtf;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const double megabytes = argc > 1 ? std::max(0.1, atof(argv[1])) : 2.0;
  const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/ley.rtf");
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(generateLaw(static_cast<qsizetype>(megabytes * 1024 * 1024))) < 0) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const qint64 size = QFileInfo(path).size();

  std::vector<double> plain, rtf, scan, search;
  int blocks = 0;
  size_t found = 0;
  for (int r = 0; r < rounds; ++r) {
    QElapsedTimer t;
    t.start();
    {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) return 1;
      QTextDocument doc;
      doc.setUndoRedoEnabled(false);
      doc.setPlainText(decodeTextFile(f.readAll()));
    }
    plain.push_back(t.nsecsElapsed() / 1e9);

    t.restart();
    {
      auto loaded = DocumentLoader().load(path);
      if (!loaded) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded.error().text()));
        return 1;
      }
      blocks = (*loaded)->blockCount();
      rtf.push_back(t.nsecsElapsed() / 1e9);

      t.restart();
      const QString all = (*loaded)->toPlainText();
      size_t n = 0;
      for (qsizetype at = 0; (at = all.indexOf(QStringLiteral("MAQUINAS"), at, Qt::CaseInsensitive)) >= 0;
           ++at)
        ++n;
      scan.push_back(t.nsecsElapsed() / 1e9);
      (void)n;

      t.restart();
      found = findInDocument(**loaded, QStringLiteral("MAQUINAS")).size();
      search.push_back(t.nsecsElapsed() / 1e9);
    }
  }
  const double p = median(plain);
  const double q = median(rtf);
  std::printf("file: %.2f MB RTF, %d paragraphs and cells shown, %d rounds (median)\n", size / 1048576.0,
              blocks, rounds);
  std::printf("plain text baseline: %8.1f ms\n", p * 1000);
  std::printf("RTF document load:   %8.1f ms\n", q * 1000);
  std::printf("ratio RTF / plain:   %8.2f\n", q / p);
  std::printf("quick search (%zu matches): %8.1f ms, ratio to a case-only scan: %.2f\n", found,
              median(search) * 1000, median(search) / median(scan));
  return 0;
}
