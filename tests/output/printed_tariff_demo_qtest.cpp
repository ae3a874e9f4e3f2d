// The printed tariff on the demo database that the update tools build from the
// public tariff data (sections, chapters, headings, subheadings and 8-digit
// lines), on SQLite and on the test PostgreSQL server: the counts of each
// choice, the report's pages, the whole export and the window's export on its
// worker, and a cancel during the whole report.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_file.h"
#include "kits/report/configuration_rows.h"
#include "kits/report/ui/progress_window.h"
#include "output/rep_tarifa_arancelaria.h"
#include "output/report_fixtures.h"
#include "output/tarifa_export.h"
#include "output/ui/vent_print_tarifa.h"
#include "platform/clip.h"
#include "support/demo_database.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"

using namespace orvek;
using namespace orvek::output;
using orvek::test::Backend;

Q_DECLARE_METATYPE(orvek::output::TarifaExportOutcome)

namespace {

class QuietDisplay : public report::ProgressDisplay {
 public:
  void progressChanged(const report::ProgressState&) override {}
  void processPendingInput() override {}
};

}  // namespace

class PrintedTariffDemoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    qRegisterMetaType<TarifaExportOutcome>();
    demos_ = std::make_unique<orvek::test::DemoDatabases>(QStringLiteral("printed_tariff_demo"));
    const QString error = demos_->build();
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  void cleanupTestCase() { demos_.reset(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    if (!demos_->available(backend)) QSKIP(qPrintable(demos_->unavailableReason(backend)));
    context_ = std::make_shared<data::DataContext>(data::orvekDictionary(), demos_->db(backend));
    messages_.clear();
  }

  void cleanup() { context_.reset(); }

  void countsOfEachChoice() {
    QCOMPARE(count({TarifaChoice::Completa, {}, {}, 0, 0}), 19459LL);
    QCOMPARE(count({TarifaChoice::PorCapitulo, {}, {}, 1, 2}), 301LL);
    QCOMPARE(
        count({TarifaChoice::PorFraccion, "01012101", "01019099", 0, 0}),
        number("SELECT COUNT(*) FROM sfracciones WHERE fraccion >= '01012101' AND fraccion <= '01019099'"));
    QCOMPARE(count({TarifaChoice::PorFraccion, "02011001", "01012101", 0, 0}), 0LL);

    data::SqlFile& sql = context_->sqlFile();
    const auto chapters = tarifaReportStatement(data::SqlForms::forContext(*context_),
                                                {TarifaChoice::PorCapitulo, {}, {}, 1, 2});
    QVERIFY(sql.exec(chapters.text, chapters.binds));
    QVERIFY(sql.tryNext());
    QCOMPARE(platform::clipped(sql.column(1)), QStringLiteral("01"));  // the chapter row first
  }

  void theWholeTariffPrintsEveryRowInOrderUnderItsHeader() {
    RepTarifaArancelaria report(*context_, {TarifaChoice::Completa, {}, {}, 0, 0}, QDate(2026, 12, 17));
    report::ConfigurationRows rows(*context_);
    output::test::ScriptedDialogs dialogs;
    QuietDisplay display;
    report::ReportRun run(report, rows, report::ReportRequest::preview(), dialogs, display);
    run.start();
    run.windowOpened();
    while (run.running()) run.timer();
    run.finish();
    QVERIFY(dialogs.notices.empty());
    QVERIFY(dialogs.previewedPages.size() > 300);

    const QStringList titles = {"FRACCION", "DESCRIPCION", "UM", "IMPO", "EXPO", "DOF"};
    for (size_t page = 0; page < dialogs.previewedPages.size(); ++page) {
      const QStringList& texts = dialogs.previewedPages[page];
      QVERIFY2(texts.contains(QStringLiteral("Tarifa Arancelaria Mexicana")),
               qPrintable(QString::number(page)));
      QVERIFY(texts.contains(QStringLiteral("Jueves, 17 de Diciembre de 2026")));
      QVERIFY(texts.contains(QStringLiteral("Miércoles, 31 de Diciembre de 2014")));
      for (const QString& title : titles) QVERIFY(texts.contains(title));
      QCOMPARE(texts.mid(texts.size() - 2),
               (QStringList{QStringLiteral("Página"), QString::number(page + 1)}));
    }
    // Every row's dotted code, in FRACCION order: the 22 sections (Roman numerals) last.
    QStringList expected;
    QSqlQuery q(context_->database());
    QVERIFY(q.exec(QStringLiteral("SELECT fraccionpunto FROM %1 ORDER BY fraccion")
                       .arg(context_->sqlTableName(QStringLiteral("sFracciones")))));
    while (q.next()) {
      const QString code = q.value(0).toString().trimmed();
      if (!code.isEmpty()) expected << code;
    }
    QCOMPARE(expected.size(), 19459);
    QCOMPARE(expected.last(), QStringLiteral("XXII"));
    qsizetype found = 0;
    for (const QStringList& texts : dialogs.previewedPages)
      for (const QString& text : texts)
        if (found < expected.size() && text == expected[found]) ++found;
    QCOMPARE(found, expected.size());
  }

  void theWholeExportHoldsTheLinesOnly() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tarifa.xlsx"));
    const auto outcome = writeTarifaWorkbook(*context_, {TarifaChoice::Completa, {}, {}, 0, 0}, file);
    QCOMPARE(outcome.message(), QStringLiteral("Documento realizado existosamente. "));
    const auto sheet = orvek::test::readXlsx(file);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(static_cast<int>(sheet.rows.size()), 12681);
    QCOMPARE(sheet.rows[0], (QStringList{"Fracción", "SUB", "Descripcion", "UM", "IMPO", "EXPO", "DOF"}));
    QSqlQuery q(context_->database());
    QVERIFY(
        q.exec(QStringLiteral("SELECT fraccionpunto, descripcion, umabreviacion, advimpotxt, advexpotxt, dof "
                              "FROM %1 WHERE nivel = 5 ORDER BY fraccion")
                   .arg(context_->sqlTableName(QStringLiteral("sFracciones")))));
    QVERIFY(q.next());
    QStringList first{platform::clipped(q.value(0).toString()), QString()};
    for (int c = 1; c < 6; ++c) first << platform::clipped(q.value(c).toString());
    while (!first.isEmpty() && first.last().isEmpty()) first.removeLast();
    QCOMPARE(sheet.rows[1], first);
    QCOMPARE(sheet.formulas, 0);
  }

  void theWindowExportsOnItsWorkerAndKeepsTheName() {
    QTemporaryDir folder;
    QStringList proposed;
    PrintTarifaContext c = windowContext();
    c.chooseWorkbook = [&](QWidget*, const QString& last) {
      proposed << last;
      return last.isEmpty() ? folder.filePath(QStringLiteral("tarifa.xls")) : last;
    };
    VentPrintTarifa window(c);
    window.show();
    QTest::mouseClick(window.choiceButton(TarifaChoice::Completa), Qt::LeftButton);
    QSignalSpy ended(&window, &VentPrintTarifa::exportFinished);
    for (int round = 0; round < 2; ++round) {
      QTest::mouseClick(window.excelButton(), Qt::LeftButton);
      QVERIFY(window.exportProgress());
      QVERIFY(ended.wait(120000));
    }
    QCOMPARE(proposed, (QStringList{QString(), folder.filePath(QStringLiteral("tarifa.xlsx"))}));
    QCOMPARE(window.lastWorkbook(), folder.filePath(QStringLiteral("tarifa.xlsx")));
    QCOMPARE(messages_, (QStringList{"ORVEK |Documento realizado existosamente. ",
                                     "ORVEK |Documento realizado existosamente. "}));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tarifa.xlsx"});
    QCOMPARE(
        static_cast<int>(orvek::test::readXlsx(folder.filePath(QStringLiteral("tarifa.xlsx"))).rows.size()),
        12681);

    // Cancel in the progress window: no file, no message.
    messages_.clear();
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("tarifa.xlsx"))));
    QTest::mouseClick(window.excelButton(), Qt::LeftButton);
    QPushButton* cancel = window.exportProgress()->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.last().at(0).value<TarifaExportOutcome>().end, TarifaExportOutcome::End::Cancelled);
    QVERIFY(messages_.isEmpty());
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  void cancelDuringTheWholeReportOffersWhatWasBuilt() {
    output::test::ScriptedDialogs dialogs;
    dialogs.answers = {report::Answer{0, false},
                       report::Answer{0, false}};  // Yes, cancel; Yes, preview what was built
    PrintTarifaContext c = windowContext();
    c.reportDialogs = &dialogs;
    auto* window = new VentPrintTarifa(c);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VentPrintTarifa> alive(window);
    window->show();
    QTest::mouseClick(window->choiceButton(TarifaChoice::Completa), Qt::LeftButton);
    // Cancel once rows are printing (the body's steps show "% Completo").
    QTimer watcher;
    bool pressed = false;
    connect(&watcher, &QTimer::timeout, [&] {
      auto* progress = qobject_cast<report::ProgressWindow*>(QApplication::activeModalWidget());
      if (pressed || !progress || !progress->percentLabel()->text().endsWith(QStringLiteral("% Completo")))
        return;
      pressed = true;
      QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    });
    watcher.start(0);
    QTest::mouseClick(window->printButton(), Qt::LeftButton);
    watcher.stop();
    QVERIFY(pressed);
    QCOMPARE(dialogs.questions.size(), size_t(2));
    QCOMPARE(dialogs.questions[0].text, QStringLiteral("Are you sure you want to CANCEL this Report?"));
    QVERIFY(dialogs.questions[1].text.startsWith(QStringLiteral("Report Cancellation Requested!")));
    QVERIFY(dialogs.previewed());
    QVERIFY(dialogs.previewedPages.size() < 400);
    QTRY_VERIFY(!alive);  // "Print" closes the window after the report
  }

 private:
  long long count(const TarifaRange& range) {
    data::SqlFile& sql = context_->sqlFile();
    if (!sql.isOpen()) sql.open();
    const auto s = tarifaCountStatement(data::SqlForms::forContext(*context_), range);
    if (!sql.exec(s.text, s.binds) || !sql.tryNext()) return -1;
    return sql.column(1).trimmed().toLongLong();
  }
  long long number(const QString& statement) {
    QSqlQuery q(context_->database());
    if (!q.exec(statement) || !q.next()) return -1;
    return q.value(0).toLongLong();
  }
  PrintTarifaContext windowContext() {
    PrintTarifaContext c;
    c.data = context_;
    c.showMessage = [this](QWidget*, const QString& title, const QString& text, bool) {
      messages_ << title + QLatin1Char('|') + text;
    };
    return c;
  }

  std::unique_ptr<orvek::test::DemoDatabases> demos_;
  std::shared_ptr<data::DataContext> context_;
  QStringList messages_;
};

QTEST_MAIN(PrintedTariffDemoTest)
#include "printed_tariff_demo_qtest.moc"
