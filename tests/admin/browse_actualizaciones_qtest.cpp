/*
 * Drives the update history window with simulated keys and checks what it lists, which note it
 * shows and where its shortcuts lead. One temporary program folder, holding a single note, serves
 * the whole run, while init makes a new database with three rows for each backend and cleanup
 * drops it. The panel's hooks write into lists kept by the test object, so the test reads those in
 * place of real message boxes and opened documents.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "admin/ui/browse_actualizaciones.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/panel_documento_hooks.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using test::Backend;

// The update history on SQLite and PostgreSQL: its order, the change note of the selected row
// and the panel's keys. Message boxes, the save dialog and the opener are recorders.
class BrowseActualizacionesTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString program_;
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> context_;
  QStringList messages_;
  QStringList opened_;
  std::optional<QString> saveAnswer_;
  // Declared last, so it is destroyed first: the hooks hold this and use the members above.
  std::unique_ptr<measures::ScopedPanelDocumentoHooks> hooks_;

  // Adds a row by plain SQL, so the table must exist already. The date is a day count: 81619 is 15
  // Jun 2024, and 81500, 119 days less, is 17 Feb 2024.
  void insert(int consecutivo, int fecha, const QString& actualizacion, const QString& modulo,
              const QString& cambios) {
    QSqlQuery q(database_->db());
    q.prepare(
        "INSERT INTO sActualizacionesKavel (CONSECUTIVO, FECHA, ACTUALIZACION, MODULO, CAMBIOS, RUTA) "
        "VALUES (?, ?, ?, ?, ?, '')");
    q.addBindValue(consecutivo);
    q.addBindValue(fecha);
    q.addBindValue(actualizacion);
    q.addBindValue(modulo);
    q.addBindValue(cambios);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
  }

 private slots:
  // Qt Test runs the test slots once per row given here, but initTestCase once in all, so what
  // depends on the backend belongs in init.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    QVERIFY(dir_.isValid());
    program_ = dir_.path() + "/ORVEK";
    QVERIFY(QDir().mkpath(program_ + "/Documentos/Actualizacion"));
    QFile note(program_ + "/Documentos/Actualizacion/7.rtf");
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("{\\rtf1\\ansi Cambios de la actualizacion siete.\\par}");
    note.close();
    measures::PanelDocumentoHooks hooks;
    hooks.message = [this](QWidget*, const QString& title, const QString& text,
                           measures::PanelDocumentoHooks::Icon) { messages_ << title + ": " + text; };
    hooks.open = [this](QWidget*, const QString& path) { opened_ << path; };
    // Reads saveAnswer_ at the moment the dialog would open, so a test can set its answer after
    // the hooks are installed.
    hooks.saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) {
      return saveAnswer_;
    };
    hooks_ = std::make_unique<measures::ScopedPanelDocumentoHooks>(hooks);
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    context_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    QVERIFY(context_->ensureTable(*data::orvekDictionary().table("sActualizacionesKavel")).ok());
    insert(7, 81619, "Tarifa junio", "A", "Nuevas fracciones");
    insert(8, 81619, "Sistema junio", "Z", "Correcciones");
    insert(9, 81500, "Tarifa febrero", "Tarifa", "Altas");
    // The same test object serves each backend in turn, so what the previous run recorded has to
    // go.
    messages_.clear();
    opened_.clear();
    saveAnswer_.reset();
  }

  void cleanup() {
    // The context was built on the database's connection, so it is released first.
    context_.reset();
    database_.reset();
  }

  void listsNewestFirstAndShowsTheSelectedNote() {
    admin::BrowseActualizaciones window(context_, program_);
    window.show();
    window.activateWindow();
    // Keyboard shortcuts need an active window, so the test waits for it before sending keys.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Lista de Actualizaciones"));
    QStandardItemModel* model = window.model();
    QCOMPARE(model->rowCount(), 3);
    // The same day: "Z" before "A"; then the older day.
    QCOMPARE(model->item(0, admin::BrowseActualizaciones::Sistema)->text(), QStringLiteral("Z"));
    QCOMPARE(model->item(1, admin::BrowseActualizaciones::Sistema)->text(), QStringLiteral("A"));
    QCOMPARE(model->item(2, admin::BrowseActualizaciones::Actualizacion)->text(),
             QStringLiteral("Tarifa febrero"));
    QCOMPARE(model->item(0, admin::BrowseActualizaciones::Fecha)->text(), QStringLiteral("15 Jun 24"));
    QVERIFY(window.list()->isColumnHidden(admin::BrowseActualizaciones::Cambios));

    // Sequence 8 has no note: the panel stays empty, nothing is said, the path is kept.
    QCOMPARE(window.changes()->toPlainText(), QStringLiteral("Correcciones"));
    QVERIFY(window.panel()->view()->toPlainText().trimmed().isEmpty());
    QVERIFY(window.panel()->documentPath().endsWith("/Documentos/Actualizacion/8.rtf"));
    QVERIFY(messages_.isEmpty());
    // Ctrl+A passes the path on even though 8.rtf does not exist; the recorder opens nothing.
    QTest::keyClick(window.list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(opened_, QStringList{window.panel()->documentPath()});

    // Sequence 7 shows 7.rtf.
    window.list()->setCurrentIndex(model->index(1, 0));
    QCOMPARE(window.changes()->toPlainText(), QStringLiteral("Nuevas fracciones"));
    QCOMPARE(window.panel()->documentPath(), program_ + "/Documentos/Actualizacion/7.rtf");
    QVERIFY(window.panel()->view()->toPlainText().contains("actualizacion siete"));
    QTest::keyClick(window.list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(opened_.last(), program_ + "/Documentos/Actualizacion/7.rtf");

    // Ctrl+G saves a copy and says so.
    saveAnswer_ = dir_.path() + "/copia.rtf";
    QTest::keyClick(window.list(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(QFile::exists(*saveAnswer_));
    // Comparing the whole list also proves that none of the earlier steps showed a message.
    QCOMPARE(messages_, QStringList{"ORVEK: Archivo Guardado con Exito"});

    // The locator on the date goes to the first row on or before it.
    QTest::keyClicks(window.locator(), "01/03/2024");
    // Typed day first, the date is 1 March 2024. Rows 0 and 1, of 15 June, lie after it; row 2, of
    // 17 February, is the first that does not.
    QCOMPARE(window.list()->currentIndex().row(), 2);
  }
};

QTEST_MAIN(BrowseActualizacionesTest)
#include "browse_actualizaciones_qtest.moc"
