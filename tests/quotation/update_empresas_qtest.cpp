/*
 * Drives the company and part-number windows by setting fields and clicking buttons, then reads
 * the result back from the tables with plain SQL. Each test starts on a database that init() has
 * just built for the current backend. The windows get their message boxes, questions and file
 * dialog from context(), whose lambdas record into messages_ or answer from answer_ and chosen_,
 * while complaints of the data layer go to reporter_. Test and window share the table buffers of
 * data_, so what a test leaves in the sEmpresas buffer decides which company a change form opens.
 */
#include <memory>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "platform/ui/picture_box.h"
#include "quotation/company_store.h"
#include "quotation/quotation_fixture.h"
#include "quotation/ui/update_empresas.h"
#include "quotation/ui/update_num_parte_x_empresa.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

// The company form, its part-number form and the CSV import of part numbers,
// on SQLite and PostgreSQL, offscreen.
class UpdateEmpresasTest : public QObject {
  Q_OBJECT

 private slots:
  // These are global rows: Qt Test runs each test once per row, and init() picks the row up with
  // QFETCH_GLOBAL.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    QString error = fixture::build(database_->db());
    data_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    reporter_ = std::make_unique<data::ScopedRecordingReporter>();
    // The first failure sticks in error and the later steps are skipped, so the single check at
    // the end of the setup reports the original cause.
    for (const char* t : {"sNumPartesXEmpresa", "sImagenes", "gPaises"})
      if (error.isEmpty()) error = tariff::fixture::createTable(*data_, t);
    // Part "P-1" has a picture of ACME, one of BETA and one without company;
    // "P-2" only one of BETA.
    const struct {
      // Goes into the key, the description and the path alike: picture 2 becomes "Foto 2" with
      // "/img/2.jpg".
      int n;
      const char* empresa;
      const char* parte;
      // The three pictures of P-1 carry different tariff lines, so the line shown in a form tells
      // which picture was taken.
      const char* fraccion;
    } pictures[] = {{1, "BETA", "P-1", "01013001"},
                    {2, "ACME", "P-1", "01012101"},
                    {3, "", "P-1", "01012999"},
                    {4, "BETA", "P-2", "01013001"}};
    for (const auto& p : pictures)
      if (error.isEmpty())
        error = fixture::insert(database_->db(), "sImagenes",
                                {{"CONSECUTIVO", p.n},
                                 {"EMPRESA", QString(p.empresa)},
                                 {"NUMPARTE", QString(p.parte)},
                                 {"FRACCION", QString(p.fraccion)},
                                 {"PAIS", QStringLiteral("USA")},
                                 {"DESCRIPCION", QStringLiteral("Foto %1").arg(p.n)},
                                 {"RUTA", QStringLiteral("/img/%1.jpg").arg(p.n)}});
    if (error.isEmpty())
      error = fixture::insert(database_->db(), "gPaises",
                              {{"CLAVEM3", QString("USA")}, {"DESC_E", QString("EU")}});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // One test object serves all tests, so messages from the previous one would still be here.
    // answer_ and chosen_ are not reset.
    messages_.clear();
  }

  void cleanup() {
    // data_ works on the connection of database_, so it has to go before the database does.
    data_.reset();
    reporter_.reset();
    database_.reset();
  }

  void newCompaniesAreNumberedFromZero() {
    // The fixture's own defaults row has id 1 and would shift the numbering. With the table empty
    // the first company gets 0 and the second 1; the rate 16 is the one saveNew() selects.
    exec(QStringLiteral("delete from %1").arg(table("sConfiguracionCotizador")));
    QVERIFY(saveNew("NUEVA", "Nueva SA"));
    QVERIFY(saveNew("OTRA", "Otra SA"));
    QCOMPARE(rows("select id, tasaiva from %1 order by id", "sConfiguracionCotizador"),
             QStringList({"0|16", "1|16"}));
    QVERIFY(messages_.isEmpty());
  }

  void aKeyWithDefaultsIsRefusedAndNothingStored() {
    // A defaults row left without its company blocks the key.
    exec(QStringLiteral("insert into %1 (id, clave_empresa) values (5, 'HUERFANA')")
             .arg(table("sConfiguracionCotizador")));
    // Empties the shared company buffer so that the insert form does not start from an earlier
    // record.
    data_->table("sEmpresas").clear();
    UpdateEmpresas form(context(), forms::RequestInsert);
    fill(form, "HUERFANA", "Huerfana SA");
    form.acceptButton()->click();
    QCOMPARE(messages_, QStringList{"Sistema|No se puede agregar esta empresa, por que ya existe!."});
    QCOMPARE(form.response(), int(forms::ResponseCancelled));
    QCOMPARE(rows("select count(*) from %1", "sEmpresas"), QStringList{"2"});
    // The two rows are the fixture's one and the orphan inserted above, so the refused company
    // added none.
    QCOMPARE(rows("select count(*) from %1", "sConfiguracionCotizador"), QStringList{"2"});
  }

  void aRefusedCompanyLeavesNoDefaults() {
    // The name is a unique key: the company row is refused by the table layer.
    QVERIFY(!saveNew("NUEVA", "Acme SA"));
    // The form writes to two tables, so a company refused in sEmpresas must not leave a defaults
    // row behind, which would then block the key as in the previous test.
    QCOMPARE(rows("select count(*) from %1 where clave_empresa='NUEVA'", "sConfiguracionCotizador"),
             QStringList{"0"});
    // The data layer's complaint is looked for in the reporter; messages_ holds just what went
    // through showMessage.
    QVERIFY(!reporter_->reporter().messages().isEmpty());
  }

  void aRefusedDefaultsRowLeavesNoCompany() {
    // Two defaults rows may not share a currency here: the new one is refused.
    exec(QStringLiteral("create unique index scot_moneda_test on %1 (moneda)")
             .arg(table("sConfiguracionCotizador")));
    // This passes the new index because the fixture has a single defaults row; a second one would
    // already collide here. The new company's row then meets the same currency and is refused.
    exec(QStringLiteral("update %1 set moneda='Pesos'").arg(table("sConfiguracionCotizador")));
    QVERIFY(!saveNew("NUEVA", "Nueva SA"));
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith(
                 QString::fromUtf8("Sistema|No se puede agregar la configuración de la empresa. Error: ")),
             qPrintable(messages_[0]));
    // The counterpart of the test above: when the defaults row fails, the company row must be gone
    // too.
    QCOMPARE(rows("select count(*) from %1 where clave_empresa='NUEVA'", "sEmpresas"), QStringList{"0"});
  }

  void aChangeKeepsTheDefaultsAndTheIvaList() {
    // Only the key is put into the buffer; the name, currency and rates checked below are read by
    // the form itself.
    prime("ACME");
    UpdateEmpresas form(context(), forms::RequestChange);
    QCOMPARE(form.windowTitle(), QString("Editar Empresa"));
    QCOMPARE(form.entry("NOMBRE")->text(), QString("Acme SA"));
    QCOMPARE(form.moneda()->currentText(), QString("Euros"));
    QCOMPARE(form.tipoCambio()->text(), QString("17.1234"));
    QCOMPARE(form.tasaIva()->count(), 5);  // the IVA rate table is missing
    QCOMPARE(form.tasaIva()->currentData().toInt(), 16);
    form.entry("CIUDAD")->setText("Monterrey");
    // findData() searches the stored rate, not the text. It returns -1 for a rate that is not
    // listed, and that would clear the selection.
    form.tasaIva()->setCurrentIndex(form.tasaIva()->findData(0));
    form.acceptButton()->click();
    QCOMPARE(form.response(), int(forms::ResponseCompleted));
    QCOMPARE(rows("select ciudad from %1 where clave_empresa='ACME'", "sEmpresas"), QStringList{"Monterrey"});
    // The id and HONORARIOS keep their stored values while the rate goes from 16 to 0, so the row
    // was updated and not replaced by a new one.
    QCOMPARE(rows("select id, tasaiva, honorarios from %1", "sConfiguracionCotizador"),
             QStringList{"1|0|MEDIO"});
  }

  void aBlankKeyOrNameSavesNothing() {
    data_->table("sEmpresas").clear();
    UpdateEmpresas form(context(), forms::RequestInsert);
    fill(form, "", "Sin clave");
    form.acceptButton()->click();
    form.newPartButton()->click();
    // Comparing the whole list also proves that each button gave exactly one message: saving asks
    // for key and name, a new part for the key alone.
    QCOMPARE(messages_, QStringList({"Sistema|Favor de capturar clave y nombre de la empresa.",
                                     "Sistema|Favor de capturar la clave de la empresa."}));
    QCOMPARE(rows("select count(*) from %1", "sEmpresas"), QStringList{"2"});
  }

  void importTakesQuotedFieldsWholeAndGoesOnAfterARefusal() {
    // The first line has a comma inside two quoted fields and a surplus fourth field, the second a
    // line number of three digits, the third is blank. The expected rows show that quoted commas
    // stay in the field, the surplus is dropped and "123" is taken as it stands.
    const QString file = writeFile("partes.csv",
                                   "\"P,002\",01012101,\"Desc, con coma\",extra\r\n"
                                   "P-003,123,Tornillo\r\n"
                                   "\r\n"
                                   "P-004,01012999,Tuerca\r\n");
    prime("BETA");
    UpdateEmpresas form(context(), forms::RequestChange);
    const PartImportOutcome first = runImport(form, file);
    QCOMPARE(first.added, 3);
    // The blank line is left out of the total as well, hence 3/3 for a file of four lines.
    QCOMPARE(form.progressText(), QString("3/3"));
    QCOMPARE(rows("select numparte, fraccion, descripcion from %1 where empresa='BETA' order by numparte",
                  "sNumPartesXEmpresa"),
             QStringList({"P,002|01012101|Desc, con coma", "P-003|123|Tornillo", "P-004|01012999|Tuerca"}));
    QCOMPARE(form.parts()->rowCount(), 3);
    QVERIFY(messages_.isEmpty());

    // A second run adds nothing and reports each line; new lines among known ones are added.
    const PartImportOutcome second = runImport(form, file);
    // Each part number is already stored for BETA, so the three inserts are refused one by one and
    // the run still reaches the end of the file.
    QCOMPARE(second.added, 0);
    QCOMPARE(messages_.size(), 3);
    // A box without title: the part number and the data layer's message with the driver's words.
    const QString lead =
        QString::fromUtf8("|P,002 Un error fue experimentado durante la creación del registro. Error: ");
    // The driver's words differ between backends, so only the lead is compared, plus the fact that
    // more than two characters follow it.
    QVERIFY2(messages_[0].startsWith(lead) && messages_[0].size() > lead.size() + 2,
             qPrintable(messages_[0]));
    messages_.clear();
    const QString mixed = writeFile("mezcla.csv", "P-003,1,x\r\nP-005,2,y\r\nP-006,3,z\r\n");
    // P-003 is refused on the first line, yet P-005 and P-006 after it are added, which brings the
    // list from 3 to 5 rows.
    QCOMPARE(runImport(form, mixed).added, 2);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(form.parts()->rowCount(), 5);
  }

  void importReadsUtf16AndRefusesABadLineAlone() {
    // The null is joined in as a QChar because fromUtf8() on a plain literal would stop at it and
    // lose the rest of the text.
    const QByteArray utf16 = QStringEncoder(QStringEncoder::Utf16LE)
                                 .encode(QString::fromUtf8("P-1,01012101,Piña\r\nP-2") + QChar(0) +
                                         QString::fromUtf8(",01012999,Tuerca\r\nP-3,01013001,Tornillo\r\n"));
    prime("BETA");
    UpdateEmpresas form(context(), forms::RequestChange);
    // The encoder writes no byte order mark by default, so the two bytes that mark UTF-16 little
    // endian are put in front by hand.
    const PartImportOutcome outcome = runImport(form, writeFile("partes16.csv", "\xFF\xFE" + utf16));
    QCOMPARE(outcome.added, 2);
    // Progress counts lines dealt with, including the refused one, while added counts only the
    // stored ones: 3/3 against 2.
    QCOMPARE(form.progressText(), QString("3/3"));
    QCOMPARE(messages_, QStringList{QString::fromUtf8("|Carácter nulo en la línea 2")});
    QCOMPARE(rows("select numparte, descripcion from %1 where empresa='BETA' order by numparte",
                  "sNumPartesXEmpresa"),
             QStringList({QString::fromUtf8("P-1|Piña"), "P-3|Tornillo"}));
  }

  void importOfAnEmptyOrMissingFileAddsNothing() {
    prime("BETA");
    UpdateEmpresas form(context(), forms::RequestChange);
    // An empty file is a valid import of nothing and stays silent; a missing one adds nothing
    // either but is reported.
    QCOMPARE(runImport(form, writeFile("vacio.csv", "")).added, 0);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(runImport(form, dir_.filePath("no-existe.csv")).added, 0);
    QCOMPARE(messages_, QStringList{"Sistema|El archivo no existe, favor de verificar"});
    QCOMPARE(rows("select count(*) from %1", "sNumPartesXEmpresa"), QStringList{"0"});
  }

  void aTypedPartNumberTakesThePictureOfTheCompanyOrOfNone() {
    struct Case {
      const char* empresa;
      const char* parte;
      // ACME has its own picture of P-1. GAMA has none and falls back to the one without company,
      // not to BETA's. P-2 has only a picture of BETA, which ACME may not use.
      const char* fraccion;  // empty: not found
    } cases[] = {{"ACME", "P-1", "01012101"}, {"GAMA", "P-1", "01012999"}, {"ACME", "P-2", ""}};
    for (const Case& c : cases) {
      messages_.clear();
      UpdateNumParteXEmpresa form(partContext(), forms::RequestInsert, nullptr);
      form.empresa()->setText(c.empresa);
      form.numParte()->setText(c.parte);
      // Called directly in place of leaving the field, so the lookup runs without any focus
      // handling.
      form.partAccepted();
      QCOMPARE(form.fraccion()->text(), QString(c.fraccion));
      if (*c.fraccion) {
        QVERIFY(messages_.isEmpty());
        QCOMPARE(form.pais()->text(), QString("USA"));
        QVERIFY(form.descripcion()->toPlainText().startsWith("Foto "));
        QVERIFY(form.foto()->text().startsWith("/img/"));
      } else {
        QCOMPARE(messages_,
                 QStringList{QString::fromUtf8("Sistema|No existe el número de parte, favor de "
                                               "capturarla\nen el módulo de imagenes arancelarias.")});
        // The typed number stays in the field after a failed lookup, so the user can correct it.
        QCOMPARE(form.numParte()->text(), QString(c.parte));
      }
    }
  }

  void aChangeReadsNoPictureAndADuplicateIsRefused() {
    data::Table& parts = data_->table("sNumPartesXEmpresa");
    parts.open();
    parts.clear();
    for (const char* p : {"P-1", "P-9"}) {
      parts.setValue("EMPRESA", "ACME");
      parts.setValue("NUMPARTE", p);
      parts.setValue("FRACCION", "01013001");
      QVERIFY(parts.add());
    }
    parts.setValue("NUMPARTE", "P-9");
    // Loads P-9 through its key on company and part, so the form edits that row. P-1 also exists
    // for ACME, which makes the rename below a duplicate.
    QVERIFY(parts.tryFetch("SNU:PKEMPRESANUMPARTE"));
    UpdateNumParteXEmpresa form(partContext(), forms::RequestChange, nullptr);
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Editar Número de Parte"));
    form.numParte()->setText("P-1");
    form.partAccepted();
    QCOMPARE(form.fraccion()->text(), QString("01013001"));
    form.acceptButton()->click();
    QCOMPARE(form.response(), int(forms::ResponseCancelled));
    QVERIFY(!reporter_->reporter().messages().isEmpty());
    parts.close();
  }

  void thePartFormLooksLinesAndCountriesUp() {
    QuotationWindowContext withPicker = context();
    QStringList primed;  // what the tariff-line picker found in the buffer
    QString choice;      // what it chooses; empty: it is left
    // Stands in for the picker window and follows its contract: the search value arrives in the
    // FRACCION buffer, the choice goes back through the same buffer, and the return value says
    // whether something was chosen.
    withPicker.pickTariffLine = [this, &primed, &choice](QWidget*) {
      data::Table& lines = data_->table("sFracciones");
      primed << lines.clipped("FRACCION");
      if (choice.isEmpty()) return int(forms::ResponseCancelled);
      lines.setValue("FRACCION", choice);
      return int(forms::ResponseCompleted);
    };
    UpdateNumParteXEmpresa form(withPicker, forms::RequestInsert, nullptr);
    // In turn: a known line, a blank one that is accepted unasked, an unknown one replaced by the
    // choice, and an unknown one whose picker is left, which is refused and stays as typed.
    const struct {
      const char* typed;
      const char* choice;
      bool accepted;
      const char* shown;
      const char* primed;  // null: no picker
    } cases[] = {{"01012101", "", true, "01012101", nullptr},
                 {"", "", true, "", nullptr},
                 {"9999  ", "01013001", true, "01013001", "9999"},
                 {"99999999", "", false, "99999999", "99999999"}};
    for (const auto& c : cases) {
      primed.clear();
      choice = c.choice;
      form.fraccion()->setText(c.typed);
      QCOMPARE(form.lineAccepted(), c.accepted);
      QCOMPARE(form.fraccion()->text(), QString(c.shown));
      // The list gets one entry per opening, so this checks how often the picker came up as well
      // as what it was given.
      QCOMPARE(primed, c.primed ? QStringList{c.primed} : QStringList{});
    }
    // "..." opens the picker on the typed line at once.
    primed.clear();
    choice = "01012999";
    form.fraccion()->setText("0101");
    form.lineLookup();
    QCOMPARE(form.fraccion()->text(), QString("01012999"));
    QCOMPARE(primed, QStringList{"0101"});

    // Without a tariff-line picker an unknown line is refused as typed.
    UpdateNumParteXEmpresa bare(context(), forms::RequestInsert, nullptr);
    bare.fraccion()->setText("99999999");
    QVERIFY(!bare.lineAccepted());
    QCOMPARE(bare.fraccion()->text(), QString("99999999"));

    // A known country needs no picker; an unknown one opens BrowseGPaises,
    // and leaving it refuses the country.
    form.pais()->setText("USA");
    QVERIFY(form.countryAccepted());
    form.pais()->setText("XX");
    // countryAccepted() does not return while the modal window is open. The timer must be set
    // before the call, so that it fires inside that window's event loop and closes it; set
    // afterwards it would never get its turn.
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QVERIFY(!form.countryAccepted());
    QCOMPARE(form.pais()->text(), QString("XX"));
  }

  void aNewPartOnANewCompanySavesTheCompanyFirst() {
    data_->table("sEmpresas").clear();
    UpdateEmpresas form(context(), forms::RequestInsert);
    fill(form, "GAMA", "Gama SA");
    // Answering no to the question must leave the new company unsaved and the part form unopened.
    answer_ = false;
    form.newPartButton()->click();
    QCOMPARE(rows("select count(*) from %1 where clave_empresa='GAMA'", "sEmpresas"), QStringList{"0"});
    answer_ = true;
    // The part form opens once the company is saved; it is left at once.
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    form.newPartButton()->click();
    QCOMPARE(rows("select count(*) from %1 where clave_empresa='GAMA'", "sConfiguracionCotizador"),
             QStringList{"1"});
    // After the save the open form works on a stored company. Had it remained an insert, accepting
    // it later would try to add the same key again.
    QCOMPARE(form.request(), int(forms::RequestChange));
    QCOMPARE(form.windowTitle(), QString("Editar Empresa"));
  }

 private:
  QuotationWindowContext context() {
    QuotationWindowContext c;
    c.data = data_;
    // Title and text are joined with "|", so a box without title is recorded with a leading "|".
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    c.askQuestion = [this](QWidget*, const QString&, const QString&) { return answer_; };
    c.chooseFile = [this](QWidget*, const QString&, const QString&, const QString&) { return chosen_; };
    return c;
  }

  QuotationWindowContext partContext() { return context(); }

  void fill(UpdateEmpresas& form, const char* key, const char* name) {
    form.entry("CLAVE_EMPRESA")->setText(key);
    form.entry("NOMBRE")->setText(name);
  }

  // True only when the form answers completed. A refusal leaves its reason in messages_ or in the
  // reporter, depending on which layer refused.
  bool saveNew(const char* key, const char* name) {
    data_->table("sEmpresas").clear();
    UpdateEmpresas form(context(), forms::RequestInsert);
    fill(form, key, name);
    form.tasaIva()->setCurrentIndex(form.tasaIva()->findData(16));
    form.acceptButton()->click();
    return form.response() == forms::ResponseCompleted;
  }

  void prime(const char* key) {
    data::Table& companies = data_->table("sEmpresas");
    companies.clear();
    companies.setValue("CLAVE_EMPRESA", key);
  }

  // The spy is connected before the click, because the signal may come before importing() is
  // asked. The wait is entered only for a run still going, so a refused file does not cost the 20
  // seconds. Without a signal a default outcome is returned.
  PartImportOutcome runImport(UpdateEmpresas& form, const QString& path) {
    chosen_ = path;
    QSignalSpy done(&form, &UpdateEmpresas::imported);
    form.importButton()->click();
    if (form.importing()) done.wait(20000);
    return done.isEmpty() ? PartImportOutcome{} : done.takeFirst().at(0).value<PartImportOutcome>();
  }

  // dir_ outlives the single test, so the same name comes up again for the next backend; Truncate
  // then replaces the old content.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
  }

  QString table(const char* label) { return data_->sqlTableName(QString::fromLatin1(label)); }

  void exec(const QString& statement) {
    QSqlQuery q(database_->db());
    // QVERIFY2 marks the test as failed but returns from exec() only; the calling test goes on.
    QVERIFY2(q.exec(statement), qPrintable(statement));
  }

  // Returns one string per row, its columns joined with "|". The pattern's %1 takes the real table
  // name of the label.
  QStringList rows(const char* pattern, const char* label) {
    QSqlQuery q(database_->db());
    const QString text = QString::fromLatin1(pattern).arg(table(label));
    // A failed statement comes back as a row of its own, so the caller's comparison fails and
    // prints the SQL.
    if (!q.exec(text)) return {QStringLiteral("failed: ") + text};
    QStringList out;
    while (q.next()) {
      QStringList row;
      // Trimming removes blank padding of text columns, so one expected value fits both backends.
      for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString().trimmed();
      out << row.join(QLatin1Char('|'));
    }
    return out;
  }

  // Declared before data_, so that the database is destroyed after the context that uses it.
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> data_;
  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  QTemporaryDir dir_;
  QStringList messages_;
  QString chosen_;
  // A test that sets this to false must set it back, since init() leaves it alone.
  bool answer_ = true;
};

QTEST_MAIN(UpdateEmpresasTest)
#include "update_empresas_qtest.moc"
