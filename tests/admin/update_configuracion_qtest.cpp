/*
 * Drives the update configuration form, the computer form and the counters window through their
 * widgets, then checks what reaches the database, the INI files and the recorded messages. Before
 * each test init builds a new database, temporary folder and data context, and context() gives the
 * forms callbacks that record into members or answer from them instead of showing dialogs. The
 * current form lives in form_, so each open() replaces it and ends the life of pointers to the
 * form before. The tests change the stored row through the same data context as the forms and
 * reopen the form to see the change.
 */
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "admin/computers.h"
#include "admin/super_admin.h"
#include "admin/ui/update_computadoras.h"
#include "admin/ui/update_configuracion.h"
#include "admin/ui/vent_sa.h"
#include "admin/update_interpreter.h"
#include "admin/update_right.h"
#include "admin/update_row_secrets.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::admin;
using test::Backend;

namespace {

// init writes this key to Orvek.ini before a form opens, so sealing and revealing row passwords
// work with a known key. The accept test expects it unchanged in the first section of that file.
const char kKey[] = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";

// A file that cannot be opened gives an empty array, the same as an empty file. The accept test
// compares whole contents, so it fails in both cases.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The configuration form, the computer form and the update counters on SQLite
// and PostgreSQL, offscreen.
class UpdateConfiguracionTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the first test. Its rows are global data, so the whole class
  // runs once for each backend row and init can fetch the value with QFETCH_GLOBAL.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    // QSKIP returns from init at once, so nothing below touches a database that is not there.
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    dir_ = std::make_unique<QTemporaryDir>();
    reporter_ = std::make_unique<data::ScopedRecordingReporter>();
    context_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    data::Table& conf = context_->table(QStringLiteral("sConfiguracion"));
    QVERIFY(conf.open());
    // The row has to exist before readFirstConfigurationRow can load it into the record that
    // setValue and put then change.
    QVERIFY(ensureConfigurationRow(*context_).ok());
    QVERIFY(readFirstConfigurationRow(*context_));
    // FTP and Local are the starting state the tests count on: with Local the "Actualizar Ahora"
    // button starts disabled, and with FTP the first manual download in
    // foldersDownloadAndThisComputer is refused.
    conf.setValue(QStringLiteral("TIPOACTUALIZACION"), QStringLiteral("FTP"));
    conf.setValue(QStringLiteral("CONNECTIONTYPE"), QStringLiteral("Local"));
    QVERIFY(conf.put().ok());
    conf.close();
    // One test object serves all the tests, so both recorders are emptied here. nextFolder_ and
    // host_ keep what an earlier test put in them; a test that depends on either sets it first.
    messages_.clear();
    opened_.clear();
    QVERIFY(platform::writeIniValue(ini(), QString::fromLatin1(kInstallationKeySection),
                                    QString::fromLatin1(kInstallationKeyName), QString::fromLatin1(kKey))
                .ok());
  }

  // The form works on the data context and the context on the database connection, so they go in
  // that order. The folder stays until init replaces it.
  void cleanup() {
    form_.reset();
    context_.reset();
    reporter_.reset();
    database_.reset();
  }

  // Both settings are stored before open(), so the first checks show what the form enables from
  // the row; the later ones show how it follows clicks without a save.
  void enablingAtOpeningAndThePages() {
    setRow(QStringLiteral("TIPOACTUALIZACION"), QStringLiteral("MANUAL"));
    setRow(QStringLiteral("USEPROXY"), 1);
    UpdateConfiguracion* f = open();
    QVERIFY(f->hasRow());
    QCOMPARE(f->windowTitle(), QString::fromUtf8("Configuración "));
    // The field name doubles as the failure text of QVERIFY2, which tells which of the five
    // entries was wrongly enabled.
    for (const char* field : {"SERVIDORFTP", "PAGINAHTTP", "USUARIOFTP", "PASSWORDFTP", "DIRECTORIO_FTP"})
      QVERIFY2(!f->entry(QString::fromLatin1(field))->isEnabled(), field);
    QVERIFY(!f->check(QStringLiteral("TRANSFEERENCIA_BINARIA"))->isEnabled());
    QVERIFY(f->entry(QStringLiteral("PATHMANUAL"))->isEnabled());
    QVERIFY(f->manualFolderButton()->isEnabled());
    // Choosing another type swaps the enabled entries at once: FTP on, the HTTP page and the
    // manual folder off.
    f->updateTypeButton(QStringLiteral("FTP"))->click();
    QVERIFY(f->entry(QStringLiteral("SERVIDORFTP"))->isEnabled());
    QVERIFY(!f->entry(QStringLiteral("PAGINAHTTP"))->isEnabled());
    QVERIFY(!f->manualFolderButton()->isEnabled());

    // Proxy on, authentication off: user and password silver.
    QVERIFY(f->entry(QStringLiteral("PROXYSERVER"))->isEnabled());
    QVERIFY(f->entry(QStringLiteral("PROXYSERVER"))->styleSheet().contains(QStringLiteral("#FFFFFF")));
    QVERIFY(!f->entry(QStringLiteral("PROXYUSER"))->isEnabled());
    QVERIFY(f->entry(QStringLiteral("PROXYUSERPASS"))->styleSheet().contains(QStringLiteral("#C0C0C0")));
    f->check(QStringLiteral("USEPROXYAUTH"))->setChecked(true);
    QVERIFY(f->entry(QStringLiteral("PROXYUSER"))->isEnabled());
    // USEPROXYAUTH is still checked at this point, so PROXYUSER going off shows that USEPROXY
    // overrides it.
    f->check(QStringLiteral("USEPROXY"))->setChecked(false);
    QVERIFY(!f->entry(QStringLiteral("PROXYSERVER"))->isEnabled());
    QVERIFY(!f->entry(QStringLiteral("PROXYUSER"))->isEnabled());
    // The disabled check box keeps its caption: no colour is put on it.
    QVERIFY(!f->check(QStringLiteral("USEPROXYAUTH"))->isEnabled());
    QCOMPARE(f->check(QStringLiteral("USEPROXYAUTH"))->styleSheet(), QString());
    QCOMPARE(f->check(QStringLiteral("USEPROXYAUTH"))->text(),
             QString::fromUtf8("Utilizar Autenticación para el Proxy"));

    // "PROXY" stands before "COTIZADOR" and shows the proxy page.
    QCOMPARE(f->page(), 1);
    f->menuButton(QStringLiteral("PROXY"))->click();
    QCOMPARE(f->page(), 6);
    // The page number alone would not prove which widgets are shown; isAncestorOf ties the number
    // to the page that holds the entry.
    QVERIFY(f->pages()->currentWidget()->isAncestorOf(f->entry(QStringLiteral("PROXYSERVER"))));
    f->menuButton(QStringLiteral("COTIZADOR"))->click();
    QCOMPARE(f->page(), 5);
    QVERIFY(f->pages()->currentWidget()->isAncestorOf(f->logoEdit()));

    // "Local" disables the document server and "Actualizar Ahora".
    QVERIFY(!f->updateNowButton()->isEnabled());
    QVERIFY(!f->documentFolderButton()->isEnabled());
    f->connectionButton(QStringLiteral("Network"))->click();
    QVERIFY(f->updateNowButton()->isEnabled());
    // updateNow shows one message and then opens a page under the webHost from context(). The
    // lists were empty since init, so comparing them whole also proves that the clicks above
    // showed and opened nothing.
    f->updateNow();
    QCOMPARE(messages_, QStringList{"ORVEK|No cuentas con la herramienta de Replicador de docuementos!"});
    QCOMPARE(opened_, QStringList{"https://web.test/Soporte/Replicador/Descargas.htm"});
  }

  // The row starts with FTP, so the first download is refused with a message. The test then goes
  // on to MANUAL, to the folder check and to the name of this computer.
  void foldersDownloadAndThisComputer() {
    UpdateConfiguracion* f = open();
    f->manualDownload();
    QCOMPARE(messages_,
             QStringList{QString::fromUtf8("ORVEK|Solo se puede descargar en modo de actualización manual")});
    QVERIFY(opened_.isEmpty());
    messages_.clear();

    setRow(QStringLiteral("TIPOACTUALIZACION"), QStringLiteral("MANUAL"));
    // 81619 is the day number of 15 June 2024, which the download query must carry as 20240615.
    setRow(QStringLiteral("FECHAULTIMAACT"), 81619);
    form_.reset();
    f = open();
    f->manualDownload();
    QCOMPARE(opened_, QStringList{"https://web.test/Actualizacion_KavelII/zip.php?ini=20240615"});

    // A folder chosen on a local disk is refused; typed text is kept.
    nextFolder_ = QStringLiteral("/home/agente/orvek");
    // The pickFolder callback returns nextFolder_, and fileSystemType answers ext4 for that path,
    // so the form takes it for a local disk. The next choice lies under /mnt/red, answers cifs and
    // is accepted.
    f->chooseServerFolder();
    QCOMPARE(messages_.last(),
             QStringLiteral("Sistema|Debe ser una direccion de red, Ejemplo \\\\Servidor\\Orvek"));
    QVERIFY(f->entry(QStringLiteral("RUTASERVIDOR"))->text().isEmpty());
    nextFolder_ = QStringLiteral("/mnt/red/orvek");
    f->chooseServerFolder();
    QCOMPARE(f->entry(QStringLiteral("RUTASERVIDOR"))->text(), QStringLiteral("/mnt/red/orvek"));
    // Network demands a server path on save, as refusedSavesWriteNoIni shows. This is the very
    // path the folder choice refused, but typed text does not pass through that check, so save()
    // accepts it.
    f->entry(QStringLiteral("RUTASERVIDOR"))->setText(QStringLiteral("/home/agente/orvek"));
    f->connectionButton(QStringLiteral("Network"))->click();
    QVERIFY(f->save());

    f = open();
    QCOMPARE(f->entry(QStringLiteral("RUTASERVIDOR"))->text(), QStringLiteral("/home/agente/orvek"));
    // A name of 40 letters is longer than the entry takes: the message shows it whole, while
    // SERVIDORRED ends up with the first 34.
    host_ = QString(40, QLatin1Char('h'));
    messages_.clear();
    f->identifyComputer();
    QCOMPARE(messages_, QStringList{"Sistema|Nombre de la computadora: " + host_ + "\nIP: 10.1.2.3"});
    QCOMPARE(f->entry(QStringLiteral("SERVIDORRED"))->text(), QString(34, QLatin1Char('h')));
  }

  // Fills in the form, accepts it, and checks each place the data goes to: both INI files byte for
  // byte, the configuration row and the logo table. It then reopens the form to show that a
  // password nobody edits is not sealed anew.
  void acceptWritesTheIniFilesAndSealsThePasswords() {
    // Two logo rows: only the lowest ID changes, by a statement that touches
    // RUTAIMAGEN alone (the stored 16 % would fail the table's old rule).
    QSqlQuery q(database_->db());
    data::Table& cot = context_->table(QStringLiteral("sConfiguracionCotizador"));
    QVERIFY(cot.open());
    // ID 7 goes in before 3, so the first row inserted and the row with the lowest ID are
    // different ones and the test can tell which of them changed.
    for (int id : {7, 3}) {
      cot.clear();
      cot.setValue(QStringLiteral("ID"), id);
      cot.setValue(QStringLiteral("RUTAIMAGEN"), QStringLiteral("viejo.jpg"));
      cot.setValue(QStringLiteral("TASAIVA"), 16);
      QVERIFY(cot.add().ok());
    }
    cot.close();

    UpdateConfiguracion* f = open();
    f->entry(QStringLiteral("EMPRESA"))->setText(QStringLiteral("Agencia Uno"));
    f->entry(QStringLiteral("RUTAFILE"))->setText(QStringLiteral("\\\\srv\\docs"));
    // The two trailing blanks must not reach VivuZaz.ini, where the Ruta line is expected to end
    // right after the folder name.
    f->entry(QStringLiteral("RUTASERVIDOR"))->setText(QStringLiteral("\\\\srv\\orvek  "));
    f->entry(QStringLiteral("SERVIDORFTP"))->setText(QStringLiteral("ftp.orvek.test"));
    f->entry(QStringLiteral("USUARIOFTP"))->setText(QStringLiteral("descargas"));
    // Passwords go in as key strokes through type(), the way a user edits them. A password left
    // untouched keeps its stored text, which the end of this test checks.
    type(f->entry(QStringLiteral("PASSWORDFTP")), QStringLiteral("Ftp-Clave-1"));
    f->check(QStringLiteral("USEPROXY"))->setChecked(true);
    f->check(QStringLiteral("USEPROXYAUTH"))->setChecked(true);
    f->entry(QStringLiteral("PROXYUSER"))->setText(QStringLiteral("proxy"));
    type(f->entry(QStringLiteral("PROXYUSERPASS")), QStringLiteral("Proxy-Clave-2"));
    f->fromEdit()->setText(QStringLiteral("agencia@uno.mx"));
    f->secureBox()->setChecked(true);
    f->mailUserEdit()->setText(QStringLiteral("agente"));
    type(f->mailPasswordEdit(), QStringLiteral("Mail-Clave-3"));
    f->logoEdit()->setText(QStringLiteral("/srv/logo.jpg"));
    QTest::mouseClick(f->acceptButton(), Qt::LeftButton);
    // Both channels have to stay silent: messages_ holds what the form shows, the reporter what
    // the data layer reports when it refuses a row.
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    QVERIFY(reporter_->reporter().messages().isEmpty());

    QByteArray orvek = readAll(ini());
    QByteArray vivu = readAll(dir_->filePath(QStringLiteral("VivuZaz.ini")));
    // rowBytes() gives every column of the row, so a password in clear is found wherever it
    // landed, not just in the columns read further down.
    for (const QByteArray& bytes : {orvek, vivu, rowBytes()})
      for (const char* clear : {"Ftp-Clave-1", "Proxy-Clave-2", "Mail-Clave-3"})
        QVERIFY2(!bytes.contains(clear), clear);
    // Two different keys are at work: passwords in the INI file open with the user's key file,
    // those in the database row with the installation key kept in Orvek.ini.
    platform::SecretStore user(keyPath());
    QCOMPARE(user.reveal(iniValue("EMAIL", "Password")).value(), QStringLiteral("Mail-Clave-3"));
    QCOMPARE(user.reveal(iniValue("ACTUALIZACION", "password_ftp")).value(), QStringLiteral("Ftp-Clave-1"));
    // Having been revealed above, the sealed texts give way to a fixed word, so the rest of the
    // file can be compared byte for byte.
    orvek.replace(iniValue("EMAIL", "Password").toLatin1(), "<protegida>");
    orvek.replace(iniValue("ACTUALIZACION", "password_ftp").toLatin1(), "<protegida>");
    // The comparison fixes the order of sections and keys, the CR LF line ends and the blanks that
    // pad the connection type. SEGURIDAD comes first because init wrote it before the form added
    // its sections.
    QCOMPARE(
        orvek,
        QByteArray("[SEGURIDAD]\r\nClaveInstalacion=") + kKey +
            "\r\n[EMAIL]\r\nSeguridad=1\r\nUser=agente\r\nPassword=<protegida>\r\nFrom=agencia@uno.mx\r\n"
            "[ACTUALIZACION]\r\nservidor_ftp=ftp.orvek.test\r\ndirectorio_ftp=\r\nusuario_ftp=descargas\r\n"
            "password_ftp=<protegida>\r\ntransferencia_binaria=0\r\nsitio_http=\r\n"
            "tipo_conexion=FTP                 \r\ndirectorio_manual=\r\nfecha_actualizacion=0\r\n");
    // LocalPath is the working folder in native separators, Ruta comes from RUTASERVIDOR and
    // RutaFile from RUTAFILE. NetPath is RUTAFILE with a subfolder added to it.
    QCOMPARE(
        vivu,
        QByteArray("[Orvek]\r\nLocalPath=") + QDir::toNativeSeparators(dir_->path()).toUtf8() +
            "\r\nNetPath=\\\\srv\\docs\\Ultima Version\r\nRuta=\\\\srv\\orvek\r\nRutaFile=\\\\srv\\docs\r\n");

    // The row keeps the passwords sealed under the installation's key.
    QVERIFY(readFirstConfigurationRow(*context_));
    const data::Record& r = context_->table(QStringLiteral("sConfiguracion")).record();
    QVERIFY(isSealedForInstallation(r.text(QStringLiteral("PASSWORDFTP")), ini()));
    QCOMPARE(revealRowSecret(r.text(QStringLiteral("PASSWORDFTP")), ini()).value(),
             QStringLiteral("Ftp-Clave-1"));
    QCOMPARE(revealRowSecret(r.text(QStringLiteral("PROXYUSERPASS")), ini()).value(),
             QStringLiteral("Proxy-Clave-2"));
    // Ordered by id, row 3 comes first and must have the new path with its 16 unchanged; row 7
    // must still have the old path.
    QVERIFY(
        q.exec(QStringLiteral("SELECT id, rutaimagen, tasaiva FROM sconfiguracioncotizador ORDER BY id")));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("/srv/logo.jpg"));
    QCOMPARE(q.value(2).toInt(), 16);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("viejo.jpg"));

    // Opened again, the form shows the passwords; untouched, they stay as stored.
    const QString sealed = r.text(QStringLiteral("PASSWORDFTP"));
    f = open();
    QCOMPARE(f->entry(QStringLiteral("PASSWORDFTP"))->text(), QStringLiteral("Ftp-Clave-1"));
    QCOMPARE(f->mailPasswordEdit()->text(), QStringLiteral("Mail-Clave-3"));
    // The sealed texts themselves are compared after this save. Comparing revealed passwords would
    // not notice that the form had sealed the same password again.
    QVERIFY(f->save());
    QVERIFY(readFirstConfigurationRow(*context_));
    QCOMPARE(context_->table(QStringLiteral("sConfiguracion")).record().text(QStringLiteral("PASSWORDFTP")),
             sealed);
  }

  // The two refusals come from different levels, the form's own check of the server path and the
  // data layer's rule for a field. Neither may leave anything of the form in the INI files.
  void refusedSavesWriteNoIni() {
    UpdateConfiguracion* f = open();
    f->connectionButton(QStringLiteral("Network"))->click();
    QVERIFY(!f->save());
    QCOMPARE(messages_, QStringList{"ORVEK|Debes seleccionar la ruta del servidor!"});
    QVERIFY(f->isVisible());
    f->connectionButton(QStringLiteral("Local"))->click();
    // A type outside the field's rule: the data layer refuses the row.
    setRow(QStringLiteral("TIPOACTUALIZACION"), QStringLiteral(""));
    form_.reset();
    f = open();
    QVERIFY(!f->save());
    QVERIFY(!reporter_->reporter().messages().isEmpty());
    // Orvek.ini exists already, since init put the key there, so the test looks for a missing
    // value in it. VivuZaz.ini is written by the form alone, so there the file itself must be
    // missing.
    QCOMPARE(iniValue("ACTUALIZACION", "servidor_ftp"), QString());
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("VivuZaz.ini"))));
  }

  // With the table empty the form object can still be built and asked; hasRow() is what tells the
  // caller that there is nothing to edit.
  void noRowNoForm() {
    QSqlQuery q(database_->db());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM sconfiguracion")));
    UpdateConfiguracion* f = open();
    QVERIFY(!f->hasRow());
    QCOMPARE(messages_, QStringList{"Sistema|Configuracion no definida."});
    // The form may close only once the event loop runs, so QTRY_VERIFY processes events and tries
    // again until it is hidden or the time is up.
    QTRY_VERIFY(!f->isVisible());
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("VivuZaz.ini"))));
  }

  // Inserts two computers through the form and reads them back: the first gets derechoAct 1, the
  // second 0. The third form is filled in but not saved, so the list stays at two.
  void theFirstComputerGetsTheUpdateRight() {
    ConfigurationContext c = context();
    QVERIFY(context_->table(QStringLiteral("sComputadoras")).open());
    for (const char* name : {"CAJA-01", "CAJA-02"}) {
      UpdateComputadoras form(c, UpdateComputadoras::Insert);
      form.nameEdit()->setText(QString::fromLatin1(name));
      QVERIFY(form.save());
      QCOMPARE(form.response(), UpdateComputadoras::kCompleted);
    }
    // The context was built earlier, but its hostName callback reads host_ when it is called, so
    // the new name still reaches the form.
    host_ = QStringLiteral("caja-09");
    UpdateComputadoras identified(c, UpdateComputadoras::Insert);
    identified.identify();
    QCOMPARE(identified.nameEdit()->text(), QStringLiteral("caja-09"));
    QCOMPARE(identified.ipEdit()->text(), QStringLiteral("10.1.2.3"));
    // fileSystemType answers ext4 for this folder, so the computer form refuses it as local and
    // leaves the entry empty.
    nextFolder_ = QStringLiteral("/tmp");
    identified.chooseFolder();
    QVERIFY(identified.folderEdit()->text().isEmpty());
    context_->table(QStringLiteral("sComputadoras")).close();
    const auto all = listComputers(*context_);
    QVERIFY(all.ok());
    QCOMPARE(all->size(), size_t(2));
    QCOMPARE(all->at(0).derechoAct, 1);
    QCOMPARE(all->at(1).derechoAct, 0);
    // The stored name is CAJA-01: lower case and a trailing blank must not keep a computer from
    // being recognised.
    QVERIFY(hasUpdateRight(*context_, QStringLiteral("caja-01 ")).value());
    QVERIFY(!hasUpdateRight(*context_, QStringLiteral("CAJA-02")).value());

    UpdateConfiguracion* f = open();
    QCOMPARE(f->computerList()->rowCount(), 2);
    QCOMPARE(f->computerList()->item(0, 0)->text(), QStringLiteral("CAJA-01"));
    QVERIFY2(orvek::test::cutColumns(f->computerList()).isEmpty(),
             qPrintable(orvek::test::cutColumns(f->computerList())));
    QVERIFY(f->computerList()->isColumnHidden(2));
  }

  // VentSA checks its login against the SUPERADMIN section of Orvek.ini, so name and password are
  // written there first. The test covers a refused change, then an accepted one made from within
  // the configuration form.
  void theCountersWindowAndTheFormAfterIt() {
    QVERIFY(platform::writeIniValue(ini(), QStringLiteral("SUPERADMIN"), QStringLiteral("Usuario"),
                                    QStringLiteral("admin"))
                .ok());
    QVERIFY(platform::writeIniValue(ini(), QStringLiteral("SUPERADMIN"), QStringLiteral("Password"),
                                    QStringLiteral("Clave-SA"))
                .ok());
    // With a second row, counters() returns four numbers, two for each row, which lets the test
    // show that a change of the counters reaches both rows.
    data::Table& conf = context_->table(QStringLiteral("sConfiguracion"));
    QVERIFY(conf.open());
    conf.clear();
    conf.setValue(QStringLiteral("SYSID"), 2);
    conf.setValue(QStringLiteral("TIPOACTUALIZACION"), QStringLiteral("FTP"));
    QVERIFY(conf.add().ok());
    conf.close();
    ConfigurationContext c = context();

    {  // A name changed after the login updates nothing.
      VentSA sa(c);
      QVERIFY(!sa.okButton()->isEnabled());
      sa.userEdit()->setText(QStringLiteral("admin"));
      // The stored password has no blanks at its end; the login must accept it with these three.
      sa.passwordEdit()->setText(QStringLiteral("Clave-SA   "));
      QVERIFY(sa.login());
      QVERIFY(sa.okButton()->isEnabled());
      // The login has enabled the button, but the name is checked again on the click. The window
      // still answers kCompleted, shows the message and leaves all four counters at zero.
      sa.userEdit()->setText(QStringLiteral("otro"));
      sa.consecutiveEdit()->setValue(9);
      sa.okButton()->click();
      QCOMPARE(sa.response(), VentSA::kCompleted);
      QCOMPARE(messages_, QStringList{"Sistema| Usuario incorrecto!"});
      QCOMPARE(counters(), (QList<int>{0, 0, 0, 0}));
    }
    messages_.clear();

    UpdateConfiguracion* f = open();
    f->entry(QStringLiteral("EMPRESA"))->setText(QStringLiteral("sin guardar"));
    // Stands in for the window that changeCounters() would run and goes through VentSA as a user
    // would. It holds c by reference, so it may be called only while this test is running.
    c.runCounters = [&c, this](QWidget*) {
      VentSA sa(c);
      sa.userEdit()->setText(QStringLiteral("admin"));
      sa.passwordEdit()->setText(QStringLiteral("Clave-SA"));
      QVERIFY(sa.login());
      // The text stands for day 81619, the number both rows and the INI file must show afterwards.
      sa.dateEdit()->setText(QStringLiteral("15 Jun 24"));
      sa.consecutiveEdit()->setValue(42);
      sa.okButton()->click();
    };
    // The form gets its context when it is built, so a new one is needed now that runCounters is
    // set; open() without an argument would pass a context that lacks it.
    form_.reset();
    f = open(c);
    f->entry(QStringLiteral("EMPRESA"))->setText(QStringLiteral("sin guardar"));
    f->changeCounters();
    QCOMPARE(messages_, QStringList{"Sistema|Proceso terminado correctamente!"});
    QCOMPARE(counters(), (QList<int>{81619, 42, 81619, 42}));
    QCOMPARE(f->dateEdit()->text(), QStringLiteral("15 Jun 24"));
    // The unsaved text is gone: after the counters window the form shows the values of the stored
    // row again.
    QCOMPARE(f->entry(QStringLiteral("EMPRESA"))->text(), QStringLiteral("***** NO DEFINIDA *****"));
    f->entry(QStringLiteral("EMPRESA"))->setText(QStringLiteral("Agencia Dos"));
    // This save comes after the counters were changed behind the form, and it must write the new
    // date, 81619, not the one the form was opened with.
    QVERIFY(f->save());
    QCOMPARE(reporter_->reporter().numbers(), QList<int>{});
    QCOMPARE(iniValue("ACTUALIZACION", "fecha_actualizacion"), QStringLiteral("81619"));
  }

 private:
  // The forms are told just the working folder, so this name has to match the one they use for
  // their INI file.
  QString ini() const { return dir_->filePath(QStringLiteral("Orvek.ini")); }
  QString keyPath() const { return dir_->filePath(QStringLiteral("user.key")); }
  QString iniValue(const char* section, const char* key) const {
    return platform::readIniValue(ini(), QString::fromLatin1(section), QString::fromLatin1(key));
  }

  // Changes one field of the first configuration row and leaves the table closed again. A failed
  // QVERIFY here marks the test as failed but returns only from this helper.
  void setRow(const QString& field, const QVariant& value) {
    data::Table& conf = context_->table(QStringLiteral("sConfiguracion"));
    QVERIFY(conf.open());
    QVERIFY(readFirstConfigurationRow(*context_));
    conf.setValue(field, value);
    QVERIFY(conf.put().ok());
    conf.close();
  }

  // Each value is followed by a bar, so that the end of one column and the start of the next
  // cannot be read together as one text.
  QByteArray rowBytes() {
    QSqlQuery q(database_->db());
    QByteArray all;
    if (q.exec(QStringLiteral("SELECT * FROM sconfiguracion")))
      while (q.next())
        for (int i = 0; i < q.record().count(); ++i) all += q.value(i).toString().toUtf8() + '|';
    return all;
  }

  // Gives date and sequence of each row in SYSID order, so two rows with day 81619 and sequence 42
  // read as 81619, 42, 81619, 42.
  QList<int> counters() {
    QSqlQuery q(database_->db());
    QList<int> out;
    if (q.exec(QStringLiteral("SELECT fechaultimaact, consecutivoact FROM sconfiguracion ORDER BY sysid")))
      while (q.next()) out << q.value(0).toInt() << q.value(1).toInt();
    return out;
  }

  // With all the text selected, the first key replaces what the entry holds; otherwise the typed
  // text would be added to it.
  static void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }

  // Builds a new set of callbacks on each call. They capture this object, so a change to
  // nextFolder_ or host_ takes effect even in a form that is already open.
  ConfigurationContext context() {
    ConfigurationContext c;
    c.data = context_;
    c.workingFolder = dir_->path();
    c.keyFilePath = keyPath();
    c.webHost = QStringLiteral("https://web.test");
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    // Every question is answered with yes and none is recorded, so a test cannot see from
    // messages_ that the form asked.
    c.ask = [](QWidget*, const QString&, const QString&) { return true; };
    c.pickFolder = [this](QWidget*, const QString&, const QString&) { return nextFolder_; };
    c.openWithShell = [this](QWidget*, const QString& target) { opened_ << target; };
    c.hostName = [this] { return host_; };
    c.hostAddress = [](const QString&) { return QStringLiteral("10.1.2.3"); };
    // The forms tell a network folder from a local disk by this type. Any path under /mnt/red
    // counts as network, all others as local.
    c.fileSystemType = [](const QString& path) -> QByteArray {
      return path.startsWith(QStringLiteral("/mnt/red")) ? "cifs" : "ext4";
    };
    return c;
  }

  UpdateConfiguracion* open() { return open(context()); }
  // The new form is built before the old one is destroyed by the assignment, so both exist for a
  // moment; a test that wants the old one gone first resets form_. The returned pointer is owned
  // by form_.
  UpdateConfiguracion* open(const ConfigurationContext& c) {
    form_ = std::make_unique<UpdateConfiguracion>(c);
    form_->show();
    return form_.get();
  }

  // Members are destroyed in reverse order, so the form goes before the context and the context
  // before the database, the same order cleanup keeps.
  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  std::shared_ptr<data::DataContext> context_;
  std::unique_ptr<UpdateConfiguracion> form_;
  QStringList messages_;
  QStringList opened_;
  QString nextFolder_;
  QString host_ = QStringLiteral("caja-01");
};

QTEST_MAIN(UpdateConfiguracionTest)
#include "update_configuracion_qtest.moc"
