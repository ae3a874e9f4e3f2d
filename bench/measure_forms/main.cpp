// Opens and closes UpdateRegulaciones (the tariff browse opens it at every
// selection in its regulations list) on the shared fixture's regulation under
// "ACUERDO NOMS", whose agreement document is replaced by a generated 1 MB RTF,
// and times each opening and closing: the row read by its key, the document
// lookups of its four tabs, the window and the document shown. The baseline,
// measured in the same run, shows that RTF in a bare document panel. Prints the
// medians and their ratio per backend (SQLite always, PostgreSQL when
// configured). Usage: bench_measure_forms [rounds]
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/forms/window_codes.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/update_regulaciones.h"
#include "support/test_database.h"
#include "tariff/tariff_fixture.h"

using namespace orvek;
using namespace orvek::measures;

namespace {

constexpr int kRegulation = 21;  // "ACUERDO NOMS", its agreement in "Regulaciones/NOMS"
const QString kArea = QStringLiteral("Regulaciones");
const QString kAgreement = QStringLiteral("NOMS/Acuerdo NOMS.rtf");

// An agreement as word processors write it: headings, justified articles with
// accents in Windows-1252 and Unicode escapes, lists of tariff lines in tables.
QByteArray agreement(qsizetype bytes) {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}}\\viewkind4\\uc1\n";
  for (int article = 1; rtf.size() < bytes; ++article) {
    rtf += "\\pard\\qc\\b\\f1\\fs24 ART\\'cdCULO " + QByteArray::number(article) + "\\b0\\par\n";
    rtf +=
        "\\pard\\qj\\f0\\fs22 Las mercanc\\'edas cuyas fracciones arancelarias se listan a continuaci\\'f3n "
        "deber\\u225?n cumplir con la Norma Oficial Mexicana que se indica al momento de su introducci\\'f3n "
        "al territorio nacional.\\par\n";
    for (int row = 0; row < 4; ++row) {
      rtf += "\\trowd\\cellx2000\\cellx9000\\pard\\intbl 2203.00.0" + QByteArray::number(row + 1) +
             "\\cell\\pard\\intbl NOM-142-SSA1/SCFI-2014\\cell\\row\n";
    }
  }
  rtf += "\\pard\\par}";
  return rtf;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void runBackend(test::Backend backend, int rounds) {
  const char* name = backend == test::Backend::Sqlite ? "SQLite" : "PostgreSQL";
  test::TestDatabase database(backend);
  if (!database.available()) {
    std::printf("%s: skipped (%s)\n", name, qPrintable(database.unavailableReason()));
    return;
  }
  const QString built = tariff::fixture::buildAll(database.db());
  if (!built.isEmpty()) {
    std::printf("%s: fixture failed: %s\n", name, qPrintable(built));
    return;
  }
  data::DataContext context(data::orvekDictionary(), database.db());
  MeasureFormContext forms;
  forms.data = &context;

  std::vector<double> panelTimes, formTimes;
  int shownCharacters = 0;
  for (int r = 0; r < rounds; ++r) {
    QElapsedTimer timer;
    timer.start();
    {
      PanelDocumento panel;
      panel.resize(900, 600);
      panel.show();
      if (!panel.MostrarDocumento(kArea, kAgreement)) {
        std::printf("%s: the document is not shown\n", name);
        return;
      }
      QApplication::processEvents();
      panel.close();
    }
    panelTimes.push_back(timer.nsecsElapsed() / 1e6);

    timer.restart();
    {
      UpdateRegulaciones form(forms, UpdateRegulaciones::Kind::Regulacion, forms::RequestNone, kRegulation);
      form.show();
      QApplication::processEvents();
      shownCharacters = form.document()->view()->document()->characterCount();
      form.reject();
      QApplication::processEvents();
    }
    formTimes.push_back(timer.nsecsElapsed() / 1e6);
  }
  const double p = median(panelTimes);
  const double f = median(formTimes);
  std::printf(
      "%s: %d rounds, %d characters shown; median panel %.1f ms, regulation form %.1f ms, ratio %.2f\n", name,
      rounds, shownCharacters, p, f, p > 0 ? f / p : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  const QString program = dir.path() + QStringLiteral("/ORVEK");
  qputenv("ORVEK_PROGRAM_DIR", QFile::encodeName(program));
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  const QString copied = tariff::fixture::copyProgramFolder(program);
  QFile file(program + QStringLiteral("/Documentos/") + kArea + QLatin1Char('/') + kAgreement);
  if (!copied.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(agreement(1024 * 1024)) < 0) {
    std::fprintf(stderr, "cannot prepare the program folder: %s\n", qPrintable(copied));
    return 1;
  }
  file.close();
  runBackend(test::Backend::Sqlite, rounds);
  runBackend(test::Backend::Postgres, rounds);
  return 0;
}
