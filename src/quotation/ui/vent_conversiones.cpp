/*
 * Builds a window that converts a quantity between two units, with its reads done on a background
 * reader. The constructor wires the widgets and asks for the source units; highlighting a source
 * unit asks for its target units, and calculating asks for the factor of the highlighted pair.
 * Each of the three reads has a lane of its own, and its job runs a statement on the reader's
 * thread, then returns a step that fills the widgets or shows the error. The outcome of a
 * calculation goes through showConversion, which writes the result line or refuses the quantity.
 */
#include "quotation/ui/vent_conversiones.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "quotation/conversion_statements.h"
#include "quotation/unit_conversion.h"

namespace orvek::quotation {

VentConversiones::VentConversiones(QuotationWindowContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("VentConversiones"));
  setWindowTitle(QString::fromUtf8("Módulo Unidades de Medida"));
  // The parameter was moved into context_ above, so from here on only the member may be read. The
  // reader has to exist before fillFromUnits asks it at the end of the constructor.
  reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  forms_ = context_.forms();

  auto* heading = new QLabel(QStringLiteral("-MODULO PARA CONVERSIONES DE UNIDADES DE MEDIDA-"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignCenter);
  from_ = new QListWidget(this);
  to_ = new QListWidget(this);
  quantity_ = new QLineEdit(this);
  quantity_->setToolTip(QStringLiteral("Cantidad a convertir "));
  quantity_->setAlignment(Qt::AlignRight);
  // Up to 9,999,999.9999, with a leading minus (refused when calculating).
  quantity_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("-?[0-9]{0,7}(\\.[0-9]{0,4})?")), quantity_));
  quantity_->setMaximumWidth(160);
  result_ = new QLabel(this);
  result_->setFont(bold);
  result_->setAlignment(Qt::AlignCenter);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  calculate_ = new QPushButton(QStringLiteral("Calcular"), this);
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  close_ = new QPushButton(QStringLiteral("&Cerrar"), this);
  help_ = new QPushButton(QStringLiteral("&Help"), this);
  help_->setEnabled(false);  // the program has no help file
  // Inside a dialog Qt makes push buttons auto-default, so Return in the quantity field, which
  // already calculates, could click one of them as well.
  for (QPushButton* b : {calculate_, ok_, close_, help_}) b->setAutoDefault(false);

  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(QStringLiteral("De:"), this), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("A:"), this), 0, 1);
  lists->addWidget(from_, 1, 0);
  lists->addWidget(to_, 1, 1);
  auto* quantityRow = new QHBoxLayout;
  quantityRow->addWidget(new QLabel(QStringLiteral("CANTIDAD:"), this));
  quantityRow->addWidget(quantity_);
  quantityRow->addWidget(calculate_);
  quantityRow->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(close_);
  buttons->addWidget(help_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(lists, 1);
  layout->addLayout(quantityRow);
  layout->addWidget(result_);
  layout->addLayout(buttons);
  resize(560, 420);

  // Connected before fillFromUnits is called: highlighting the first source unit is what starts
  // the first read of the target list.
  connect(from_, &QListWidget::currentRowChanged, this, &VentConversiones::fillToUnits);
  connect(calculate_, &QPushButton::clicked, this, &VentConversiones::calculate);
  connect(quantity_, &QLineEdit::returnPressed, this, &VentConversiones::calculate);
  connect(ok_, &QPushButton::clicked, this, [this] { closeWith(kResponseOk); });
  connect(close_, &QPushButton::clicked, this, [this] { closeWith(kResponseClose); });

  fillFromUnits();
  quantity_->setFocus();
}

// A late answer is dropped before the lists it fills go.
VentConversiones::~VentConversiones() { reader_.reset(); }

// The closure takes its own copy of the runner handle and the moved job, so it does not read the
// window's members on the reader's thread. The data context the reader offers is ignored when the
// caller's runner is used.
void VentConversiones::ask(const QString& lane, StatementStep job) {
  if (context_.statements) {
    // A runner given by the caller runs the statements, on the reader's thread.
    reader_->ask(lane, [runner = context_.statements, job = std::move(job)](Result<data::DataContext*>) {
      return job(*runner);
    });
    return;
  }
  reader_->ask(lane, statements::statementJob(std::move(job)));
}

void VentConversiones::fillFromUnits() {
  ask(QStringLiteral("from"), [this, forms = forms_](statements::StatementRunner& runner) {
    // The rows are read on the reader's thread and shared with the returned step, so copying that
    // step does not copy the rows.
    auto rows = std::make_shared<Result<statements::TextRows>>(runner.run(fromUnitsStatement(forms)));
    return [this, rows] {
      if (!*rows) {
        context_.message(this, QString(), rows->error().text());
        return;
      }
      from_->addItems(unitNames(rows->value()));
      // Moving to row 0 fires currentRowChanged and so fills the target list; with no units there
      // is no current row and the target list stays empty.
      if (from_->count() > 0) from_->setCurrentRow(0);
    };
  });
}

void VentConversiones::fillToUnits() {
  // Emptied at once, so a target of the previous source unit cannot be picked while the new list
  // is being read.
  to_->clear();
  const QListWidgetItem* from = from_->currentItem();
  if (!from) {
    // Without this, an answer still under way could fill the list with targets of a unit no longer
    // highlighted.
    reader_->forget(QStringLiteral("to"));
    return;
  }
  ask(QStringLiteral("to"), [this, forms = forms_, from = from->text()](statements::StatementRunner& runner) {
    auto rows = std::make_shared<Result<statements::TextRows>>(runner.run(toUnitsStatement(forms, from)));
    return [this, rows] {
      if (!*rows) {
        context_.message(this, QString(), rows->error().text());
        return;
      }
      to_->addItems(unitNames(rows->value()));
      if (to_->count() > 0) to_->setCurrentRow(0);
    };
  });
}

data::Decimal VentConversiones::quantityValue() const {
  // Text that holds no number, such as a lone minus sign, counts as 0 and is then refused by
  // calculate.
  return data::Decimal::fromStringOr0(quantity_->text().trimmed());
}

void VentConversiones::calculate() {
  const data::Decimal quantity = quantityValue();
  const QString from = from_->currentItem() ? from_->currentItem()->text() : QString();
  const QString to = to_->currentItem() ? to_->currentItem()->text() : QString();
  // No factor is read for a quantity such as 0 or -5, which showConversion refuses, nor for
  // kCentigrade as the source, which is converted without a pair. An earlier factor request is
  // forgotten first, so its answer cannot overwrite this outcome.
  if (!(quantity > data::Decimal()) || from == QLatin1String(kCentigrade)) {
    reader_->forget(QStringLiteral("factor"));
    showConversion(quantity, from, to, std::nullopt);
    return;
  }
  ask(QStringLiteral("factor"),
      [this, forms = forms_, quantity, from, to](statements::StatementRunner& runner) {
        auto rows = std::make_shared<Result<statements::TextRows>>(
            runner.run(conversionFactorStatement(forms, from, to)));
        // Quantity and units are the values held at the click, so the result line stays consistent
        // even if the highlights or the text change before the factor arrives.
        return [this, rows, quantity, from, to] {
          if (!*rows) {
            // The result line keeps what it shows: no result from a factor that could not be read.
            context_.message(this, QString(), rows->error().text());
            return;
          }
          showConversion(quantity, from, to, conversionFactor(rows->value()));
        };
      });
}

void VentConversiones::showConversion(const data::Decimal& quantity, const QString& from, const QString& to,
                                      const std::optional<ConversionFactor>& pair) {
  // An empty result means the quantity was refused. The result line then keeps its old text, and
  // the quantity is selected so that the next typing replaces it.
  const auto converted = convertedQuantity(quantity, from, pair);
  if (!converted) {
    context_.message(this, QStringLiteral("Sistema"), cantidadMayorQueCeroText());
    quantity_->setFocus();
    quantity_->selectAll();
    return;
  }
  result_->setText(conversionText(quantity, from, *converted, to));
}

void VentConversiones::closeWith(int response) {
  // Stored before closing so that it can be read afterwards; a window closed in any other way
  // keeps response 0.
  response_ = response;
  // Inside the frame the window is the content of an MDI sub-window, which goes with it.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

}  // namespace orvek::quotation
