/*
 * Drives the document panel through real key presses and clicks on a small program folder built in
 * a temporary directory. initTestCase writes that folder once and installs hooks that record
 * messages, opened paths and proposed save names; init empties the recorders before each test.
 * Each test then makes its own panel, shows documents by area and name, and checks the view, the
 * kept path and the recorders. Most of the cases concern what stays or is cleared when a document
 * is replaced, refused or missing.
 */
#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include "measures/document_panel_texts.h"
#include "measures/text_search.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/panel_documento_hooks.h"
#include "measures/ui/rtf_text_control.h"
#include "platform/ui/shell_open.h"
#include "support/test_files.h"

using namespace orvek::measures;

namespace {

// Reads from the source tree, so the tests do not depend on the folder they are started in.
QString fixture(const char* name) {
  return orvek::test::sourceDir() + QStringLiteral("/tests/measures/fixtures/") + QLatin1String(name);
}

// A file that cannot be opened reads as empty bytes.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, since QFile does not, and succeeds only if every byte was
// accepted.
bool writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One call of the message hook, so that a test can count the boxes and check the wording and icon
// of each.
struct Message {
  QString title;
  QString text;
  PanelDocumentoHooks::Icon icon;
};

}  // namespace

// Window tests of the document panel. Message boxes, the save dialog and the opener are
// replaced by recorders, so nothing blocks and no outside program starts.
class PanelDocumentoTest : public QObject {
  Q_OBJECT

 private:
  // Holds the program folder and the copies the tests save, and removes them all at the end.
  QTemporaryDir dir_;
  QString program_;
  QString law_;
  std::vector<Message> messages_;
  // Paths handed to the opener, in order of the calls.
  std::vector<QString> opened_;
  // File names the save dialog was asked to propose, recorded even when the answer is a cancel.
  std::vector<QString> proposed_;
  // What the replaced save dialog answers. No value stands for a cancelled dialog, which is the
  // state each test starts in.
  std::optional<QString> saveAnswer_;
  // The recorders stay installed as long as this object lives. Its functions capture this test
  // object, so it must go before the members they write to.
  std::unique_ptr<ScopedPanelDocumentoHooks> hooks_;

  // The program folder is set here whatever the caller passes, so a test only chooses the other
  // options. The panel is shown because visibility and keyboard focus are checked on a live
  // window.
  std::unique_ptr<PanelDocumento> newPanel(PanelDocumento::Options options = {}) {
    options.programFolder = program_;
    auto panel = std::make_unique<PanelDocumento>(options);
    panel->resize(700, 500);
    panel->show();
    return panel;
  }

 private slots:
  // Qt Test runs this once before the first test, and a failed check here keeps the others from
  // running. Tests that write into the folder add files of their own, so these stay as they are
  // for all.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    program_ = dir_.path() + QStringLiteral("/ORVEK");
    law_ = program_ + QStringLiteral("/Documentos/Leyes/Ley del IEPS.rtf");
    QVERIFY(writeAll(law_, readAll(fixture("ley_ejemplo.rtf"))));
    QVERIFY(writeAll(program_ + "/Documentos/Varios/Guia.pdf", "%PDF-1.4\n"));
    // The same accented word is stored as two bytes in UTF-8 here and as the single byte e1 in the
    // next file, so a wrong choice of encoding shows in the text.
    QVERIFY(writeAll(program_ + "/Documentos/Varios/nota utf8.txt", "Nota en UTF-8: m\xc3\xa1quinas"));
    QVERIFY(writeAll(program_ + "/Documentos/Varios/nota1252.TXT", "Nota en Windows-1252: m\xe1quinas"));
    // The extension is one the panel accepts but the content is not, which separates an unreadable
    // file from a refused one.
    QVERIFY(writeAll(program_ + "/Documentos/Varios/vieja.doc", "esto no es un documento de Word"));
    // The program and the script really exist, so that refusing them is due to their type and not
    // to a missing file.
    QVERIFY(writeAll(program_ + "/Documentos/Leyes/instalar.exe", "MZ"));
    QVERIFY(writeAll(program_ + "/Documentos/Leyes/correr.sh", "#!/bin/sh\n"));
    QVERIFY(writeAll(program_ + "/Orvek.ini", "[FM3MSS]\n"));
    // The link lies inside the area and has an accepted extension, but leads to a file outside it.
    // Only resolving the link can reveal that.
    QVERIFY(QFile::link(program_ + "/Orvek.ini", program_ + "/Documentos/Leyes/enlace.txt"));
    PanelDocumentoHooks hooks;
    hooks.message = [this](QWidget*, const QString& title, const QString& text,
                           PanelDocumentoHooks::Icon icon) {
      messages_.push_back({title, text, icon});
    };
    hooks.open = [this](QWidget*, const QString& path) { opened_.push_back(path); };
    hooks.saveFileName = [this](QWidget*, const QString& title, const QString& proposed,
                                const QString& filter) {
      // A dialog with another title or filter counts as cancelled and is not recorded, so a wrong
      // text makes the save test fail.
      if (title != panel_texts::kSaveDialogTitle || filter != QStringLiteral("Archivos RTF (*.rtf)"))
        return std::optional<QString>();
      proposed_.push_back(proposed);
      return saveAnswer_;
    };
    hooks_ = std::make_unique<ScopedPanelDocumentoHooks>(hooks);
  }

  // Qt Test calls this before each test and each data row, so the counts below start from zero and
  // an unset answer means cancel.
  void init() {
    messages_.clear();
    opened_.clear();
    proposed_.clear();
    saveAnswer_.reset();
  }

  // The area and name differ from the disk in case and trailing blanks, yet the kept path has the
  // spelling on disk. That path is also the first save target.
  void showsAnRtfLawWithItsAccents() {
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("LEYES"), QStringLiteral("ley del ieps.RTF   ")));
    QCOMPARE(panel->documentPath(), law_);
    QCOMPARE(panel->saveTarget(), law_);
    const QString text = panel->view()->toPlainText();
    QVERIFY(text.contains(QString::fromUtf8("LEY DEL IMPUESTO ESPECIAL SOBRE PRODUCCIÓN Y SERVICIOS")));
    QVERIFY(text.contains(QString::fromUtf8("a continuación se señalan, se aplicarán")));
    QVERIFY(text.contains(QString::fromUtf8("Graduación alcohólica")));
    QVERIFY(text.contains(QString::fromUtf8("Señor contribuyente")));
    // The font name belongs to the RTF font table. Finding it in the view would mean that control
    // data was shown as text.
    QVERIFY(!text.contains(QStringLiteral("Times New Roman")));
    QVERIFY(panel->view()->isReadOnly());
    QVERIFY(messages_.empty());
    QVERIFY(opened_.empty());
    QVERIFY(panel->findChild<QPushButton*>()->isVisible());
  }

  // The search bar starts hidden; the button shows it and moves the focus to its edit. From there
  // the test types as a user would, and each key updates the matches.
  void quickSearchFindsHighlightsAndMoves() {
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf")));
    QVERIFY(!panel->searchBar()->isVisible());
    QPushButton* search = nullptr;
    // The button is found by its caption, so changing the caption breaks this test too.
    for (QPushButton* b : panel->findChildren<QPushButton*>()) {
      if (b->text() == QString::fromUtf8("Búsqueda Rápida")) search = b;
    }
    QVERIFY(search);
    QCOMPARE(search->toolTip(), QString::fromUtf8("Búsqueda rápida por palabra."));
    QTest::mouseClick(search, Qt::LeftButton);
    QVERIFY(panel->searchBar()->isVisible());
    QCOMPARE(panel->focusWidget(), panel->searchEdit());

    // Typed in capitals and without the accent, the word still finds "máquinas": the search
    // ignores case and accents. The selection shows the document's own spelling.
    QTest::keyClicks(panel->searchEdit(), QStringLiteral("MAQUINAS"));
    QCOMPARE(panel->matches().size(), size_t(1));
    QCOMPARE(panel->view()->textCursor().selectedText(), QString::fromUtf8("máquinas"));
    QCOMPARE(panel->view()->extraSelections().size(), 1);

    // The search starts at the cursor.
    panel->view()->moveCursor(QTextCursor::Start);
    panel->searchEdit()->clear();
    QTest::keyClicks(panel->searchEdit(), QStringLiteral("alcoholic"));
    QCOMPARE(panel->matches().size(), size_t(2));  // once in the text, once in a table cell
    QCOMPARE(panel->view()->extraSelections().size(), 2);
    // The first match is current because the cursor was moved to the start before typing.
    QCOMPARE(panel->currentMatch(), 0);
    QCOMPARE(panel->view()->textCursor().selectedText(), QString::fromUtf8("alcohólic"));
    const int first = panel->view()->textCursor().selectionStart();
    // Return moves to the next match, as F3 does, and Shift+F3 goes back. With two matches, F3
    // from index 1 wraps to 0 and Shift+F3 from 0 wraps to 1.
    QTest::keyClick(panel->searchEdit(), Qt::Key_Return);
    QCOMPARE(panel->currentMatch(), 1);
    QVERIFY(panel->view()->textCursor().selectionStart() > first);
    QCOMPARE(panel->view()->textCursor().selectedText(), QString::fromUtf8("alcohólic"));
    QTest::keyClick(panel->searchEdit(), Qt::Key_F3);
    QCOMPARE(panel->currentMatch(), 0);  // wraps around
    QTest::keyClick(panel->searchEdit(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(panel->currentMatch(), 1);

    // A word without matches clears the highlights of the search before it and shows no message.
    panel->searchEdit()->clear();
    QTest::keyClicks(panel->searchEdit(), QStringLiteral("inexistente"));
    QVERIFY(panel->matches().empty());
    QVERIFY(panel->view()->extraSelections().isEmpty());
    QVERIFY(messages_.empty());
  }

  // All matches are counted, but at most 1000 are highlighted. That set has to move with the
  // current match, or jumping to a distant one would land on unmarked text.
  void manyMatchesAreHighlightedAroundTheCurrentOne() {
    QByteArray text;
    // The literal is split after the byte ed because a hex escape takes in every hex digit that
    // follows, and the "c" of "culo" is one.
    for (int i = 0; i < 3000; ++i)
      text +=
          "Art\xed"
          "culo " +
          QByteArray::number(i) + " de la Ley.\r\n";
    QVERIFY(writeAll(program_ + "/Documentos/Varios/larga.txt", text));
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Varios"), QStringLiteral("larga.txt")));
    QCOMPARE(panel->buscar(QStringLiteral("ARTICULO")), 3000);
    QCOMPARE(panel->view()->extraSelections().size(), 1000);
    // Tells whether the current match is among the highlighted ones, by comparing start positions.
    // It needs at least one match, since the index is used without a check.
    const auto highlighted = [&] {
      const int start = panel->matches()[static_cast<size_t>(panel->currentMatch())].start;
      for (const QTextEdit::ExtraSelection& s : panel->view()->extraSelections()) {
        if (s.cursor.selectionStart() == start) return true;
      }
      return false;
    };
    QVERIFY(highlighted());
    QVERIFY(panel->anterior());  // wraps to the last match, at the end of the document
    // One step back from match 0 of 3000 gives index 2999.
    QCOMPARE(panel->currentMatch(), 2999);
    QVERIFY(highlighted());
    // At the end of the document the set is still full: it shifts back instead of being cut off at
    // the last match.
    QCOMPARE(panel->view()->extraSelections().size(), 1000);
    // The cursor has moved as well, not just the index.
    QVERIFY(panel->view()->textCursor().block().text().startsWith(QString::fromUtf8("Artículo 2999 ")));
  }

  // The copy has to equal the file on disk byte for byte, which an export of the view's text would
  // not give. The test goes through a save by key, one by button, a failed one and a cancelled
  // one, counting the messages after each.
  void saveWritesAByteIdenticalCopyWithTheMessage() {
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf")));
    const QByteArray original = readAll(law_);
    const QString copy = dir_.path() + QStringLiteral("/copias/Mi ley.rtf");
    // The folder is made beforehand because the save is expected to write into an existing one, as
    // the failing case further down shows.
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    // Saving must not change the process's current folder; this is compared at the end.
    const QString folderBefore = QDir::currentPath();

    // The answer has to be set before the key press, because the dialog hook runs while keyClick
    // is still being handled.
    saveAnswer_ = copy;
    panel->view()->setFocus();
    QTest::keyClick(panel->view(), Qt::Key_G, Qt::ControlModifier);
    // The first proposal is the document's own path, as no copy exists yet.
    QCOMPARE(proposed_, std::vector<QString>{law_});
    QCOMPARE(readAll(copy), original);
    QCOMPARE(messages_.size(), size_t(1));
    QCOMPARE(messages_[0].title, QStringLiteral("ORVEK"));
    QCOMPARE(messages_[0].text, QStringLiteral("Archivo Guardado con Exito"));
    QCOMPARE(messages_[0].icon, PanelDocumentoHooks::Icon::Information);
    QCOMPARE(panel->saveTarget(), copy);  // the dialog proposes the last copy next time

    // The button does the same; a second save proposes the last target.
    QPushButton* save = nullptr;
    for (QPushButton* b : panel->findChildren<QPushButton*>()) {
      if (b->text() == QStringLiteral("&Guardar")) save = b;
    }
    // save is tested before it is used, as the loop leaves it null if no button has that caption.
    QVERIFY(save && save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(proposed_.back(), copy);
    QCOMPARE(messages_.size(), size_t(2));

    // A copy that cannot be written says so, never that it was saved.
    saveAnswer_ = dir_.path() + QStringLiteral("/no/existe/copia.rtf");
    QTest::keyClick(panel->view(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(messages_.size(), size_t(3));
    // The message gives the bare file name, without its folder.
    QVERIFY(messages_[2].text.startsWith(QString::fromUtf8("No se guardó el archivo \"copia.rtf\"")));
    QCOMPARE(messages_[2].icon, PanelDocumentoHooks::Icon::Warning);

    // Cancelled: nothing happens.
    saveAnswer_.reset();
    QTest::keyClick(panel->view(), Qt::Key_G, Qt::ControlModifier);
    // Still three, counting the two saves and the failure, so a cancel adds no message.
    QCOMPARE(messages_.size(), size_t(3));

    // The law itself is untouched by all the saves, although it was the first name proposed.
    QCOMPARE(readAll(law_), original);
    QCOMPARE(QDir::currentPath(), folderBefore);
    // Documents shown afterwards still come from the program folder.
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf")));
    QCOMPARE(panel->documentPath(), law_);
  }

  // The shortcut and the button both hand over the kept path in its spelling on disk, not the name
  // as it was asked for.
  void openHandsTheConfinedPathToTheOpener() {
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("leyes"), QStringLiteral("LEY DEL IEPS.rtf ")));
    panel->view()->setFocus();
    QTest::keyClick(panel->view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(opened_, std::vector<QString>{law_});
    QVERIFY(!panel->view()->textCursor().hasSelection());  // Ctrl+A opened, it did not select all
    QPushButton* open = nullptr;
    for (QPushButton* b : panel->findChildren<QPushButton*>()) {
      if (b->text() == QStringLiteral("&Abrir Documento")) open = b;
    }
    QVERIFY(open);
    QCOMPARE(open->toolTip(), QStringLiteral("Abrir Documento."));
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(opened_.size(), size_t(2));
    QCOMPARE(opened_.back(), law_);
  }

  // A PDF is not drawn in the view but goes straight to the opener. From then on the kept path is
  // that of the PDF while the view still shows the law, so the two must not be taken to name the
  // same document.
  void pdfGoesToTheOpenerAndTheViewKeepsItsText() {
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf")));
    const QString before = panel->view()->toPlainText();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Varios"), QStringLiteral("guia.PDF")));
    QCOMPARE(opened_, std::vector<QString>{program_ + QStringLiteral("/Documentos/Varios/Guia.pdf")});
    QCOMPARE(panel->view()->toPlainText(), before);
    QCOMPARE(panel->documentPath(), program_ + QStringLiteral("/Documentos/Varios/Guia.pdf"));
    QVERIFY(messages_.empty());
  }

  // Each row is a name that must be refused by the rules on names, types or location. Two steps up
  // from Documentos/Leyes is the program folder, where Orvek.ini does exist, so the first two rows
  // would reach a real file if the steps were followed.
  void refusedNamesLeaveThePanelEmptyAndSayNothing_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("name");
    QTest::newRow("parent steps") << "Leyes"
                                  << "../../Orvek.ini";
    QTest::newRow("parent steps, backslashes") << "Leyes"
                                               << "..\\..\\Orvek.ini";
    QTest::newRow("absolute") << "Leyes"
                              << "/etc/passwd";
    QTest::newRow("drive") << "Leyes"
                           << "C:\\ORVEK\\Orvek.ini";
    QTest::newRow("program") << "Leyes"
                             << "instalar.exe";
    QTest::newRow("script") << "Leyes"
                            << "correr.sh";
    QTest::newRow("link out of the area") << "Leyes"
                                          << "enlace.txt";
    // The extension is an accepted one, which leaves the length of 5004 characters as the cause.
    QTest::newRow("too long") << "Leyes" << QString(5000, QLatin1Char('x')) + ".rtf";
  }

  // Runs once per row. The law is shown first, so an empty view afterwards proves that the refusal
  // cleared it and not that nothing was ever shown.
  void refusedNamesLeaveThePanelEmptyAndSayNothing() {
    QFETCH(QString, area);
    QFETCH(QString, name);
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf")));
    const ShowOutcome outcome = panel->MostrarDocumento(area, name);
    QVERIFY(!outcome);
    QCOMPARE(outcome.kind, ShowOutcome::Kind::Refused);
    // The cause goes to the caller in the outcome, since the panel itself shows no message.
    QVERIFY(!outcome.reason.isEmpty());
    QVERIFY(messages_.empty());
    QVERIFY(panel->view()->toPlainText().isEmpty());
    QVERIFY(opened_.empty());
    // No path is kept, so Ctrl+A and Ctrl+G do nothing.
    QVERIFY(panel->documentPath().isEmpty());
    panel->view()->setFocus();
    QTest::keyClick(panel->view(), Qt::Key_A, Qt::ControlModifier);
    // The dialog is given a real answer here: if the key still reached it, a copy would appear and
    // the checks below would fail.
    saveAnswer_ = dir_.path() + QStringLiteral("/copia-refusada.rtf");
    QTest::keyClick(panel->view(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(opened_.empty());
    QVERIFY(proposed_.empty());
    QVERIFY(!QFile::exists(*saveAnswer_));
    QVERIFY(messages_.empty());
  }

  // A missing or unreadable file: an empty view and no message, but the path stays set, so that
  // "Abrir Documento" hands it to the opener, which says what is wrong with it.
  void missingAndUnreadableFilesKeepTheirPathForTheOpener_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // The kind travels as an int, which QFETCH can read without a metatype declaration for the
    // enum.
    QTest::addColumn<int>("kind");
    // The path column is relative to the program folder. The area takes the spelling of the real
    // folder, Leyes, even though the file is missing.
    QTest::newRow("missing file") << "leyes"
                                  << "No existe.rtf"
                                  << "/Documentos/Leyes/No existe.rtf" << int(ShowOutcome::Kind::Missing);
    // A backslash in the area separates folders. None of these exist, so the path keeps the
    // spelling that was asked for.
    QTest::newRow("missing folder") << "Regulaciones\\SE"
                                    << "Acuerdo.doc"
                                    << "/Documentos/Regulaciones/SE/Acuerdo.doc"
                                    << int(ShowOutcome::Kind::Missing);
    QTest::newRow("missing pdf") << "Varios"
                                 << "Otra guia.pdf"
                                 << "/Documentos/Varios/Otra guia.pdf" << int(ShowOutcome::Kind::Missing);
    QTest::newRow("not word") << "Varios"
                              << "vieja.doc"
                              << "/Documentos/Varios/vieja.doc" << int(ShowOutcome::Kind::Unreadable);
  }

  // Differs from a refusal in the kept path: the view is cleared in both cases, but here Ctrl+A
  // still has something to hand over.
  void missingAndUnreadableFilesKeepTheirPathForTheOpener() {
    QFETCH(QString, area);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(int, kind);
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf")));
    const ShowOutcome outcome = panel->MostrarDocumento(area, name);
    QVERIFY(!outcome);
    QCOMPARE(int(outcome.kind), kind);
    QVERIFY(!outcome.reason.isEmpty());
    QVERIFY(messages_.empty());
    // This matters for the missing PDF: one that exists goes to the opener at once, a missing one
    // only when the user asks.
    QVERIFY(opened_.empty());
    QVERIFY(panel->view()->toPlainText().isEmpty());
    QCOMPARE(panel->documentPath(), program_ + path);
    panel->view()->setFocus();
    QTest::keyClick(panel->view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(opened_, std::vector<QString>{program_ + path});
    QVERIFY(messages_.empty());
  }

  // Every sequence of three steps out of show, search, show another, missing file, refused name and
  // PDF, with the search bar open: nothing may touch a document that was replaced.
  void everySequenceOfShowSearchAndFailureIsSafe() {
    using Step = std::function<void(PanelDocumento&)>;
    // The search has to stay at index 2, because the loop below calls it by that position after
    // every step.
    const std::vector<std::pair<const char*, Step>> steps = {
        {"law", [](PanelDocumento& p) { p.MostrarDocumento(QStringLiteral("Leyes"), "Ley del IEPS.rtf"); }},
        {"note", [](PanelDocumento& p) { p.MostrarDocumento(QStringLiteral("Varios"), "nota1252.TXT"); }},
        {"search",
         [](PanelDocumento& p) {
           // setText starts the search just as typing does, and siguiente then moves within its
           // matches, so both run on whatever document the step before left.
           p.BusquedaRapida();
           p.searchEdit()->setText(QStringLiteral("a"));
           p.siguiente();
         }},
        {"missing", [](PanelDocumento& p) { p.MostrarDocumento(QStringLiteral("Leyes"), "No existe.rtf"); }},
        {"refused",
         [](PanelDocumento& p) { p.MostrarDocumento(QStringLiteral("Leyes"), "../../Orvek.ini"); }},
        {"pdf", [](PanelDocumento& p) { p.MostrarDocumento(QStringLiteral("Varios"), "Guia.pdf"); }},
    };
    // Six steps in three places give 216 sequences, each on a new panel. Repeated steps are
    // included, such as showing the same law twice.
    const size_t n = steps.size();
    for (size_t a = 0; a < n; ++a) {
      for (size_t b = 0; b < n; ++b) {
        for (size_t c = 0; c < n; ++c) {
          // Names the sequence in the failure message, as the indexes alone would not tell which
          // steps led to it.
          const QByteArray name = QByteArray(steps[a].first) + ", search, " + steps[b].first + ", search, " +
                                  steps[c].first + ", search";
          auto panel = newPanel();
          for (size_t s : {a, b, c}) {
            steps[s].second(*panel);
            steps[2].second(*panel);
            // Lets queued work run now, while the document it was queued for may already have been
            // replaced.
            QCoreApplication::processEvents();
          }
          // What is highlighted belongs to the document on show.
          for (const QTextEdit::ExtraSelection& sel : panel->view()->extraSelections())
            QVERIFY2(sel.cursor.document() == panel->view()->document(), name.constData());
          // Where there are matches, one of them must be current; -1 is allowed only with an empty
          // list.
          QVERIFY2(panel->matches().empty() || panel->currentMatch() >= 0, name.constData());
          // repaint draws at once instead of queueing, so the highlights are used within this
          // sequence.
          panel->repaint();
        }
      }
    }
  }

  // Both files have to show the same accented word, whichever way it is stored. The second name is
  // written in the opposite case to the one on disk.
  void textFilesInBothEncodings() {
    auto panel = newPanel();
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Varios"), QStringLiteral("nota utf8.txt")));
    QCOMPARE(panel->view()->toPlainText(), QString::fromUtf8("Nota en UTF-8: máquinas"));
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Varios"), QStringLiteral("NOTA1252.txt")));
    QCOMPARE(panel->view()->toPlainText(), QString::fromUtf8("Nota en Windows-1252: máquinas"));
    // The accent was decoded as a letter and not just displayed: a search without it still finds
    // the word.
    QCOMPARE(panel->buscar(QStringLiteral("Maquinas")), 1);
  }

  // MostrarArchivo takes a full path instead of an area and a name, but keeps the same rules:
  // trailing blanks are dropped, a program is refused and its path forgotten, and a missing file
  // keeps its path.
  void filesTheProgramWroteItself() {
    auto panel = newPanel();
    QVERIFY(panel->MostrarArchivo(program_ + QStringLiteral("/Documentos/Varios/nota utf8.txt   ")));
    QCOMPARE(panel->documentPath(), program_ + QStringLiteral("/Documentos/Varios/nota utf8.txt"));
    QCOMPARE(panel->view()->toPlainText(), QString::fromUtf8("Nota en UTF-8: máquinas"));
    QCOMPARE(panel->MostrarArchivo(program_ + QStringLiteral("/Documentos/Leyes/instalar.exe")).kind,
             ShowOutcome::Kind::Refused);
    QVERIFY(panel->documentPath().isEmpty());
    QCOMPARE(panel->MostrarArchivo(program_ + QStringLiteral("/Documentos/Varios/falta.txt")).kind,
             ShowOutcome::Kind::Missing);
    QCOMPARE(panel->documentPath(), program_ + QStringLiteral("/Documentos/Varios/falta.txt"));
    QVERIFY(messages_.empty());
    QVERIFY(panel->view()->toPlainText().isEmpty());
    QVERIFY(opened_.empty());
  }

  // Leaving out a button also switches off its key. The save answer is set so that a dialog opened
  // by mistake would be recorded.
  void panelWithoutButtonsIgnoresTheKeys() {
    PanelDocumento::Options options;
    options.openButton = false;
    options.saveButton = false;
    auto panel = newPanel(options);
    QVERIFY(panel->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf")));
    panel->view()->setFocus();
    saveAnswer_ = dir_.path() + QStringLiteral("/sin-botones.rtf");
    QTest::keyClick(panel->view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(panel->view(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(opened_.empty());
    QVERIFY(proposed_.empty());
    QVERIFY(panel->view()->textCursor().hasSelection());  // Ctrl+A keeps its usual meaning
  }

  // The hooks are shared by all panels, while the document, path and matches belong to each one.
  void twoPanelsKeepTheirOwnDocuments() {
    auto a = newPanel();
    auto b = newPanel();
    QVERIFY(a->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf")));
    QVERIFY(b->MostrarDocumento(QStringLiteral("Varios"), QStringLiteral("nota utf8.txt")));
    QCOMPARE(a->buscar(QStringLiteral("maquinas")), 1);
    QCOMPARE(b->buscar(QStringLiteral("UTF")), 1);
    QVERIFY(a->view()->toPlainText().contains(QStringLiteral("IMPUESTO")));
    // The search in the second panel ran after this one's and left its matches alone.
    QCOMPARE(a->matches().size(), size_t(1));
    b->view()->setFocus();
    QTest::keyClick(b->view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(opened_, std::vector<QString>{program_ + QStringLiteral("/Documentos/Varios/nota utf8.txt")});
  }

  // LoadFile takes either a full path or the program folder with an area and a name. Unlike the
  // panel, this control does show a message when a name is refused, and it clears its text as
  // well.
  void textControlShowsTextAndRtfFiles() {
    RtfTextControl control;
    control.show();
    QVERIFY(control.LoadFile(program_ + QStringLiteral("/Documentos/Varios/nota1252.TXT")));
    QCOMPARE(control.toPlainText(), QString::fromUtf8("Nota en Windows-1252: máquinas"));
    QVERIFY(control.LoadFile(program_, QStringLiteral("Leyes"), QStringLiteral("ley del ieps.rtf")));
    QVERIFY(control.toPlainText().contains(QString::fromUtf8("PRODUCCIÓN")));
    QVERIFY(messages_.empty());
    QVERIFY(!control.LoadFile(program_, QStringLiteral("Leyes"), QStringLiteral("../../Orvek.ini")));
    QVERIFY(control.toPlainText().isEmpty());
    QCOMPARE(messages_.size(), size_t(1));
    QVERIFY(messages_[0].text.contains(QStringLiteral("Orvek.ini")));
  }

  // Asks for the default hooks directly, because the ones installed for the tests would only
  // record the path. The layer below is replaced instead, so the real opener runs up to the point
  // where it would start a program.
  void defaultOpenerIsTheProgramsShellOpen() {
    std::vector<QUrl> urls;
    orvek::platform::ShellOpenHooks shell;
    shell.open = [&](const QUrl& url) {
      urls.push_back(url);
      return true;
    };
    // Reports every file type as having a program, so the opener goes on to the open call.
    shell.hasAssociation = [](const QString&) { return std::optional<bool>(true); };
    shell.report = [&](QWidget*, const QString& text) {
      messages_.push_back({QString(), text, PanelDocumentoHooks::Icon::None});
    };
    // These hooks write to urls through a reference, so they are removed at the end of this
    // function, before urls is destroyed.
    orvek::platform::ScopedShellOpenHooks scoped(shell);
    defaultPanelDocumentoHooks().open(nullptr, law_);
    QCOMPARE(urls.size(), size_t(1));
    // The path arrives as a file URL, which takes care of the blanks in the name.
    QCOMPARE(urls[0], QUrl::fromLocalFile(law_));
    QVERIFY(messages_.empty());
  }

  // Restores the hooks after the last test, while the recorders they write to still exist.
  void cleanupTestCase() { hooks_.reset(); }
};

// Makes the application object that widgets need and runs the private slots. The class is declared
// in a .cpp file, so the code moc generates for it has to be included after it.
QTEST_MAIN(PanelDocumentoTest)
#include "panel_documento_qtest.moc"
