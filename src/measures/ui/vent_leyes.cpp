/*
 * Lists law names and shows the document behind a chosen name, in one panel or in two. Both
 * windows go through LawList, which runs its statements on a background reader and hands back
 * closures that touch the widgets on the GUI thread. A window first fills its lists, and the
 * callback of the fill then opens the first law. From then on a choice stores the name and calls
 * show(), which looks up the document's path and passes it to the panel.
 */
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

// Keeps a reference and no copy, so the context must outlive this object. Both windows ensure it
// by declaring context_ ahead of lawsOf_ and by passing the member, not the constructor's
// parameter.
LawList::LawList(const ViewerContext& context) : context_(context) {}

// A late answer is dropped before the lists and panels it fills go.
LawList::~LawList() { reader_.reset(); }

// Dereferences the context's data, so callers test it for null first, as fill() and show() do.
data::BackgroundReader& LawList::reader() {
  if (!reader_) reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  return *reader_;
}

void LawList::fill(QWidget* owner, QComboBox* list, std::function<void()> then) {
  if (!context_.data) return;
  // The lane carries the list's address, so filling two lists in a row makes two independent
  // reads; under a shared lane the second would make the first one stale.
  const QString lane = QStringLiteral("laws:%1").arg(reinterpret_cast<quintptr>(list));
  reader().ask(lane, statements::statementJob([this, owner, list, then = std::move(then),
                                               forms = data::SqlForms::forContext(*context_.data)](
                                                  statements::StatementRunner& runner) {
                 // Rows or error travel to the GUI thread behind a shared pointer, so copying the
                 // closure does not copy the rows.
                 auto rows =
                     std::make_shared<Result<statements::TextRows>>(runner.run(lawListStatement(forms)));
                 return [this, owner, list, then, rows] {
                   if (!*rows) {
                     context_.message(owner, rows->error().text());
                     return;
                   }
                   // Entries are appended without clearing, so a second fill of the same list
                   // would double them. Column 1 is the visible name, column 0 the number kept as
                   // item data.
                   for (const QStringList& row : rows->value())
                     list->addItem(row.value(1), row.value(0).toInt());
                   if (then) then();
                 };
               }));
}

void LawList::show(PanelDocumento* panel, const QString& ley) {
  if (!context_.data) {
    showDocument(panel, lawDocument(QString()));
    return;
  }
  // One lane per panel: a newer choice makes an older answer for the same panel stale.
  const QString lane = QStringLiteral("law:%1").arg(reinterpret_cast<quintptr>(panel));
  reader().ask(lane,
               statements::statementJob([panel, ley, forms = data::SqlForms::forContext(*context_.data)](
                                            statements::StatementRunner& runner) {
                 const auto rows = runner.run(lawByNameStatement(forms, ley));
                 // A failed statement and a name without a row both end as an empty path, so
                 // neither raises a message here, unlike in fill().
                 const QString ruta = rows && !rows->empty() ? rows->front().value(0) : QString();
                 return [panel, ruta] { showDocument(panel, lawDocument(ruta)); };
               }));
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

  connect(laws_, &QComboBox::activated, this, &VentLeyes::chooseLaw);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });
  // The first law in name order.
  lawsOf_.fill(this, laws_, [this] {
    if (laws_->count() > 0) chooseLaw(0);
  });
}

// Serves the user's choice and the opening alike. With 3 laws it accepts 0 to 2; -1, an empty
// list's index, or 3 leaves the shown law as it was. setCurrentIndex() does not emit activated, so
// the law is asked for once.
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
  // A typed name is looked up but does not become an entry, so the list keeps holding only what
  // fill() put there.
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
  // Index 0 pairs the left list with the upper panel and index 1 the right list with the lower
  // one; the button arrays follow the same order, which the accessors taking a pane rely on.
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

  connect(left_, &QComboBox::activated, this, [this](int index) {
    ley_ = left_->itemText(index);
    lawsOf_.show(upper_, ley_);
  });
  connect(right_, &QComboBox::activated, this, [this] { acceptRight(); });
  // Typing a name that is not in the list emits no activated under NoInsert, so Enter needs its
  // own connection.
  connect(right_->lineEdit(), &QLineEdit::returnPressed, this, &VentCorLeyes::acceptRight);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  // Both panes open on the first law in name order, once both lists are filled.
  lawsOf_.fill(this, left_);
  // Answers arrive in the order asked, so the left list is already filled when this callback runs;
  // asking for the right list first would break that. If the left read failed, its count is 0 and
  // both panes stay without a law.
  lawsOf_.fill(this, right_, [this] {
    if (left_->count() == 0) return;
    ley_ = ley2_ = left_->itemText(0);
    left_->setCurrentIndex(0);
    right_->setCurrentIndex(0);
    lawsOf_.show(upper_, ley_);
    lawsOf_.show(lower_, ley2_);
  });
}

// Goes by the text and not by an index, since a typed name has no entry to point at.
void VentCorLeyes::acceptRight() {
  ley2_ = right_->currentText();
  lawsOf_.show(lower_, ley2_);
}

}  // namespace orvek::measures
