/*
 * Adds, edits or deletes a picture row through the caller's sImagenes buffer. A delete request is
 * handled without building the form; otherwise build() makes the fields, load() fills them, and
 * typed line, company and country keys are checked or looked up through key sources. accept()
 * checks the three keys again, copies the fields to the buffer and has saveRow() write it, an
 * insert taking its number within a transaction. Pickers and key sources work on the same data
 * context as the form, so it must outlive the dialog.
 */
#include "tariff/ui/update_imagenes.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "data/transaction.h"
#include "kits/forms/delete_request.h"
#include "kits/forms/window_codes.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "platform/clip.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"
#include "platform/ui/lookup_entry.h"
#include "platform/ui/picture_box.h"
#include "tariff/fraccion_record.h"
#include "tariff/ui/select_fracciones_mex.h"

namespace orvek::tariff {

namespace {

const QString kImages = QStringLiteral("sImagenes");
const QString kProcedure = QStringLiteral("UpdateImagenes");

// accept() checks the line with the same clipped text that store() writes, so the key checked and
// the key saved agree.
QString clip(const QLineEdit* e) { return platform::clipped(e->text()); }

// The tariff lines of sFracciones, looked up in SelectFraccionesMex.
class TariffLineKeys : public forms::TableKeySource {
 public:
  // The context is kept by reference. build() passes the form's own copy, not the constructor's
  // argument, so the reference does not depend on how long the caller keeps its context. The empty
  // last argument leaves out a buffer picker, as pick() is overridden below.
  TariffLineKeys(const TariffWindowContext& context, data::DataContext& data)
      : TableKeySource(data, QStringLiteral("sFracciones"), QStringLiteral("FRACCION"),
                       QStringLiteral("SFRACC:AKFRACCION"), {}),
        context_(context) {}

  // The line picker is given the typed text and hands back a key. The company and country pickers
  // work through the record buffer instead, so they need no class of their own and go in by way of
  // onData().
  std::optional<QString> pick(const QString& typed, QWidget* window) const override {
    return SelectFraccionesMex::chooseLine(context_, typed, window);
  }

 private:
  const TariffWindowContext& context_;
};

// A picker of the context that works on the form's record buffers; none when
// the context has none.
forms::TableKeySource::BufferPicker onData(const std::function<int(data::DataContext&, QWidget*)>& pick,
                                           data::DataContext& data) {
  // Wrapping an empty function in the lambda would make a picker that looks present and throws
  // when it is called, so emptiness is passed on as it is.
  if (!pick) return {};
  // The function is copied into the lambda, but the data context is held by reference.
  return [pick, &data](QWidget* window) { return pick(data, window); };
}

}  // namespace

int UpdateImagenes::run(const TariffWindowContext& context, data::DataContext& data, int request,
                        std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent) {
  // Returns before the constructor runs, so a delete neither clears the buffer nor uses the
  // history.
  if (request == forms::RequestDelete) return forms::deleteRequested(data.table(kImages), true);
  UpdateImagenes form(context, data, request, std::move(history), parent);
  form.exec();
  return form.response();
}

UpdateImagenes::UpdateImagenes(const TariffWindowContext& context, data::DataContext& dataContext,
                               int request, std::shared_ptr<platform::FieldHistoryRecord> history,
                               QWidget* parent)
    : QDialog(parent),
      context_(context),
      data_(dataContext),
      request_(request),
      response_(forms::ResponseCancelled) {
  setObjectName(kProcedure);
  setWindowTitle(request_ == forms::RequestInsert ? QStringLiteral("Agregar Imagen")
                                                  : QStringLiteral("Editar Imagen"));
  // A caller may pass no history record; a new one then stands in, so FieldHistory is not given a
  // null pointer, but nothing is carried over to a later form.
  history_ = new platform::FieldHistory(
      this, history ? std::move(history) : std::make_shared<platform::FieldHistoryRecord>());
  data_.table(kImages).open();
  // Must come before load(), or a new picture would open showing the row last held in the buffer.
  // Values primed by the caller for an insert are dropped here too.
  if (request_ == forms::RequestInsert) data_.table(kImages).clear();
  build();
  load();
  context_.placeWindow(this, kProcedure);
}

// Pairs with the open() in the constructor, however the form was closed.
UpdateImagenes::~UpdateImagenes() { data_.table(kImages).close(); }

void UpdateImagenes::build() {
  auto entry = [this](const char* name, int length, const char* tip) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    if (*tip) e->setToolTip(QString::fromUtf8(tip));
    return e;
  };
  fraccion_ = entry("FRACCION", 10, "Fraccion arancelarias a 8 digitos");
  empresa_ = entry("EMPRESA", 10, "Nombre de la Empresa");
  numParte_ = entry("NUMPARTE", 50, "");
  pais_ = entry("PAIS", 3, "Clave para Saaai M3");
  consecutivo_ = entry("CONSECUTIVO", 11, "");
  // The user cannot type the number: saveRow() assigns it on an insert and store() leaves it out,
  // so an edit keeps the one it has.
  consecutivo_->setReadOnly(true);
  descripcion_ = new QPlainTextEdit(this);
  descripcion_->setObjectName(QStringLiteral("DESCRIPCION"));
  descripcion_->setToolTip(QStringLiteral("Descripcion de la Fraccion"));
  ruta_ = new QPlainTextEdit(this);
  ruta_->setObjectName(QStringLiteral("RUTA"));
  ruta_->setMaximumHeight(60);
  picture_ = new platform::PictureBox(this);
  lineButton_ = new QPushButton(QStringLiteral("..."), this);
  companyButton_ = new QPushButton(QStringLiteral("..."), this);
  countryButton_ = new QPushButton(QStringLiteral("..."), this);
  photoButton_ = new QPushButton(QStringLiteral("..."), this);
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  accept_->setToolTip(QStringLiteral("Aceptar"));
  cancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  cancel_->setToolTip(QStringLiteral("Cancelar"));
  for (QPushButton* b : {lineButton_, companyButton_, countryButton_, photoButton_, accept_, cancel_})
    b->setAutoDefault(false);
  history_->addField(fraccion_, QStringLiteral("FRACCION"));
  history_->addField(numParte_, QStringLiteral("NUMPARTE"));
  history_->addField(descripcion_, QStringLiteral("DESCRIPCION"));
  history_->addField(pais_, QStringLiteral("PAIS"));
  history_->addField(ruta_, QStringLiteral("RUTA"));
  history_->addField(consecutivo_, QStringLiteral("CONSECUTIVO"));

  auto withButton = [this](QWidget* e, QPushButton* b, bool buttonFirst = false) {
    return platform::entryWithButton(this, e, b, buttonFirst);
  };
  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8("Fracción:"), withButton(fraccion_, lineButton_));
  form->addRow(QStringLiteral("Empresa:"), withButton(empresa_, companyButton_, true));
  form->addRow(QStringLiteral("Num Parte:"), numParte_);
  form->addRow(QString::fromUtf8("Descripción:"), descripcion_);
  form->addRow(QString::fromUtf8("País:"), withButton(pais_, countryButton_));
  form->addRow(QStringLiteral("Foto:"), withButton(ruta_, photoButton_));
  form->addRow(QStringLiteral("Consecutivo:"), consecutivo_);
  auto* fields = new QHBoxLayout;
  fields->addLayout(form, 3);
  fields->addWidget(picture_, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(accept_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  resize(760, 420);
  // The three key objects are made here and not in the initializer list because each needs its
  // entry to exist already.
  lineKey_.emplace(std::make_unique<TariffLineKeys>(context_, data_), fraccion_, this);
  companyKey_.emplace(std::make_unique<forms::TableKeySource>(
                          data_, QStringLiteral("sEmpresas"), QStringLiteral("CLAVE_EMPRESA"),
                          QStringLiteral("CATEMP:PK_CLAVEEMP"), onData(context_.pickCompany, data_)),
                      empresa_, this);
  // The country entry holds the CLAVEM3 key of gPaises, not the country's name.
  countryKey_.emplace(std::make_unique<forms::TableKeySource>(
                          data_, QStringLiteral("gPaises"), QStringLiteral("CLAVEM3"),
                          QStringLiteral("PAIS:PKCLAVEM3"), onData(context_.pickCountry, data_)),
                      pais_, this);
  setTabOrder(fraccion_, lineButton_);

  // editingFinished can also come when an untouched field is left. Typing sets the modified flag
  // and setText() clears it, so tabbing through a freshly loaded form starts no checks; the same
  // holds for company and country below.
  connect(fraccion_, &QLineEdit::editingFinished, this, [this] {
    if (fraccion_->isModified()) lineAccepted();
  });
  connect(empresa_, &QLineEdit::editingFinished, this, [this] {
    if (empresa_->isModified()) companyAccepted();
  });
  connect(pais_, &QLineEdit::editingFinished, this, [this] {
    if (pais_->isModified()) countryAccepted();
  });
  connect(lineButton_, &QPushButton::clicked, this, &UpdateImagenes::lineLookup);
  connect(companyButton_, &QPushButton::clicked, this, &UpdateImagenes::companyLookup);
  connect(countryButton_, &QPushButton::clicked, this, &UpdateImagenes::countryLookup);
  connect(photoButton_, &QPushButton::clicked, this, &UpdateImagenes::photoChosen);
  connect(accept_, &QPushButton::clicked, this, &UpdateImagenes::accept);
  connect(cancel_, &QPushButton::clicked, this, &UpdateImagenes::reject);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(accept_);
  enterAsTab->Setup();
}

void UpdateImagenes::load() {
  const data::Table& t = data_.table(kImages);
  fraccion_->setText(t.clipped(QStringLiteral("FRACCION")));
  empresa_->setText(t.clipped(QStringLiteral("EMPRESA")));
  numParte_->setText(t.clipped(QStringLiteral("NUMPARTE")));
  descripcion_->setPlainText(t.text(QStringLiteral("DESCRIPCION")));
  pais_->setText(t.clipped(QStringLiteral("PAIS")));
  ruta_->setPlainText(t.clipped(QStringLiteral("RUTA")));
  consecutivo_->setText(t.text(QStringLiteral("CONSECUTIVO")));
  // Taken from the widgets and not from the table, because a widget may alter what it is given: a
  // description with CR LF line ends reads back with LF alone. Compared with the raw column, an
  // untouched form would count as changed.
  opened_ = {fraccion_->text(),           empresa_->text(), numParte_->text(),
             descripcion_->toPlainText(), pais_->text(),    ruta_->toPlainText()};
  photoAccepted();
}

// Compares the same six fields in the same order as load() recorded them, so both lists must be
// changed together. Text typed and then put back counts as unchanged.
bool UpdateImagenes::changed() const {
  return opened_ != QStringList{fraccion_->text(),           empresa_->text(), numParte_->text(),
                                descripcion_->toPlainText(), pais_->text(),    ruta_->toPlainText()};
}

void UpdateImagenes::store() {
  // Changes the buffer only; saveRow() does the writing. The description is kept as typed, while
  // the other fields are clipped.
  data::Table& t = data_.table(kImages);
  t.setValue(QStringLiteral("FRACCION"), clip(fraccion_));
  t.setValue(QStringLiteral("EMPRESA"), clip(empresa_));
  t.setValue(QStringLiteral("NUMPARTE"), clip(numParte_));
  t.setValue(QStringLiteral("DESCRIPCION"), descripcion_->toPlainText());
  t.setValue(QStringLiteral("PAIS"), clip(pais_));
  t.setValue(QStringLiteral("RUTA"), platform::clipped(ruta_->toPlainText()));
}

// Used when the field is left, where the result is ignored; accept() asks the table itself through
// holdsRow().
bool UpdateImagenes::lineAccepted() { return lineKey_->accepted(); }

void UpdateImagenes::lineLookup() { lineKey_->lookup(); }

// The result matters in accept(), which stops when it is false.
bool UpdateImagenes::companyAccepted() { return companyKey_->accepted(); }

void UpdateImagenes::companyLookup() { companyKey_->lookup(); }

bool UpdateImagenes::countryAccepted() { return countryKey_->accepted(); }

void UpdateImagenes::countryLookup() { countryKey_->lookup(); }

// Only refreshes the preview and refuses nothing. No signal of the path box is connected, so a
// path typed by hand is shown when the photo button is used or the form is accepted.
void UpdateImagenes::photoAccepted() { picture_->showFile(platform::clipped(ruta_->toPlainText())); }

void UpdateImagenes::photoChosen() {
  const QString chosen = context_.fileDialog(
      this, QStringLiteral("Elegir la imagen de la parte"),
      QStringLiteral("archivos jpg (*.JPG *.jpg);;Archivos bmp (*.bmp);;Archivos GIF (*.gif)"),
      platform::clipped(ruta_->toPlainText()), false);
  // A cancelled dialog gives an empty text, which must not wipe the path already there.
  if (!chosen.isEmpty()) ruta_->setPlainText(chosen);
  photoAccepted();
}

// Adds (with the next number, read under the dialect's numbering lock in the
// insert's transaction) or writes back the row; the data layer shows why not.
bool UpdateImagenes::saveRow() {
  data::Table& images = data_.table(kImages);
  // An edit keeps its number, so it needs neither the lock nor the transaction below.
  if (request_ != forms::RequestInsert) return images.update().ok();
  data::Transaction tx(data_);
  if (!tx.active()) {
    context_.notice(this, QString(), tx.beginStatus().error().text());
    return false;
  }
  const QString lock = data_.dialect().autoNumberLock(data_.sqlTableName(kImages));
  // Without the lock two users could both read 41 as the highest number and both insert 42. It has
  // to be taken before the maximum is read; an empty text means the dialect has no lock statement
  // to run.
  if (!lock.isEmpty()) {
    QSqlQuery q(data_.database());
    if (!q.exec(lock)) {
      context_.notice(this, QString(), q.lastError().text());
      return false;
    }
  }
  statements::SqlFileStatementRunner runner(data_);
  const auto top = runner.run(
      {data::SqlForms::forContext(data_).render(QStringLiteral("SELECT max(consecutivo) FROM {sImagenes} ")),
       {}});
  if (!top) {
    context_.notice(this, QString(), top.error().text());
    return false;
  }
  // A highest number of 41 gives 42. If the insert is then refused, the number stays in the buffer
  // and on screen, but the next attempt reads the maximum again and replaces both.
  images.setValue(QStringLiteral("CONSECUTIVO"), statements::firstNumber(*top) + 1);
  consecutivo_->setText(images.text(QStringLiteral("CONSECUTIVO")));
  if (!images.insert()) return false;
  // The row counts as saved only once the commit succeeds; the returns above leave without
  // reaching it.
  if (Status c = tx.commit(); !c) {
    context_.notice(this, QString(), c.error().text());
    return false;
  }
  return true;
}

void UpdateImagenes::accept() {
  // Checked even if the field was never touched, since an entry left empty on a new picture starts
  // no check of its own.
  if (!data::holdsRow(data_, QStringLiteral("sFracciones"), QStringLiteral("FRACCION"), clip(fraccion_),
                      QStringLiteral("SFRACC:AKFRACCION"))) {
    context_.notice(this, QStringLiteral("Sistema"),
                    QString::fromUtf8("En una oportunidad favor de capturar la fracción."));
    fraccion_->clear();
    fraccion_->setFocus();
    return;
  }
  // The country is not checked while the company is refused, so the user deals with one field at a
  // time.
  if (!companyAccepted() || !countryAccepted()) return;
  photoAccepted();
  // Comes after the key checks, so a refused key leaves the sImagenes buffer without the typed
  // values.
  store();
  if (!saveRow()) return;
  history_->save();
  response_ = forms::ResponseCompleted;
  // The qualified name is needed: a plain accept() would call this method again without end.
  QDialog::accept();
}

// Escape and the title bar's close button arrive here as well, because QDialog calls its virtual
// reject() for both. Returning without QDialog::reject() keeps the form open.
void UpdateImagenes::reject() {
  // changed() is tested first, so the question is asked only when there is something to lose.
  if (changed() && !data_.report(data::MsgConfirmCancel, {})) return;
  response_ = forms::ResponseCancelled;
  QDialog::reject();
}

}  // namespace orvek::tariff
