/*
 * Drives the document viewer windows on a shared database and a private copy of the program
 * folder, and checks titles, lists, shown text and the paths handed to the desktop. Each test
 * function runs once per backend: init() picks or builds that backend's database, copies the
 * folder and fills a fresh ViewerContext whose callbacks record instead of opening dialogs. A test
 * then builds a window from the context, waits with eventually() until busy() is false where data
 * is read in the background, acts on the widgets and compares the recorded lists. Those lists are
 * shared members, so they are emptied before every test.
 */
#include <functional>
#include <map>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/forms/window_codes.h"
#include "measures/ui/browse_capitulo_seccion.h"
#include "measures/ui/fixed_document_viewer.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/panel_documento_hooks.h"
#include "measures/ui/rtf_text_control.h"
#include "measures/ui/update_doc_prosec.h"
#include "measures/ui/vent_apendices2.h"
#include "measures/ui/vent_bitacora_publicaciones.h"
#include "measures/ui/vent_leyes.h"
#include "measures/ui/vent_mostrar_cap_sec_nota_exp.h"
#include "measures/ui/vent_mostrar_documentos_extras.h"
#include "measures/ui/vent_prosec.h"
#include "output/report_fixtures.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "tariff/tariff_fixture.h"

using namespace orvek;
using namespace orvek::measures;
using orvek::test::Backend;

using orvek::test::whenShown;

namespace {

// Trimmed because a document may begin or end with blank lines. An empty pane therefore compares
// equal to QString(), and tests can use startsWith() on the first words.
QString shown(const PanelDocumento* panel) { return panel->view()->toPlainText().trimmed(); }

// Sends Ctrl plus the key, whatever the key. The window is activated and the target focused first,
// since Qt matches shortcuts in the active window and according to where the focus is.
void pressKey(QWidget* window, QWidget* target, Qt::Key key) {
  window->activateWindow();
  target->setFocus();
  QTest::keyClick(target, key, Qt::ControlModifier);
}

}  // namespace

// The document viewers, PROSEC and the publications log, offscreen on the shared
// fixture and its program folder. Messages, the opener and the save dialog are
// recorded instead of shown.
class DocumentViewersTest : public QObject {
  Q_OBJECT

 private:
  // One database per backend, built once: the windows only read it (a test that
  // changes a row puts it back).
  std::map<Backend, std::unique_ptr<test::TestDatabase>> databases_;
  // Borrowed from databases_, which owns it. Set by init() for the current backend.
  test::TestDatabase* database_ = nullptr;
  // Removed with all its content when the test object is destroyed; the program folders and the
  // saved copy go under it.
  QTemporaryDir dir_;
  QString folder_;
  // Rebuilt by init() and emptied by cleanup(). A test may still change it, for example
  // reportDialogs, but has to do so before it builds the window concerned.
  ViewerContext context_;
  QStringList messages_;       // the windows' own messages
  QStringList panelMessages_;  // the panels' messages
  QStringList opened_;         // what reached the desktop's opener
  // Returned as it stands by the save file hook. init() unsets it, so a test that saves must
  // assign a path before it presses the button.
  std::optional<QString> saveAnswer_;
  // Declared after the lists and the answer its callbacks use, so it is destroyed before them.
  std::unique_ptr<ScopedPanelDocumentoHooks> hooks_;
  QStringList picked_;         // the lines the picker was opened on
  QStringList pickerAnswers_;  // the lines the picker hands back in turn; none left: cancelled

  // Takes the window and gives it back, so the caller keeps ownership. It does not wait for
  // loading: a window that reads in the background may still be busy on return.
  template <typename W>
  std::unique_ptr<W> show(std::unique_ptr<W> window) {
    window->resize(1000, 700);
    window->show();
    return window;
  }

 private slots:
  // Global data: Qt runs every test function once for each row added here, and init() reads the
  // row with QFETCH_GLOBAL.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  // The panel hooks are installed once for the whole run, unlike the context callbacks, which
  // init() sets again for each test. Both kinds return at once, so no modal dialog can stop a
  // test.
  void initTestCase() {
    PanelDocumentoHooks hooks;
    hooks.message = [this](QWidget*, const QString&, const QString& text, PanelDocumentoHooks::Icon) {
      panelMessages_ << text;
    };
    hooks.open = [this](QWidget*, const QString& path) { opened_ << path; };
    hooks.saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) {
      return saveAnswer_;
    };
    hooks_ = std::make_unique<ScopedPanelDocumentoHooks>(hooks);
  }

  // Qt calls this before each test function and backend row. A failed check or a skip here means
  // the test function itself is not run.
  void init() {
    QFETCH_GLOBAL(Backend, backend);
    // A reference into the map: the first access for a backend creates a null entry, and the
    // assignment below fills it for all later tests.
    auto& database = databases_[backend];
    if (!database) {
      database = std::make_unique<test::TestDatabase>(backend);
      if (database->available()) QCOMPARE(tariff::fixture::buildDocuments(database->db()), QString());
    }
    database_ = database.get();
    // A backend that cannot be reached on this machine skips its tests instead of failing them.
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    // The path includes the test function's name, so files written by one test, such as PROSEC
    // listings or month logs, are not found by another.
    folder_ = dir_.path() + QStringLiteral("/") + QString::fromLatin1(QTest::currentDataTag()) +
              QString::fromLatin1(QTest::currentTestFunction());
    QCOMPARE(tariff::fixture::copyProgramFolder(folder_), QString());
    // The publications log writes its month files into this folder, so it has to exist beforehand.
    QVERIFY(QDir().mkpath(folder_ + QStringLiteral("/Documentos/Publicaciones")));
    messages_.clear();
    panelMessages_.clear();
    opened_.clear();
    picked_.clear();
    pickerAnswers_.clear();
    saveAnswer_.reset();
    context_ = ViewerContext{};
    // A new data context for each test over the shared database, so nothing held in the context is
    // carried from one test to the next.
    context_.data = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    context_.programFolder = folder_;
    context_.showMessage = [this](QWidget*, const QString&, const QString& text) { messages_ << text; };
    // Hands back the queued answers in order. With none left it returns nullopt, which stands for
    // the user cancelling, so a test that queues nothing gets a cancelled picker.
    context_.pickLine = [this](QWidget*, const QString& typed) -> std::optional<QString> {
      picked_ << typed;
      if (pickerAnswers_.isEmpty()) return std::nullopt;
      return pickerAnswers_.takeFirst();
    };
  }

  // Drops the data context and any reportDialogs pointer, which refers to a local object of the
  // test that has just ended.
  void cleanup() { context_ = ViewerContext{}; }

  // Runs after the last test. database_ points into this map, so it must not be used from here on.
  void cleanupTestCase() { databases_.clear(); }

  // One viewer is switched through its five kinds while the title stays on the tariff line. A
  // second one, opened on a bare chapter, shows which choice is then disabled.
  void chapterSectionAndNoteViewerFollowsTheKinds() {
    VentMostrarCapSecNotaExp viewer(context_, QStringLiteral("Capitulo"), QStringLiteral("84713001"),
                                    QStringLiteral("8471.30.01"));
    viewer.show();
    QVERIFY(test::eventually([&] { return !viewer.busy(); }));  // the section is read in the background
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Fracción 8471.30.01"));
    QVERIFY(viewer.choice(0)->isChecked());
    QVERIFY(viewer.choice(2)->isEnabled());
    QVERIFY(shown(viewer.panel()).startsWith(QStringLiteral("CAPITULO 84.")));
    // Choice 0 comes last on purpose: it was the kind on opening, so clicking it first would
    // change nothing. Here it proves that the viewer can come back.
    const struct {
      int choice;
      const char* text;
    } switches[] = {{1, "SECCION XVI."},
                    {2, "NOTA EXPLICATIVA 84.71."},
                    {3, "REGLAS COMPLEMENTARIAS"},
                    {4, "REGLAS GENERALES"},
                    {0, "CAPITULO 84."}};
    for (const auto& s : switches) {
      QTest::mouseClick(viewer.choice(s.choice), Qt::LeftButton);
      // There is no wait after the click: once the first load is over, a switch has to show its
      // document before the click returns.
      QVERIFY2(shown(viewer.panel()).startsWith(QString::fromLatin1(s.text)), s.text);
      QCOMPARE(viewer.windowTitle(), QStringLiteral("Fracción 8471.30.01"));
    }

    // A chapter selected: no note of its own, and the file of its two characters.
    VentMostrarCapSecNotaExp chapter(context_, QStringLiteral("Nota"), QStringLiteral("84"),
                                     QStringLiteral("84"));
    QVERIFY(test::eventually([&] { return !chapter.busy(); }));
    QVERIFY(!chapter.choice(2)->isEnabled());
    QVERIFY(shown(chapter.panel()).startsWith(QStringLiteral("NOTA EXPLICATIVA del capitulo 84.")));
    QVERIFY(panelMessages_.isEmpty());
    QVERIFY(messages_.isEmpty());
  }

  // The same chapter is reached by the button, by Enter and by the drop list, and the entry, list,
  // name and document must agree each time. Every action may start a background read, so each is
  // followed by a wait.
  void chaptersBrowseShowsAnyChapterOrItsSection() {
    auto browse = show(std::make_unique<BrowseCapituloSeccion>(context_));
    QVERIFY(test::eventually([&] { return !browse->busy(); }));  // the chapters are read in the background
    QCOMPARE(browse->windowTitle(), QStringLiteral("Capítulos y Secciones"));
    // The label is a blank followed by the name, which is why the chapter without a row further
    // down gives a single blank and not an empty text.
    QCOMPARE(browse->chapterName()->text(), QStringLiteral(" Animales vivos"));
    // The entry pads the number to two digits, while the drop list shows the same chapter as 1
    // once trimmed. Typing either 1 or 84 must find the right item.
    QCOMPARE(browse->chapterEntry()->text(), QStringLiteral("01"));
    QVERIFY(shown(browse->panel()).startsWith(QStringLiteral("CAPITULO 1.")));
    QCOMPARE(browse->chapterList()->count(), 3);
    QCOMPARE(browse->chapterList()->itemText(1).trimmed(), QStringLiteral("84"));

    QCOMPARE(browse->chapterList()->currentText().trimmed(), QStringLiteral("1"));
    browse->chapterEntry()->setText(QStringLiteral("84"));
    QTest::mouseClick(browse->takeButton(), Qt::LeftButton);
    QVERIFY(test::eventually([&] { return !browse->busy(); }));
    QVERIFY(shown(browse->panel()).startsWith(QStringLiteral("CAPITULO 84.")));
    QCOMPARE(browse->chapterList()->currentText().trimmed(), QStringLiteral("84"));
    // 84 typed and Enter: the drop list follows as well.
    orvek::test::typeAndEnter(browse->chapterEntry(), QStringLiteral("1"));
    QVERIFY(test::eventually([&] { return !browse->busy(); }));
    QCOMPARE(browse->chapterList()->currentText().trimmed(), QStringLiteral("1"));
    orvek::test::typeAndEnter(browse->chapterEntry(), QStringLiteral("84"));
    QVERIFY(test::eventually([&] { return !browse->busy(); }));
    QCOMPARE(browse->chapterList()->currentText().trimmed(), QStringLiteral("84"));
    QCOMPARE(browse->chapterEntry()->text(), QStringLiteral("84"));
    QTest::mouseClick(browse->sectionChoice(), Qt::LeftButton);
    QVERIFY(test::eventually([&] { return !browse->busy(); }));
    QVERIFY(shown(browse->panel()).startsWith(QStringLiteral("SECCION XVI.")));
    QTest::mouseClick(browse->chapterChoice(), Qt::LeftButton);
    QVERIFY(test::eventually([&] { return !browse->busy(); }));
    // Only the signal is sent and the current item is not moved first. The list stood on 84, so
    // getting 01 shows that the window follows the index in the signal.
    emit browse->chapterList()->activated(0);
    QVERIFY(test::eventually([&] { return !browse->busy(); }));
    QCOMPARE(browse->chapterEntry()->text(), QStringLiteral("01"));
    QVERIFY(shown(browse->panel()).startsWith(QStringLiteral("CAPITULO 1.")));

    // A chapter without row: empty name, empty document, no message.
    browse->chapterEntry()->setText(QStringLiteral("99"));
    QTest::mouseClick(browse->takeButton(), Qt::LeftButton);
    QVERIFY(test::eventually([&] { return !browse->busy(); }));
    QCOMPARE(browse->chapterName()->text(), QStringLiteral(" "));
    QCOMPARE(shown(browse->panel()), QString());
    QVERIFY(panelMessages_.isEmpty());
    QVERIFY(messages_.isEmpty());
  }

  // The laws are in name order: 0 is the Código Fiscal, 1 the Ley Aduanera and 2 the Ley de
  // Comercio Exterior.
  void lawViewersOpenOnTheFirstLawByName() {
    auto leyes = show(std::make_unique<VentLeyes>(context_));
    QVERIFY(test::eventually([&] { return !leyes->busy(); }));  // the laws are read in the background
    QCOMPARE(leyes->windowTitle(), QStringLiteral(" Legislación"));
    QCOMPARE(leyes->lawList()->count(), 3);
    QCOMPARE(leyes->ley(), QStringLiteral("Código Fiscal de la Federación"));
    QVERIFY(shown(leyes->panel()).startsWith(QStringLiteral("CODIGO FISCAL")));
    leyes->chooseLaw(2);  // its file name ends in blanks
    QVERIFY(test::eventually([&] { return !leyes->busy(); }));
    QCOMPARE(leyes->ley(), QStringLiteral("Ley de Comercio Exterior"));
    QVERIFY(shown(leyes->panel()).startsWith(QStringLiteral("LEY DE COMERCIO EXTERIOR")));
    // Ctrl+A passes the document to the desktop's opener. The expected path has no blank before
    // .rtf, so the blanks stored with the name must be gone by then.
    pressKey(leyes.get(), leyes->panel()->view(), Qt::Key_A);
    QCOMPARE(opened_,
             QStringList{folder_ + QStringLiteral("/Documentos/Leyes/Ley de Comercio Exterior.rtf")});
  }

  // Both panes start on the same law, so a change that leaked into the other pane would show at
  // once.
  void twoLawsChangeOnlyTheirOwnPane() {
    auto cor = show(std::make_unique<VentCorLeyes>(context_));
    QVERIFY(test::eventually([&] { return !cor->busy(); }));
    QCOMPARE(cor->windowTitle(), QStringLiteral(" Consultar dos Legislaciones"));
    QCOMPARE(cor->ley(), cor->ley2());
    QVERIFY(shown(cor->upperPanel()).startsWith(QStringLiteral("CODIGO FISCAL")));
    QVERIFY(shown(cor->lowerPanel()).startsWith(QStringLiteral("CODIGO FISCAL")));

    // Changing the index from code does not emit activated(), which Qt keeps for a user's choice,
    // so the signal is sent by hand on the next line.
    cor->rightList()->setCurrentIndex(1);
    emit cor->rightList()->activated(1);
    QVERIFY(test::eventually([&] { return !cor->busy(); }));
    QCOMPARE(cor->ley2(), QStringLiteral("Ley Aduanera"));
    QVERIFY(shown(cor->lowerPanel()).startsWith(QStringLiteral("LEY ADUANERA")));
    QVERIFY(shown(cor->upperPanel()).startsWith(QStringLiteral("CODIGO FISCAL")));

    // A typed name that matches no law: the lower pane is empty, silently.
    cor->rightList()->setEditText(QStringLiteral("Ley que no existe"));
    cor->acceptRight();
    QVERIFY(test::eventually([&] { return !cor->busy(); }));
    QCOMPARE(shown(cor->lowerPanel()), QString());
    QVERIFY(shown(cor->upperPanel()).startsWith(QStringLiteral("CODIGO FISCAL")));
    QVERIFY(panelMessages_.isEmpty());

    // No keys on this window; the buttons under each pane act on it.
    pressKey(cor.get(), cor->upperPanel()->view(), Qt::Key_A);
    QCOMPARE(opened_, QStringList());
    // Index 0 is the upper pane and 1 the lower. The lower one is empty by now, so the path of the
    // Código Fiscal can only come from the upper.
    QTest::mouseClick(cor->openButton(0), Qt::LeftButton);
    QCOMPARE(opened_, QStringList{folder_ + QStringLiteral("/Documentos/Leyes/Codigo Fiscal.rtf")});
    QCOMPARE(cor->saveButton(1)->text(), QStringLiteral("Guardar"));
    QCOMPARE(cor->openButton(1)->text(), QStringLiteral("Abrir Documento"));
  }

  // Each row gives the procedure name used to look up the document, then the expected title, first
  // words and file. The lookup result is dereferenced directly, so a name added here must be one
  // that fixedDocument() knows.
  void fixedDocumentViewersShowTheirFile() {
    const struct {
      const char* procedure;
      const char* title;
      const char* text;
      const char* file;
    } cases[] = {{"VentIndice", "INDICE", "INDICE de las notas", "Varios/Indice.rtf"},
                 {"VentReglasdeEconomia", "Reglas de Economía", "ACUERDO por el que",
                  "Reglas SHCP/Economia/Acuerdo Reglas Economia.rtf"},
                 {"VentIMMEX", "Decreto IMMEX", "DECRETO para el fomento", "IMMEX/DECRETO Immex.rtf"}};
    for (const auto& c : cases) {
      // The whole list is compared below, so the path from the previous row has to go first.
      opened_.clear();
      FixedDocumentViewer viewer(context_, *fixedDocument(QString::fromLatin1(c.procedure)));
      viewer.show();
      // Read as UTF-8 because a title can hold accents, as in Economía. The other columns are
      // plain ASCII, for which fromLatin1() is enough.
      QCOMPARE(viewer.windowTitle(), QString::fromUtf8(c.title));
      QVERIFY2(shown(viewer.panel()).startsWith(QString::fromLatin1(c.text)), c.procedure);
      pressKey(&viewer, viewer.panel()->view(), Qt::Key_A);
      QCOMPARE(opened_, QStringList{folder_ + QStringLiteral("/Documentos/") + QString::fromLatin1(c.file)});
    }
  }

  // Covers the opening year, the change of year, and which document the buttons and Ctrl+A act on.
  // That target is kept apart from the visible mode, so the order of the mode clicks matters.
  void rulesViewerYearsModesAndTargets() {
    auto rules = show(std::make_unique<VentApendices2>(context_));
    QVERIFY(
        test::eventually([&] { return !rules->busy(); }));  // the years and lists are read in the background
    QVERIFY(rules->opened());
    QCOMPARE(rules->windowTitle(), QStringLiteral("Reglas SHCP"));
    // REGLASCEANO (2000) is earlier than the server's year: that year, whether or not it has rules.
    QCOMPARE(rules->year(), QDate::currentDate().year());
    QCOMPARE(rules->yearList()->count(), 2);
    QCOMPARE(rules->yearList()->itemText(0), QStringLiteral("2023"));
    // Holds while the clock's year has no rules in the fixture. 2024 does have some, and is chosen
    // below to fill the lists.
    QCOMPARE(rules->rulesList()->count(), 0);
    QCOMPARE(shown(rules->rulesPanel()), QString());
    QVERIFY(rules->modeChoice(RulesMode::Ambos)->isChecked());
    // With both panes shown there is no single document to open or save, so both buttons are off.
    QVERIFY(!rules->openButton()->isEnabled() && !rules->saveButton()->isEnabled());

    rules->chooseYear(2024);
    QVERIFY(test::eventually([&] { return !rules->busy(); }));
    QCOMPARE(rules->rulesList()->count(), 2);
    QCOMPARE(rules->rulesList()->itemText(0), QStringLiteral("Reglas Generales de Comercio Exterior 2024"));
    QCOMPARE(rules->annexList()->count(), 2);
    QVERIFY(
        shown(rules->rulesPanel()).startsWith(QStringLiteral("REGLAS GENERALES DE COMERCIO EXTERIOR 2024")));
    QVERIFY(shown(rules->annexPanel()).startsWith(QStringLiteral("ANEXO 1 de 2024")));
    rules->annexList()->setCurrentIndex(1);
    emit rules->annexList()->activated(1);
    // The annex is checked without waiting, so choosing one has to load it directly. A change of
    // year, in contrast, reads in the background.
    QVERIFY(shown(rules->annexPanel()).startsWith(QStringLiteral("ANEXO 22 de 2024")));

    // "Ambos" before any single mode: Ctrl+A acts on no document.
    pressKey(rules.get(), rules->rulesPanel()->view(), Qt::Key_A);
    QCOMPARE(opened_, QStringList());
    QTest::mouseClick(rules->modeChoice(RulesMode::Anexos), Qt::LeftButton);
    QVERIFY(rules->annexPanel()->isVisible() && !rules->rulesPanel()->isVisible());
    QVERIFY(rules->openButton()->isEnabled());
    const QString annex = folder_ + QStringLiteral("/Documentos/Reglas SHCP/Anexos/2024/Anexo 22.rtf");
    QTest::mouseClick(rules->openButton(), Qt::LeftButton);
    QCOMPARE(opened_, QStringList{annex});
    QTest::mouseClick(rules->modeChoice(RulesMode::Ambos), Qt::LeftButton);
    QVERIFY(!rules->openButton()->isEnabled());
    // The button is off in this mode but the key still works. The annex chosen under Anexos
    // remains the target, so the same path is recorded twice even though the focus is in the rules
    // pane.
    pressKey(rules.get(), rules->rulesPanel()->view(), Qt::Key_A);
    QCOMPARE(opened_, (QStringList{annex, annex}));  // the target of the last single mode
    QTest::mouseClick(rules->modeChoice(RulesMode::Reglas), Qt::LeftButton);
    pressKey(rules.get(), rules->rulesPanel()->view(), Qt::Key_A);
    QCOMPARE(opened_.last(), folder_ + QStringLiteral("/Documentos/Reglas SHCP/Reglas/2024/RGCE 2024.rtf"));
    QVERIFY(panelMessages_.isEmpty());
    QVERIFY(messages_.isEmpty());
  }

  void rulesViewerOpensOn2009WhenTheConfiguredYearIsNotEarlier() {
    QSqlQuery q(database_->db());
    // 3000 is not earlier than the server's year, so the window has to fall back to 2009 instead
    // of opening on the current year.
    QVERIFY(q.exec(QStringLiteral("UPDATE sConfiguracion SET REGLASCEANO = 3000")));
    auto rules = show(std::make_unique<VentApendices2>(context_));
    QVERIFY(
        test::eventually([&] { return !rules->busy(); }));  // the years and lists are read in the background
    // Put back before the comparisons, because a failing QCOMPARE leaves the function at once and
    // the shared database would keep 3000 for later tests. It comes after the wait, so the window
    // has already read the changed value.
    QVERIFY(q.exec(QStringLiteral("UPDATE sConfiguracion SET REGLASCEANO = 2000")));
    QCOMPARE(rules->year(), 2009);
    // 2009 has no item in the list, so nothing is selected and the year is visible only as
    // placeholder text.
    QCOMPARE(rules->yearList()->currentIndex(), -1);
    QCOMPARE(rules->yearList()->placeholderText(), QStringLiteral("2009"));
    QCOMPARE(rules->annexList()->count(), 0);
  }

  // Rows 0 to 3 are an RTF, a TXT, a DOC and a PDF. RTF goes to the panel, TXT to the text
  // control, PDF to the desktop and DOC nowhere, so the rows are visited in an order that would
  // reveal text left from the previous one.
  void extraDocumentsShowEachKindTheirWay() {
    auto extras = show(std::make_unique<VentMostrarDocumentosExtras>(context_));
    QVERIFY(test::eventually([&] { return !extras->busy(); }));  // the list is read in the background
    QCOMPARE(extras->windowTitle(), QStringLiteral("DOCUMENTOS DE LA  FRACCIONES ARANCELARIAS MEXICANAS"));
    QStringList names;
    for (int r = 0; r < extras->model()->rowCount(); ++r) names << extras->model()->item(r, 1)->text();
    QCOMPARE(names,
             (QStringList{"Circular aduanera", "Guía de importación", "Manual en Word", "Tabla de tasas"}));
    QCOMPARE(extras->documentName()->text(), QStringLiteral("Circular aduanera"));
    QVERIFY(!extras->showsTextControl());
    QVERIFY(shown(extras->panel()).startsWith(QStringLiteral("CIRCULAR ADUANERA")));

    extras->chooseRow(1);  // TXT
    QVERIFY(extras->showsTextControl());
    QVERIFY(extras->textControl()->toPlainText().startsWith(QStringLiteral("GUIA DE IMPORTACION")));
    QTest::mouseClick(extras->searchButton(), Qt::LeftButton);
    QVERIFY2(!extras->panel()->searchBar()->isVisible(), "no quick search over a text file");

    // The heading, the view and the document "Guardar" copies always name the chosen row.
    const auto namesChosen = [&](int row, const QString& file) -> QString {
      if (extras->documentName()->text() != extras->model()->item(row, 1)->text())
        return QStringLiteral("heading: ") + extras->documentName()->text();
      const QString path = folder_ + QStringLiteral("/Documentos/Varios/") + file;
      if (extras->panel()->documentPath() != path)
        return QStringLiteral("path: ") + extras->panel()->documentPath();
      if (extras->panel()->saveTarget() != path)
        return QStringLiteral("save: ") + extras->panel()->saveTarget();
      return {};
    };
    QCOMPARE(namesChosen(1, QStringLiteral("guia.txt")), QString());

    extras->chooseRow(3);  // PDF, named Tabla.PDF: read in the desktop's reader
    const QString pdf = folder_ + QStringLiteral("/Documentos/Varios/Tabla.PDF");
    // Choosing the row is enough to open a PDF; no button or key is pressed.
    QCOMPARE(opened_, QStringList{pdf});
    QCOMPARE(namesChosen(3, QStringLiteral("Tabla.PDF")), QString());
    QVERIFY2(!extras->showsTextControl(), "the text of the previous document is not shown");
    QCOMPARE(shown(extras->panel()), QString());
    QCOMPARE(extras->textControl()->toPlainText(), QString());
    // The save hook returns this path, and the copy must match the source byte for byte even
    // though the window shows none of its text.
    saveAnswer_ = dir_.filePath(QStringLiteral("copia.pdf"));
    QTest::mouseClick(extras->saveButton(), Qt::LeftButton);
    QCOMPARE(test::readAll(*saveAnswer_), test::readAll(pdf));
    QCOMPARE(panelMessages_, QStringList{QStringLiteral("Archivo Guardado con Exito")});

    extras->chooseRow(0);  // RTF, then DOC: nothing is shown, not the RTF under the DOC's name
    QVERIFY(shown(extras->panel()).startsWith(QStringLiteral("CIRCULAR ADUANERA")));
    extras->chooseRow(2);
    QCOMPARE(namesChosen(2, QStringLiteral("manual.doc")), QString());
    QCOMPARE(shown(extras->panel()), QString());
    QVERIFY(!extras->showsTextControl());
    // Still only the PDF: choosing a DOC does not send it to the desktop.
    QCOMPARE(opened_.size(), 1);
    extras->chooseRow(0);
    QVERIFY(!extras->showsTextControl());
    pressKey(extras.get(), extras->panel()->view(), Qt::Key_A);
    QCOMPARE(opened_.last(), folder_ + QStringLiteral("/Documentos/Varios/Circular.rtf"));
    QVERIFY(messages_.isEmpty());
  }

  // A listing is one text file per article and sector, written in the background and then shown.
  // Changing either one must give a new path and leave the earlier file in place.
  void prosecOpensOnArticleFourAndTheFirstSectorByDescription() {
    auto prosec = show(std::make_unique<VentProsec>(context_));
    QVERIFY(test::eventually([&] {
      return !prosec->busy();
    }));  // the listing, sectors and publications are read in the background
    QCOMPARE(prosec->windowTitle(), QStringLiteral("PROSEC"));
    QCOMPARE(prosec->article(), QStringLiteral("4"));
    QVERIFY(prosec->articleChoice(4)->isChecked());
    // The opening sector is the first by description, not the first item: item 0, chosen further
    // down, is sector I.
    QCOMPARE(prosec->sector(), QStringLiteral("XIX"));
    QCOMPARE(prosec->sectorList()->currentText(), QStringLiteral("Automotriz y de autopartes"));
    QCOMPARE(prosec->sectorList()->count(), 3);
    const QString art4 = folder_ + QStringLiteral("/Documentos/Prosec/Fracciones Prosec/Art4_SecXIX.txt");
    QCOMPARE(prosec->listingPath(), art4);
    QVERIFY(prosec->listing()->toPlainText().contains(QStringLiteral("ARTICULO: 4to         SECTOR:XIX")));
    QVERIFY(prosec->listing()->toPlainText().contains(QStringLiteral("84713001")));
    QVERIFY(!prosec->listing()->toPlainText().contains(QStringLiteral("8471410199")));
    QVERIFY(prosec->allLines()->isChecked());
    QVERIFY(!prosec->boundsGroup()->isEnabled());
    QCOMPARE(prosec->publicationModel()->rowCount(), 2);
    QCOMPARE(prosec->publicationModel()->item(0, VentProsec::Publicacion)->text(),
             QStringLiteral("Decreto PROSEC 2020"));

    QTest::mouseClick(prosec->articleChoice(5), Qt::LeftButton);
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));
    QVERIFY(prosec->listingPath().endsWith(QStringLiteral("/Art5_SecXIX.txt")));
    QVERIFY(prosec->listing()->toPlainText().contains(QStringLiteral("85171201")));
    QVERIFY2(QFileInfo::exists(art4), "the listing of article 4 stays on disk");
    prosec->sectorList()->setCurrentIndex(0);
    emit prosec->sectorList()->activated(0);
    // Checked before the wait because the sector changes at once; only its listing is produced in
    // the background.
    QCOMPARE(prosec->sector(), QStringLiteral("I"));
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));
    QVERIFY(prosec->listingPath().endsWith(QStringLiteral("/Art5_SecI.txt")));
    QVERIFY(messages_.isEmpty());
  }

  // Follows a bound through cancelled, picked and existing values, then prints a range and opens a
  // publication in a second window. Bound 0 is the lower and 1 the upper.
  void prosecBoundsPrintAndPublications() {
    auto prosec = show(std::make_unique<VentProsec>(context_));
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));
    prosec->allLines()->setChecked(false);
    QVERIFY(prosec->boundsGroup()->isEnabled());

    // A line that does not exist opens the picker; cancelled, the value stays and the focus returns.
    prosec->lowerBound()->setText(QStringLiteral("99999999"));
    prosec->acceptBound(0);
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));  // the line is checked in the background
    QCOMPARE(prosec->acceptedBound(0), QString());
    QCOMPARE(picked_, QStringList{QStringLiteral("99999999")});
    QCOMPARE(prosec->lowerBound()->text(), QStringLiteral("99999999"));
    // The field still holds 99999999, so accepting it opens the picker a second time. This time
    // the answer replaces the text and becomes the accepted bound.
    pickerAnswers_ << QStringLiteral("84713001");
    prosec->acceptBound(0);
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));
    QCOMPARE(prosec->acceptedBound(0), QStringLiteral("84713001"));
    QCOMPARE(prosec->lowerBound()->text(), QStringLiteral("84713001"));
    // An existing line is taken without the picker; an empty value too.
    prosec->upperBound()->setText(QStringLiteral("84714901"));
    prosec->acceptBound(1);
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));
    QCOMPARE(prosec->acceptedBound(1), QStringLiteral("84714901"));
    // Two openings in all, one cancelled and one answered; the existing upper line added none.
    QCOMPARE(picked_.size(), 2);

    output::test::ScriptedDialogs dialogs;
    // Set before the second window is built, so that its preview is recorded in dialogs. Since
    // dialogs is declared before that window, it also outlives it.
    context_.reportDialogs = &dialogs;
    auto ranged = show(std::make_unique<VentProsec>(context_));
    QVERIFY(test::eventually([&] { return !ranged->busy(); }));
    ranged->allLines()->setChecked(false);
    ranged->lowerBound()->setText(QStringLiteral("84713001"));
    ranged->upperBound()->setText(QStringLiteral("84714901"));
    // The bounds were only typed and acceptBound() was not called, yet the printed heading must
    // carry them. The page is checked right after the click, so here printing finishes within it.
    QTest::mouseClick(ranged->printButton(), Qt::LeftButton);
    QCOMPARE(int(dialogs.previewedPages.size()), 1);
    const QStringList page = dialogs.previewedPages.front();
    QVERIFY(page.contains(QStringLiteral(
        "ART. 4 SECTOR: XIX - Automotriz y de autopartes [Fracciones entre: 84713001-84714901]")));
    // The range fits text order: 847141 sorts after 84713001 and before 84714901, although as a
    // number it would be far below both.
    QVERIFY(page.contains(QStringLiteral("847141")));
    // contains() on a QStringList compares whole elements, so 847141 on the page does not count as
    // 8471. As a prefix of the lower bound, 8471 sorts before it and falls outside the range.
    QVERIFY(!page.contains(QStringLiteral("8471")));

    bool formShown = false;
    // Registered before the click, because the form is opened, checked and accepted while the
    // click is still running. formShown proves that the callback ran, since its checks would
    // otherwise be skipped unnoticed.
    whenShown<UpdateDocProsec>([&](UpdateDocProsec* form) {
      formShown = true;
      QCOMPARE(form->windowTitle(), QStringLiteral("Publicación"));
      QVERIFY(shown(form->panel()).startsWith(QStringLiteral("DECRETO PROSEC 2020")));
      QCOMPARE(form->fileName()->text(), folder_ + QStringLiteral("/Documentos/Prosec/Decreto2020.rtf"));
      QTest::mouseClick(form->acceptButton(), Qt::LeftButton);
      QCOMPARE(form->response(), int(forms::ResponseCompleted));
    });
    QTest::mouseClick(ranged->viewButton(), Qt::LeftButton);
    QVERIFY(formShown);
    QVERIFY(test::eventually([&] { return !ranged->busy(); }));  // the publications are read again
    QCOMPARE(ranged->publicationModel()->rowCount(), 2);
  }

  void prosecPrintWaitsForTheBoundsCheckAndPrintsOnce() {
    // In SQLite's WAL mode readers do not wait for a writer, so the check of the bound could
    // finish while the blocker still holds the table.
    QVERIFY(database_->useRollbackJournal());
    output::test::ScriptedDialogs dialogs;
    context_.reportDialogs = &dialogs;
    auto prosec = show(std::make_unique<VentProsec>(context_));
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));
    prosec->allLines()->setChecked(false);
    prosec->lowerBound()->setText(QStringLiteral("84713001"));
    prosec->upperBound()->setText(QStringLiteral("84714901"));
    {
      // Another station holds the tariff: the check of the bound waits for it, the window does not.
      test::ReadBlocker blocker(*database_, QStringLiteral("sFracciones"));
      QVERIFY2(blocker.holding(), qPrintable(blocker.error()));
      prosec->acceptBound(0);
      QTest::mouseClick(prosec->printButton(), Qt::LeftButton);
      QTest::mouseClick(prosec->printButton(), Qt::LeftButton);  // impatient
      QVERIFY(prosec->busy());
      // Neither click has printed yet: both came while the check of the lower bound was pending.
      QCOMPARE(int(dialogs.previewedPages.size()), 0);
    }
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));
    QCOMPARE(prosec->acceptedBound(0), QStringLiteral("84713001"));
    // Two clicks give one preview, printed after the check ended. A count of two would mean that
    // each click was queued separately.
    QCOMPARE(int(dialogs.previewedPages.size()), 1);
    QVERIFY(picked_.isEmpty());
  }

  void prosecListingThatCannotBeWrittenIsReportedOnce() {
    // A plain file takes the place of the listings folder, so no listing can be created under that
    // path, whatever the user's rights.
    QVERIFY(
        test::writeAll(folder_ + QStringLiteral("/Documentos/Prosec/Fracciones Prosec"), "no es carpeta"));
    auto prosec = show(std::make_unique<VentProsec>(context_));
    QVERIFY(test::eventually([&] { return !prosec->busy(); }));
    // Exactly one message, naming the listing that failed. The text and the path stay empty, so no
    // listing is claimed that was never written.
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_.front().contains(QStringLiteral("Art4_SecXIX.txt")));
    QCOMPARE(prosec->listing()->toPlainText(), QString());
    QCOMPARE(prosec->listingPath(), QString());
  }

  // The given date fixes the opening month, so the result does not depend on the clock. Each
  // choice of month or year writes that month's text file, and the checks follow without a wait.
  void publicationsLogWritesAndShowsTheMonth() {
    auto log = show(std::make_unique<VentBitacoraPublicaciones>(context_, QDate(2024, 3, 15)));
    QVERIFY(test::eventually([&] { return !log->busy(); }));  // the years are read in the background
    QCOMPARE(log->windowTitle(), QStringLiteral("Bitácora de Publicaciones"));
    QCOMPARE(log->yearList()->count(), 2);
    QCOMPARE(log->yearList()->currentText(), QStringLiteral("2024"));
    QCOMPARE(log->monthList()->currentText(), QStringLiteral("Marzo"));
    QCOMPARE(log->monthFilePath(), folder_ + QStringLiteral("/Documentos/Publicaciones/Marzo2024.txt"));
    const QString text = log->text()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("PUBLICACIONES DEL MES DE MARZO DEL AÑO 2024")));
    QVERIFY(text.contains(QStringLiteral("FECHA 05 Mar 24      SECRETARÍA DE ECONOMÍA")));
    // The publications are grouped by issuer, with Economía placed before Hacienda.
    QVERIFY(text.indexOf(QStringLiteral("ECONOMÍA")) < text.indexOf(QStringLiteral("HACIENDA")));
    // Months count from 1, so 2 is February. In 2024 it has a 29th, and the last day of the month
    // must be included.
    log->chooseMonth(2);
    QCOMPARE(log->monthFilePath(), folder_ + QStringLiteral("/Documentos/Publicaciones/Febrero2024.txt"));
    QVERIFY(log->text()->toPlainText().contains(QStringLiteral("FECHA 29 Feb 24")));
    // Changing the year keeps the chosen month: February 2024 becomes Febrero2023.txt, not March
    // from the opening date.
    log->chooseYear(2023);
    QVERIFY(log->monthFilePath().endsWith(QStringLiteral("/Febrero2023.txt")));
    QVERIFY(QFileInfo::exists(folder_ + QStringLiteral("/Documentos/Publicaciones/Marzo2024.txt")));
    QVERIFY(messages_.isEmpty());
  }
};

// Provides main() with a QApplication, which widgets need. The class is declared in a .cpp with
// Q_OBJECT, so its moc file is included here, after the full definition.
QTEST_MAIN(DocumentViewersTest)
#include "document_viewers_qtest.moc"
