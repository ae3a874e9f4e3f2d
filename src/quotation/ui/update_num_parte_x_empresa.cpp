/*
 * A modal dialog that adds or edits one row of the sNumPartesXEmpresa buffer. The constructor
 * builds the widgets and then loads the buffer into them. While the user edits, the part,
 * tariff-line and country entries are checked as they are left, and the pickers pass their choice
 * back through shared table buffers of the same context. Accepting copies the widgets into the
 * buffer and writes the row. Leaving any other way keeps the cancelled response set at
 * construction, which is what run() returns.
 */
#include "quotation/ui/update_num_parte_x_empresa.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "kits/forms/delete_request.h"
#include "kits/forms/window_codes.h"
#include "platform/clip.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/lookup_entry.h"
#include "platform/ui/picture_box.h"
#include "quotation/company_store.h"
#include "quotation/ui/catalogue_browse.h"

namespace orvek::quotation {

namespace {

const QString kParts = QStringLiteral("sNumPartesXEmpresa");
const QString kProcedure = QStringLiteral("UpdateNumParteXEmpresa");

QString clip(const QLineEdit* e) { return platform::clipped(e->text()); }

}  // namespace

// The row is taken from the context's buffer, so the caller must have primed it or made it current
// before calling. A delete request returns before any widget exists; other requests block in
// exec() until the dialog closes.
int UpdateNumParteXEmpresa::run(const QuotationWindowContext& context, int request,
                                std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent) {
  if (request == forms::RequestDelete) return forms::deleteRequested(context.data->table(kParts), true);
  UpdateNumParteXEmpresa form(context, request, std::move(history), parent);
  form.exec();
  return form.response();
}

UpdateNumParteXEmpresa::UpdateNumParteXEmpresa(QuotationWindowContext context, int request,
                                               std::shared_ptr<platform::FieldHistoryRecord> history,
                                               QWidget* parent)
    : QDialog(parent), context_(std::move(context)), request_(request), response_(forms::ResponseCancelled) {
  setObjectName(kProcedure);
  setWindowTitle(request_ == forms::RequestInsert ? QString::fromUtf8("Agregar Número de Parte")
                                                  : QString::fromUtf8("Editar Número de Parte"));
  // A null history gets a fresh record, which lives only as long as this window keeps it. A record
  // passed in is shared with the caller, so what is saved here is still there when the next window
  // opens.
  history_ = new platform::FieldHistory(
      this, history ? std::move(history) : std::make_shared<platform::FieldHistoryRecord>());
  // build() has to precede load(), which writes straight into the widgets it creates.
  build();
  load();
  context_.placeWindow(this, kProcedure);
}

void UpdateNumParteXEmpresa::build() {
  const data::TableDef& def = context_.data->table(kParts).def();
  // One column name drives everything about an entry: its object name, its history key and its
  // maximum length. It must exist in the sNumPartesXEmpresa definition, because the result of
  // field() is dereferenced at once.
  auto line = [this, &def](const char* field, const char* tip) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(field));
    e->setMaxLength(def.field(QString::fromLatin1(field))->size);
    if (*tip) e->setToolTip(QString::fromUtf8(tip));
    history_->addField(e, QString::fromLatin1(field));
    return e;
  };
  empresa_ = line("EMPRESA", "Clave de la Empresa.");
  numParte_ = line("NUMPARTE", "");
  fraccion_ = line("FRACCION", "Fraccion arancelarias a 8 digitos");
  pais_ = line("PAIS", "Clave para Saaai M3");
  descripcion_ = new QPlainTextEdit(this);
  descripcion_->setObjectName(QStringLiteral("DESCRIPCION"));
  descripcion_->setToolTip(QStringLiteral("Descripcion de la Fraccion"));
  history_->addField(descripcion_, QStringLiteral("DESCRIPCION"));
  foto_ = line("FOTO", "");
  picture_ = new platform::PictureBox(this);
  partButton_ = new QPushButton(QStringLiteral("..."), this);
  lineButton_ = new QPushButton(QStringLiteral("..."), this);
  countryButton_ = new QPushButton(QStringLiteral("..."), this);
  photoButton_ = new QPushButton(QStringLiteral("..."), this);
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  cancel_ = new QPushButton(QStringLiteral("&Salir"), this);
  // Push buttons in a QDialog are auto-default, so Enter in an entry would press one of them.
  // Turning that off leaves Enter free to move between the entries.
  for (QPushButton* b : {partButton_, lineButton_, countryButton_, photoButton_, accept_, cancel_})
    b->setAutoDefault(false);
  auto withButton = [this](QWidget* e, QPushButton* b) { return platform::entryWithButton(this, e, b); };
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Empresa:"), empresa_);
  form->addRow(QStringLiteral("Num Parte:"), withButton(numParte_, partButton_));
  form->addRow(QString::fromUtf8("Fracción:"), withButton(fraccion_, lineButton_));
  form->addRow(QString::fromUtf8("País de Origen:"), withButton(pais_, countryButton_));
  form->addRow(QString::fromUtf8("Descripción:"), descripcion_);
  form->addRow(QStringLiteral("Foto:"), withButton(foto_, photoButton_));
  auto* fields = new QHBoxLayout;
  fields->addLayout(form, 2);
  fields->addWidget(picture_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(accept_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  resize(720, 360);
  // The tariff line is looked up in the context's tariff-line picker, the
  // country in BrowseGPaises; both leave the chosen row in their buffer.
  lineKey_.emplace(std::make_unique<forms::TableKeySource>(
                       *context_.data, QStringLiteral("sFracciones"), QStringLiteral("FRACCION"),
                       QStringLiteral("SFRACC:AKFRACCION"), context_.pickTariffLine),
                   fraccion_, this);
  // The lambda reads context_ through this when the picker opens, so it relies on the dialog
  // outliving countryKey_, which holds as that is a member.
  countryKey_.emplace(
      std::make_unique<forms::TableKeySource>(*context_.data, QStringLiteral("gPaises"),
                                              QStringLiteral("CLAVEM3"), QStringLiteral("PAIS:PKCLAVEM3"),
                                              [this](QWidget* window) {
                                                return CatalogueBrowse::run(context_, Catalogue::Paises,
                                                                            forms::RequestSelect, window);
                                              }),
      pais_, this);

  // editingFinished also fires when an entry is merely passed through. Testing isModified() limits
  // the check to text the user typed, since setText() clears that flag; values put in by load() or
  // fillFrom() are therefore not looked up again.
  connect(numParte_, &QLineEdit::editingFinished, this, [this] {
    if (numParte_->isModified()) partAccepted();
  });
  connect(fraccion_, &QLineEdit::editingFinished, this, [this] {
    if (fraccion_->isModified()) lineAccepted();
  });
  connect(pais_, &QLineEdit::editingFinished, this, [this] {
    if (pais_->isModified()) countryAccepted();
  });
  // The photo path has no such test: the preview is simply reloaded each time the entry is left.
  connect(foto_, &QLineEdit::editingFinished, this, [this] { picture_->showFile(clip(foto_)); });
  connect(partButton_, &QPushButton::clicked, this, &UpdateNumParteXEmpresa::partLookup);
  connect(lineButton_, &QPushButton::clicked, this, &UpdateNumParteXEmpresa::lineLookup);
  connect(countryButton_, &QPushButton::clicked, this, &UpdateNumParteXEmpresa::countryLookup);
  connect(photoButton_, &QPushButton::clicked, this, &UpdateNumParteXEmpresa::photoChosen);
  connect(accept_, &QPushButton::clicked, this, &UpdateNumParteXEmpresa::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* enterAsTab = new platform::EnterAsTab(this);
  // The accept button is excluded so that Enter on it is not turned into a Tab.
  enterAsTab->AddExcluded(accept_);
  enterAsTab->Setup();
}

void UpdateNumParteXEmpresa::load() {
  const data::Table& t = context_.data->table(kParts);
  empresa_->setText(t.clipped(QStringLiteral("EMPRESA")));
  numParte_->setText(t.clipped(QStringLiteral("NUMPARTE")));
  fraccion_->setText(t.clipped(QStringLiteral("FRACCION")));
  pais_->setText(t.clipped(QStringLiteral("PAIS")));
  descripcion_->setPlainText(t.text(QStringLiteral("DESCRIPCION")));
  foto_->setText(t.clipped(QStringLiteral("FOTO")));
  picture_->showFile(clip(foto_));
}

// Changes only the buffer; the row itself is written later by accept(). The description goes in as
// typed, while the single-line entries are clipped first.
void UpdateNumParteXEmpresa::store() {
  data::Table& t = context_.data->table(kParts);
  t.setValue(QStringLiteral("EMPRESA"), clip(empresa_));
  t.setValue(QStringLiteral("NUMPARTE"), clip(numParte_));
  t.setValue(QStringLiteral("FRACCION"), clip(fraccion_));
  t.setValue(QStringLiteral("PAIS"), clip(pais_));
  t.setValue(QStringLiteral("DESCRIPCION"), descripcion_->toPlainText());
  t.setValue(QStringLiteral("FOTO"), clip(foto_));
}

void UpdateNumParteXEmpresa::say(const QString& text, const QString& title) {
  context_.message(this, title, text);
}

// Takes a row of sImagenes, whose photo path is in RUTA and not in FOTO. It overwrites whatever
// these entries held but leaves the company alone.
void UpdateNumParteXEmpresa::fillFrom(const data::Record& picture) {
  numParte_->setText(picture.clipped(QStringLiteral("NUMPARTE")));
  fraccion_->setText(picture.clipped(QStringLiteral("FRACCION")));
  pais_->setText(picture.clipped(QStringLiteral("PAIS")));
  descripcion_->setPlainText(picture.clipped(QStringLiteral("DESCRIPCION")));
  foto_->setText(picture.clipped(QStringLiteral("RUTA")));
  picture_->showFile(clip(foto_));
}

// The outcome depends on the request. On an insert, a number found in the catalogue replaces part,
// tariff line, country, description and photo, and an unknown one only brings a message. On a
// change, a known number alters nothing else, and an unknown one opens the picker.
void UpdateNumParteXEmpresa::partAccepted() {
  // Cleared before any message or picker opens, because the focus loss that window causes can emit
  // editingFinished again and would repeat the check.
  numParte_->setModified(false);
  const QString typed = clip(numParte_);
  if (typed.isEmpty()) return;
  const auto found = findPartPicture(*context_.data, typed, clip(empresa_));
  if (request_ == forms::RequestInsert) {
    if (!found) {
      say(QString::fromUtf8(
          "No existe el número de parte, favor de capturarla\nen el módulo de imagenes arancelarias."));
      return;
    }
    fillFrom(*found);
    return;
  }
  if (found) return;
  // A change only checks that the catalogue holds the part number.
  data::Table& pictures = context_.data->table(QStringLiteral("sImagenes"));
  // The sImagenes buffer carries data both ways: the typed number goes in, and the chosen row is
  // read from it afterwards. Clearing it first drops values left by an earlier lookup.
  pictures.clear();
  pictures.setValue(QStringLiteral("NUMPARTE"), typed);
  // Without a picker, or when it is cancelled, the typed number stays in the entry and the focus
  // returns to it.
  if (context_.pickImage && context_.pickImage(this) == forms::ResponseCompleted)
    numParte_->setText(pictures.clipped(QStringLiteral("NUMPARTE")));
  else
    numParte_->setFocus();
}

void UpdateNumParteXEmpresa::partLookup() {
  if (!context_.pickImage) return;
  data::Table& pictures = context_.data->table(QStringLiteral("sImagenes"));
  pictures.clear();
  pictures.setValue(QStringLiteral("NUMPARTE"), clip(numParte_));
  if (context_.pickImage(this) != forms::ResponseCompleted) return;
  // The number now comes from a catalogue row, so leaving the entry need not check it again.
  numParte_->setModified(false);
  // On an insert the chosen picture fills the form, whatever its company.
  if (request_ == forms::RequestInsert)
    fillFrom(pictures.record());
  else
    numParte_->setText(pictures.clipped(QStringLiteral("NUMPARTE")));
}

// The result matters to accept(), which stops on false; the editingFinished handler ignores it.
bool UpdateNumParteXEmpresa::lineAccepted() { return lineKey_->accepted(); }

void UpdateNumParteXEmpresa::lineLookup() { lineKey_->lookup(); }

bool UpdateNumParteXEmpresa::countryAccepted() { return countryKey_->accepted(); }

void UpdateNumParteXEmpresa::countryLookup() { countryKey_->lookup(); }

// An empty result means no file was chosen, and the current path is kept. The preview is refreshed
// in both cases.
void UpdateNumParteXEmpresa::photoChosen() {
  const QString chosen = context_.openFile(
      this, QStringLiteral("Elegir la imagen de la parte"),
      QStringLiteral("archivos jpg (*.JPG *.jpg);;Archivos bmp (*.bmp);;Archivos GIF (*.gif)"), clip(foto_));
  if (!chosen.isEmpty()) foto_->setText(chosen);
  picture_->showFile(clip(foto_));
}

// Each early return leaves the dialog open with the response still cancelled, so the user can
// correct the entries and try again. The tariff line is checked first, and if it fails the country
// is not checked in that attempt.
void UpdateNumParteXEmpresa::accept() {
  // A tariff line or country that does not exist is not saved unless one is picked.
  if (!lineAccepted() || !countryAccepted()) return;
  store();
  data::Table& t = context_.data->table(kParts);
  if (!t.open()) return;
  const bool saved = (request_ == forms::RequestInsert ? t.insert() : t.update()).ok();
  // Closed before the result is tested, so a failed write also releases the table.
  t.close();
  if (!saved) return;
  // Reached only after a successful write, so values from a failed attempt are not added to the
  // history.
  history_->save();
  // Set before the dialog closes, because run() reads the response as soon as exec() returns.
  response_ = forms::ResponseCompleted;
  QDialog::accept();
}

}  // namespace orvek::quotation
