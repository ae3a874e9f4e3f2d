#include "measures/ui/vent_leyes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kits/statements/sql_file_statement_runner.h"
#include "measures/document_panel_texts.h"
#include "measures/law_documents.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/viewer_widgets.h"

namespace orvek::measures {

bool LawList::fill(QWidget* owner, QComboBox* list) const {
  if (!context_.data) return false;
  statements::SqlFileStatementRunner runner(*context_.data);
  const auto rows = runner.run(lawListStatement(data::SqlForms::forContext(*context_.data)));
  if (!rows) {
    context_.message(owner, rows.error().text());
    return false;
  }
  for (const QStringList& row : *rows) list->addItem(row.value(1), row.value(0).toInt());
  return true;
}

void LawList::show(PanelDocumento* panel, const QString& ley) const {
  QString ruta;
  if (context_.data) {
    statements::SqlFileStatementRunner runner(*context_.data);
    const auto rows = runner.run(lawByNameStatement(data::SqlForms::forContext(*context_.data), ley));
    if (rows && !rows->empty()) ruta = rows->front().value(0);
  }
  showDocument(panel, lawDocument(ruta));
}

VentLeyes::VentLeyes(ViewerContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), lawsOf_(context_) {
  setWindowTitle(QStringLiteral(" Legislación"));
  laws_ = new QComboBox(this);
  laws_->setMinimumWidth(420);
  laws_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  PanelDocumento::Options options;
  options.programFolder = context_.programFolder;
  panel_ = new PanelDocumento(options, this);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Ley:"), this));
  top->addWidget(laws_, 1);
  top->addWidget(exit_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingLabel(QStringLiteral("LEGISLACION"), this));
  layout->addLayout(top);
  layout->addWidget(panel_, 1);

  lawsOf_.fill(this, laws_);
  connect(laws_, &QComboBox::activated, this, &VentLeyes::chooseLaw);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });
  // The first law in name order.
  if (laws_->count() > 0) chooseLaw(0);
}

void VentLeyes::chooseLaw(int index) {
  if (index < 0 || index >= laws_->count()) return;
  laws_->setCurrentIndex(index);
  ley_ = laws_->itemText(index);
  lawsOf_.show(panel_, ley_);
}

VentCorLeyes::VentCorLeyes(ViewerContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), lawsOf_(context_) {
  setWindowTitle(QStringLiteral(" Consultar dos Legislaciones"));
  left_ = new QComboBox(this);
  right_ = new QComboBox(this);
  right_->setEditable(true);
  right_->setInsertPolicy(QComboBox::NoInsert);
  PanelDocumento::Options options;
  options.programFolder = context_.programFolder;
  options.searchButton = false;
  options.openButton = false;
  options.saveButton = false;
  upper_ = new PanelDocumento(options, this);
  lower_ = new PanelDocumento(options, this);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);

  auto* top = new QHBoxLayout;
  PanelDocumento* panels[2] = {upper_, lower_};
  QComboBox* lists[2] = {left_, right_};
  for (int pane = 0; pane < 2; ++pane) {
    search_[pane] = viewerButton(panel_texts::kSearchCaption, panel_texts::kSearchTip, this);
    save_[pane] = viewerButton(QStringLiteral("Guardar"), QStringLiteral("Guardar Documento."), this);
    open_[pane] = viewerButton(QStringLiteral("Abrir Documento"), panel_texts::kOpenTip, this);
    PanelDocumento* panel = panels[pane];
    connect(search_[pane], &QPushButton::clicked, panel, &PanelDocumento::BusquedaRapida);
    connect(save_[pane], &QPushButton::clicked, panel, &PanelDocumento::GuardarDocumento);
    connect(open_[pane], &QPushButton::clicked, panel, &PanelDocumento::AbrirDocumento);
    top->addWidget(search_[pane]);
    top->addWidget(new QLabel(QStringLiteral("Ley:"), this));
    top->addWidget(lists[pane], 1);
  }
  top->addWidget(exit_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  for (int pane = 0; pane < 2; ++pane) {
    layout->addWidget(panels[pane], 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_[pane]);
    buttons->addWidget(open_[pane]);
    buttons->addStretch();
    layout->addLayout(buttons);
  }
  layout->addWidget(printHintLabel(this));

  lawsOf_.fill(this, left_);
  lawsOf_.fill(this, right_);
  connect(left_, &QComboBox::activated, this, [this](int index) {
    ley_ = left_->itemText(index);
    lawsOf_.show(upper_, ley_);
  });
  connect(right_, &QComboBox::activated, this, [this] { acceptRight(); });
  connect(right_->lineEdit(), &QLineEdit::returnPressed, this, &VentCorLeyes::acceptRight);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  // Both panes open on the first law in name order.
  if (left_->count() > 0) {
    ley_ = ley2_ = left_->itemText(0);
    left_->setCurrentIndex(0);
    right_->setCurrentIndex(0);
    lawsOf_.show(upper_, ley_);
    lawsOf_.show(lower_, ley2_);
  }
}

void VentCorLeyes::acceptRight() {
  ley2_ = right_->currentText();
  lawsOf_.show(lower_, ley2_);
}

}  // namespace orvek::measures
