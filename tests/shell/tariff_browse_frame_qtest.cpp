/*
 * Runs the tariff browse inside a real main frame with the program's windows registered, and
 * checks how it works with its neighbours: the SQL trace, the image browse and the mail window.
 * Before a test, init() builds the tables, the context and the frame, and openBrowseOn() brings
 * the browse to a known line. The called windows are modal, so their part of a test is a callback
 * armed with whenShown() before the key or click. Reading and mailing go on in the background,
 * which is why results are waited for with eventually().
 */
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "admin/mail_draft.h"
#include "admin/ui/vent_email.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_trace.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "support/frame_hooks.h"
#include "support/smtp_sink.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/tariff_fixture.h"
#include "tariff/tariff_sql.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/browse_imagenes.h"

using namespace orvek;
using test::Backend;

using orvek::test::eventually;
using orvek::test::whenShown;

namespace {

// A report's progress window may be the active modal window before the dialog
// a test waits for: whenShown looks every 20 ms, for up to 10 s.
constexpr int kTries = 500;
// At 20 ms a look, 500 tries give the 10 s.
constexpr int kIntervalMs = 20;

}  // namespace

// The Mexican tariff browse in the frame calling the windows of other
// subsystems through the window registry: F10 calls the image browse on the
// browse's own context (not the frame's F10), and the line chosen there with
// "Ver " repositions the browse; "Correo" writes the line report's PDF and
// the mail window sends it to the loopback SMTP server.
class TariffBrowseFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    QVERIFY(folder_.isValid());
    // The registration keeps working with the draft and folder of this object for all tests. The
    // folder is where the line reports land, under "PDFs".
    shell::registerProgramWindows(selected_, nullptr, shell::MailSetup{&draft_, folder_.path()});
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    QCOMPARE(tariff::fixture::build(database_->db()), QString());
    frameContext_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    // Tables that the called windows read and tariff::fixture::build() is not relied on to make;
    // they are created from the dictionary through the frame's context.
    for (const char* t : {"sImagenes", "sEmpresas", "gPaises", "sConfiguracion", "sConfiguracionCotizador"})
      QCOMPARE(tariff::fixture::createTable(*frameContext_, t), QString());
    // Beside the fixture's pictures of 01012101, one of another line.
    QCOMPARE(tariff::fixture::insert(database_->db(), "sImagenes",
                                     {{"CONSECUTIVO", 90}, {"FRACCION", QString("0102")}}),
             QString());
    frame_ = std::make_unique<shell::MainFrame>(test::frameHooks(frameContext_, *database_, started_));
    QVERIFY(test::showActive(frame_.get()));
    // The selection object is shared by all runs, so a choice made in an earlier test is wiped
    // before the next one.
    selected_.clear();
    messages_.clear();
  }

  void cleanup() {
    // The frame goes first, while the mail server, the context and the connections its windows use
    // are still there. The messages are checked last, so those raised on closing count too.
    frame_.reset();
    sink_.reset();
    frameContext_.reset();
    started_.clear();
    database_.reset();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  void theBrowseOpenedFromTheFrameReadsItsMainListOnce() {
    // Every statement of the program's connections goes to the trace.
    const QString log = QDir(folder_.path()).filePath(QStringLiteral("SQLTrace.log"));
    // The folder outlives a single backend's run, and statements left in the log by an earlier run
    // would spoil the count.
    QFile::remove(log);
    frameContext_->setTrace(std::make_shared<data::SqlTrace>(log));
    // Called on the frame's context, which carries the trace.
    auto* browse = qobject_cast<tariff::BrowseFraccionesMexicanasNewWindow*>(
        frame_->openWindow(QStringLiteral("BrowseFraccionesMexicanasNew"), false));
    QVERIFY(browse);
    // The list being ready isn't enough: the browse must also have stopped working, or a second
    // reading could still be on its way when the log is examined.
    QVERIFY(eventually([browse] { return browse->listReady() && !browse->busy(); }));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The expected text is built with the SQL forms of the same context, so it matches the backend
    // in use. The "] " in front ties it to the start of a logged statement.
    const QString main = tariff::mainListStatement(data::SqlForms::forContext(*frameContext_)).text;
    QCOMPARE(QString::fromUtf8(file.readAll()).count(QStringLiteral("] ") + main), 1);
  }

  void f10ChoosingAnotherLinesPictureRepositionsTheBrowse() {
    auto* browse = openBrowseOn(5);
    QVERIFY(browse);

    bool called = false;
    // Armed before F10 is pressed, because the key press returns only after the dialog has closed.
    // The flag shows that the callback really ran; without it, a dialog that never came up would
    // go unnoticed at this point.
    whenShown<QDialog>(
        [&called](QDialog* dialog) {
          auto* images = dialog->findChild<tariff::BrowseImagenes*>();
          QVERIFY(images);
          called = true;
          int row = -1;
          // The pictures may arrive after the dialog is shown, so the search is repeated until
          // number 90 turns up. It goes by number and doesn't count on the order of the rows.
          QVERIFY(eventually([images, &row] {
            for (int r = 0; r < images->list()->rowCount(); ++r)
              if (images->numberAt(r) == 90) row = r;
            return row >= 0;
          }));
          images->list()->setCurrentCell(row, 0);
          images->viewButton()->click();
          // The view button is expected to close the dialog by itself, handing the picture's line
          // back to the browse.
          QVERIFY(eventually([dialog] { return !dialog->isVisible(); }));
        },
        kTries, kIntervalMs);
    browse->mainList()->setFocus();
    QTest::keyClick(browse->mainList(), Qt::Key_F10);
    QVERIFY(called);
    // The browse moves to the new line after the dialog has gone, so both its rest and its line
    // are waited for.
    QVERIFY(eventually(
        [browse] { return !browse->busy() && browse->browse().currentLine().fraccion == "0102"; }));
    // Called modally over the browse: the frame opened no window of its own.
    QCOMPARE(frame_->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(started_.size(), 1);  // the browse's own context only
  }

  void correoSendsTheLinesPdfWithItsSubject() {
    // The server has to run before the settings row is written, since that row carries the port it
    // listens on. Where it can't start, the test is skipped with the reason.
    sink_ = std::make_unique<test::SmtpSink>();
    if (!sink_->start({})) QSKIP(qPrintable(sink_->reason()));
    QCOMPARE(tariff::fixture::insert(database_->db(), "sConfiguracion",
                                     {{"SYSID", 1},
                                      {"EMPRESA", QString("Agencia Aduanal Ejemplo")},
                                      {"EMAILSMTP", QString("127.0.0.1")},
                                      {"EMAILPUERTO", sink_->port()},
                                      {"CORREOELECTRONICO", QString("agencia@orvek.mx")}}),
             QString());
    auto* browse = openBrowseOn(7);  // 0101.21.01, NICO 01
    QVERIFY(browse);
    QVERIFY(browse->mailButton()->isEnabled());
    const QString file = QDir(folder_.path()).filePath(QStringLiteral("PDFs/01012101.pdf"));
    // A PDF left by an earlier backend's run would let the test pass without a new report being
    // written.
    QFile::remove(file);

    bool mailed = false;
    whenShown<admin::VentEmail>(
        [this, &mailed, file](admin::VentEmail* mail) {
          QCOMPARE(mail->attachmentsEdit()->text(), file);
          QCOMPARE(mail->subjectEdit()->text(), QStringLiteral("Fraccion: 0101.21.01"));
          mail->toEdit()->setText(QStringLiteral("cliente@x.mx"));
          QVERIFY(mail->send());
          // send() returning true doesn't mean that the mail is out: the outcome comes later, as a
          // user message. It is compared and then cleared, because cleanup() fails on messages
          // left in the list.
          QVERIFY(eventually([this] { return !messages_.isEmpty(); }));
          QCOMPARE(messages_, QStringList{"Envio de Correos.|Correo(s) Enviados correctamente."});
          messages_.clear();
          mailed = true;
        },
        kTries, kIntervalMs);
    browse->mailButton()->click();
    QVERIFY(mailed);
    // The success message is the program's view; what the server received is checked separately
    // from here on.
    QVERIFY(sink_->waitForMessages(1));
    const QJsonObject message = sink_->messages().at(0).toObject();
    QCOMPARE(message[QStringLiteral("subject")].toString(), QStringLiteral("Fraccion: 0101.21.01"));
    const QJsonArray attachments = message[QStringLiteral("attachments")].toArray();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments[0].toObject()[QStringLiteral("filename")].toString(),
             QStringLiteral("01012101.pdf"));
    // The server stores the attachment in a file and reports its path. Comparing it byte for byte
    // with the report shows that the encoding for mail changed nothing.
    QFile sent(attachments[0].toObject()[QStringLiteral("file")].toString());
    QFile written(file);
    QVERIFY(sent.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(sent.readAll(), bytes);
  }

 private:
  // The browse opened from the frame, standing on the line `sysId`.
  tariff::BrowseFraccionesMexicanasNewWindow* openBrowseOn(int sysId) {
    // Passing true starts the browse on a context of its own, which adds one entry to started_.
    auto* browse = qobject_cast<tariff::BrowseFraccionesMexicanasNewWindow*>(
        frame_->openWindow(QStringLiteral("BrowseFraccionesMexicanasNew"), true));
    // The row of an id can't be looked up until the list has been read. Null tells the caller that
    // the window didn't open or didn't settle in time.
    if (!browse || !eventually([browse] { return browse->listReady() && !browse->busy(); })) return nullptr;
    const int row = browse->browse().rowOfSysId(sysId);
    // Moving the cursor sets off further work in the browse, so the line is handed to the test
    // only once the browse is at rest and its current line has the wanted id.
    browse->mainList()->setCurrentIndex(browse->browse().model().index(row, 0));
    if (!eventually(
            [browse, sysId] { return !browse->busy() && browse->browse().currentLine().sysId == sysId; }))
      return nullptr;
    return browse;
  }

  // Declared so that the frame, which is last, is destroyed first, and the folder and draft that
  // the registered windows use are destroyed last.
  test::ProgramFolder folder_;
  admin::MailDraft draft_;
  std::unique_ptr<test::SmtpSink> sink_;
  tariff::FraccionSeleccionada selected_;
  QStringList messages_;
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> frameContext_;
  QList<QSqlDatabase> started_;
  std::unique_ptr<shell::MainFrame> frame_;
};

QTEST_MAIN(TariffBrowseFrameTest)
#include "tariff_browse_frame_qtest.moc"
