/*
 * Edits one synonym's line, part number and text and writes them through the caller's SynonymStore
 * under the SysID given at construction. Leaving an edited line entry runs lineAccepted(), which
 * asks the store for the line and opens the picker when it is not found; the lookup button opens
 * the same picker without asking. save() reads the entries afresh and lets checkSynonymEdit()
 * decide, so it does not rely on the line check.
 */
#include "tariff/ui/update_sinonimo_frac.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/enter_as_tab.h"
#include "tariff/tariff_texts.h"
#include "tariff/ui/select_fracciones_mex.h"

namespace orvek::tariff {

namespace {

constexpr int kFraccionLength = 8;
constexpr int kParteLength = 34;
constexpr int kSinonimoLength = 100;

}  // namespace

UpdateSinonimoFrac::UpdateSinonimoFrac(const TariffWindowContext& context, SynonymStore& store,
                                       data::SysId sysId, const QString& fraccion, const QString& sinonimo,
                                       const QString& parte, QWidget* parent)
    : QDialog(parent), context_(context), store_(store), sysId_(sysId) {
  setWindowTitle(QStringLiteral("Actualización de Sinonimos"));
  fraccion_ = new QLineEdit(this);
  fraccion_->setMaxLength(kFraccionLength);
  fraccion_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  lookupButton_ = new QPushButton(QStringLiteral("..."), this);
  lookupButton_->setToolTip(QStringLiteral("Seleccionar Fraccion"));
  parte_ = new QLineEdit(this);
  parte_->setMaxLength(kParteLength);
  sinonimo_ = new QPlainTextEdit(this);
  sinonimo_->setToolTip(QStringLiteral("Sinonimo de la descripcion de la fraccion"));
  saveButton_ = new QPushButton(QStringLiteral("Guardar"), this);
  cancelButton_ = new QPushButton(QStringLiteral("Cancelar"), this);
  // A click on "Cancelar" leaves the line entry without accepting it.
  cancelButton_->setFocusPolicy(Qt::TabFocus);
  // Qt makes the push buttons of a dialog auto-default, and Enter in an entry would then press one
  // of them; here Enter moves on through EnterAsTab.
  for (QPushButton* b : {lookupButton_, saveButton_, cancelButton_}) b->setAutoDefault(false);

  auto* frame = new QGroupBox(this);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel(QStringLiteral("Fracción"), frame), 0, 0);
  grid->addWidget(fraccion_, 0, 1);
  grid->addWidget(lookupButton_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Parte"), frame), 1, 0);
  grid->addWidget(parte_, 1, 1, 1, 2);
  grid->addWidget(sinonimo_, 2, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(saveButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  resize(460, 280);

  // The entries are filled before textChanged is connected, so the cut to 100 characters starts
  // with the first edit. setText() also leaves the line entry unmodified, which lineAccepted()
  // takes as nothing to check.
  fraccion_->setText(fraccion);
  parte_->setText(parte);
  sinonimo_->setPlainText(sinonimo);

  connect(fraccion_, &QLineEdit::editingFinished, this, &UpdateSinonimoFrac::lineAccepted);
  connect(lookupButton_, &QPushButton::clicked, this, &UpdateSinonimoFrac::pickLine);
  connect(saveButton_, &QPushButton::clicked, this, &UpdateSinonimoFrac::save);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  // The synonym column holds 100 characters.
  connect(sinonimo_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = sinonimo_->toPlainText();
    // setPlainText() emits textChanged again; that nested call finds 100 characters and stops. A
    // paste that brings the text to 130 characters keeps the first 100.
    if (text.size() > kSinonimoLength) sinonimo_->setPlainText(text.left(kSinonimoLength));
  });
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(cancelButton_);
  enterAsTab->Setup();
  context_.placeWindow(this, QStringLiteral("UpdateSinonimoFrac"));
}

void UpdateSinonimoFrac::lineAccepted() {
  // editingFinished also comes when the focus merely passes through the entry or goes to the
  // picker opened below; only typed text outside a running check goes on.
  if (checkingLine_ || !fraccion_->isModified()) return;
  fraccion_->setModified(false);
  const QString line = rtrim(fraccion_->text());
  if (line.isEmpty() || store_.lineExists(line)) return;
  checkingLine_ = true;
  FraccionRecord picked;
  if (SelectFraccionesMex::run(context_, forms::RequestSelect, picked, this) == forms::ResponseCompleted) {
    // setText() marks the entry as unmodified, so the picked line is not looked up again.
    fraccion_->setText(picked.fraccion);
  } else {
    fraccion_->setFocus();
  }
  checkingLine_ = false;
}

void UpdateSinonimoFrac::pickLine() {
  FraccionRecord picked;
  if (SelectFraccionesMex::run(context_, forms::RequestSelect, picked, this) == forms::ResponseCompleted)
    fraccion_->setText(picked.fraccion);
}

void UpdateSinonimoFrac::save() {
  const SynonymEditCheck check = checkSynonymEdit(fraccion_->text(), sinonimo_->toPlainText());
  // The notice and the permission to save are separate answers: a notice may be shown and the save
  // still go on.
  if (check.notice) context_.notice(this, check.notice->title, check.notice->text);
  if (!check.save) return;
  const SynonymStore::Outcome outcome =
      store_.update(sysId_, fraccion_->text(), sinonimo_->toPlainText(), parte_->text());
  if (outcome.notice) context_.notice(this, outcome.notice->title, outcome.notice->text);
  accept();
}

}  // namespace orvek::tariff
