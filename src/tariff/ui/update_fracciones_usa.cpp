/*
 * Edits one US line straight from and to the caller's record buffer. The constructor copies eight
 * columns into entries, and save() copies them back and writes the row through the table's
 * relations. Only a write that succeeds updates the field history, sets the completed response and
 * closes the form. The table is held by reference, so the caller's data context must outlive the
 * dialog.
 */
#include "tariff/ui/update_fracciones_usa.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"

namespace orvek::tariff {

namespace {

// The limit on length and the width on screen are separate: 50 and 10 give an entry that takes 50
// characters but is at least 12 average characters wide. The limit also cuts text set by the
// program, so it must not be below the length of the column shown.
QLineEdit* lineEntry(QWidget* parent, int maxLength, int shownCharacters) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  e->setMinimumWidth(e->fontMetrics().averageCharWidth() * (shownCharacters + 2));
  return e;
}

}  // namespace

int UpdateFracciones_USA::run(const TariffWindowContext& context, data::DataContext& data,
                              std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent) {
  // The dialog lives on this stack frame, so closing it only ends exec() and the response can
  // still be read. It starts as ResponseCancelled and only save() changes it.
  UpdateFracciones_USA form(context, data, std::move(history), parent);
  form.exec();
  return form.response();
}

UpdateFracciones_USA::UpdateFracciones_USA(const TariffWindowContext& context, data::DataContext& dataContext,
                                           std::shared_ptr<platform::FieldHistoryRecord> history,
                                           QWidget* parent)
    : QDialog(parent), context_(context), lines_(dataContext.table(QStringLiteral("sFracciones_USA"))) {
  setWindowTitle(QString::fromUtf8("Fracción USA"));
  if (!lines_.isOpen()) lines_.open();
  fraccion_ = lineEntry(this, 19, 19);
  especifico_ = lineEntry(this, 4, 4);
  descripcion_ = new QPlainTextEdit(this);
  unidad_ = lineEntry(this, 50, 10);
  tarifa1_ = lineEntry(this, 250, 10);
  tarifa2_ = lineEntry(this, 250, 10);
  tlc_ = new QPlainTextEdit(this);
  notas_ = new QPlainTextEdit(this);
  acceptButton_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  acceptButton_->setToolTip(QStringLiteral("Accept data and close the window"));
  closeButton_ = new QPushButton(QStringLiteral("Salir"), this);
  // A dialog's buttons are auto-default unless told otherwise, and Enter in a line entry would
  // then press one of them.
  for (QPushButton* b : {acceptButton_, closeButton_}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  int row = 0;
  // The row counter is shared by reference, so the order of the calls is the order on screen.
  // Stretches of 2, 1 and 1 give the description about half of the spare height and the other two
  // text boxes a quarter each; rows with 0 do not grow.
  auto add = [&](const char* prompt, QWidget* control, int stretch = 0) {
    grid->addWidget(new QLabel(QString::fromUtf8(prompt), this), row, 0, Qt::AlignTop);
    grid->addWidget(control, row, 1);
    grid->setRowStretch(row, stretch);
    ++row;
  };
  add("Fracción:", fraccion_);
  add("Especifico:", especifico_);
  add("Descripción:", descripcion_, 2);
  add("UM:", unidad_);
  add("Tarifa 1:", tarifa1_);
  add("Tarifa 2:", tarifa2_);
  add("TLC:", tlc_, 1);
  add("Notas:", notas_, 1);
  auto* hint =
      new QLabel(QStringLiteral("Para impirmir seleccionar texto. Copiar con  el comando Ctrl + C  y "
                                "pegar con el comando Ctrl + V (Paste) en el procesador de texto."),
                 this);
  hint->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(hint, 1);
  buttons->addWidget(acceptButton_);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);
  resize(640, 560);
  // Read after the layouts are filled, since the size hint comes from them.
  setMinimumSize(sizeHint());

  // Each column read here needs its partner in save(), or what the user changes in it never
  // reaches the buffer.
  fraccion_->setText(lines_.clipped(QStringLiteral("FRACCION_MOSTRAR")));
  especifico_->setText(lines_.clipped(QStringLiteral("ESPECIFICO")));
  descripcion_->setPlainText(lines_.clipped(QStringLiteral("DESCRIPCION")));
  unidad_->setText(lines_.clipped(QStringLiteral("UNIDADCANTIDAD")));
  tarifa1_->setText(lines_.clipped(QStringLiteral("TARIFA1")));
  tarifa2_->setText(lines_.clipped(QStringLiteral("TARIFA2")));
  tlc_->setPlainText(lines_.clipped(QStringLiteral("TLC")));
  notas_->setPlainText(lines_.clipped(QStringLiteral("NOTAS")));

  // The record is shared, so the values saved in it can outlive this dialog and serve the next
  // form opened with it.
  history_ = new platform::FieldHistory(this, std::move(history));
  history_->addField(fraccion_, QStringLiteral("SFR:FRACCION_MOSTRAR"));
  history_->addField(especifico_, QStringLiteral("SFR:ESPECIFICO"));
  history_->addField(descripcion_, QStringLiteral("SFR:DESCRIPCION"));
  history_->addField(unidad_, QStringLiteral("SFR:UNIDADCANTIDAD"));
  history_->addField(tarifa1_, QStringLiteral("SFR:TARIFA1"));
  history_->addField(tarifa2_, QStringLiteral("SFR:TARIFA2"));
  history_->addField(tlc_, QStringLiteral("SFR:TLC"));
  history_->addField(notas_, QStringLiteral("SFR:NOTAS"));

  connect(acceptButton_, &QPushButton::clicked, this, &UpdateFracciones_USA::save);
  // "Salir" discards the changes without asking.
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(acceptButton_);
  enterAsTab->Setup();
  // Comes after resize(), so a restored size replaces the 640 by 560 set above.
  context_.placeWindow(this, QStringLiteral("UpdateFracciones_USA"));
}

// The widgets go with the dialog, their parent; the table belongs to the caller and is not closed
// here.
UpdateFracciones_USA::~UpdateFracciones_USA() = default;

void UpdateFracciones_USA::save() {
  lines_.setValue(QStringLiteral("FRACCION_MOSTRAR"), fraccion_->text());
  lines_.setValue(QStringLiteral("ESPECIFICO"), especifico_->text());
  lines_.setValue(QStringLiteral("DESCRIPCION"), descripcion_->toPlainText());
  lines_.setValue(QStringLiteral("UNIDADCANTIDAD"), unidad_->text());
  lines_.setValue(QStringLiteral("TARIFA1"), tarifa1_->text());
  lines_.setValue(QStringLiteral("TARIFA2"), tarifa2_->text());
  lines_.setValue(QStringLiteral("TLC"), tlc_->toPlainText());
  lines_.setValue(QStringLiteral("NOTAS"), notas_->toPlainText());
  // A refused write has shown the layer's message; the form stays open with
  // what the user typed.
  if (!lines_.relationsUpdate()) return;
  // Reached only after a successful write, so the history does not take up values the table
  // refused.
  history_->save();
  response_ = forms::ResponseCompleted;
  accept();
}

}  // namespace orvek::tariff
