/*
 * Gives read-only dialogs their widgets, their closing rules and their keyboard behaviour. A
 * derived form builds its fields, lists, panels and buttons with the helpers, calls finishSetup
 * once they exist, and is then run by showModal. The answer travels in response_: the buttons set
 * it through finish, Esc and the title bar through reject, and showModal returns it when the
 * dialog's event loop ends.
 */
#include "measures/ui/measure_form.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtMath>

#include "kits/forms/window_codes.h"
#include "measures/measure_form_texts.h"
#include "measures/ui/panel_documento.h"
#include "platform/ui/enter_as_tab.h"

namespace orvek::measures {

namespace {
// Lines a text field shows in a form that holds a legal document.
constexpr int kLinesBesideDocument = 4;
}  // namespace

void MeasureFormContext::message(QWidget* owner, const QString& text) const {
  if (showMessage) {
    showMessage(owner, text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, owner);
  box.exec();
}

// The response starts as cancelled, so that is the answer until finish or reject sets another.
MeasureForm::MeasureForm(const MeasureFormContext& context, int request, QString procedure)
    : QDialog(context.parent),
      context_(context),
      request_(request),
      response_(forms::ResponseCancelled),
      procedure_(std::move(procedure)) {
  // data() dereferences this pointer, so the caller must supply it.
  Q_ASSERT(context_.data);
  setObjectName(procedure_);
  setWindowModality(Qt::WindowModal);
  setSizeGripEnabled(true);
}

int MeasureForm::showModal() {
  // Placed before exec, so that the window first appears at its kept position.
  if (keepsPlacement_) context_.placeWindow(this, procedure_);
  exec();
  // The result of exec only tells accepted from rejected; response_ holds the form's own code.
  return response_;
}

QLineEdit* MeasureForm::lineField(const QString& name, const QString& text, const QString& tip) {
  auto* e = new QLineEdit(text, this);
  e->setObjectName(name);
  e->setReadOnly(true);
  // A text longer than the field then shows its beginning, not its end.
  e->setCursorPosition(0);
  if (!tip.isEmpty()) e->setToolTip(tip);
  return e;
}

QPlainTextEdit* MeasureForm::textField(const QString& name, const QString& text, const QString& tip) {
  auto* e = new QPlainTextEdit(this);
  e->setObjectName(name);
  e->setReadOnly(true);
  // Works on a copy because replace edits the string in place.
  e->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // Read-only: Enter moves on as in a one-line field.
  e->setProperty("singleLine", true);
  if (!tip.isEmpty()) e->setToolTip(tip);
  return e;
}

void MeasureForm::addRow(QFormLayout* layout, const QString& caption, QWidget* field) {
  auto* label = new QLabel(caption, this);
  // An "&" letter in the caption then moves the focus to the field.
  label->setBuddy(field);
  layout->addRow(label, field);
}

QLabel* MeasureForm::heading(const QString& text) {
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("heading"));
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QTableView* MeasureForm::list(const QString& name, const QStringList& headings) {
  auto* view = new QTableView(this);
  view->setObjectName(name);
  // The view owns the model, and setRows relies on it being a QStandardItemModel.
  auto* model = new QStandardItemModel(0, static_cast<int>(headings.size()), view);
  model->setHorizontalHeaderLabels(headings);
  view->setModel(model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

void MeasureForm::setRows(QTableView* list, const std::vector<QStringList>& rows) {
  auto* model = qobject_cast<QStandardItemModel*>(list->model());
  // Removing rows, rather than clearing the model, keeps the column headings.
  model->removeRows(0, model->rowCount());
  for (const QStringList& row : rows) {
    QList<QStandardItem*> items;
    for (int c = 0; c < model->columnCount(); ++c) {
      // A row shorter than the headings gets empty cells and surplus texts are ignored: with 3
      // headings, a row of 2 texts leaves the third cell blank.
      auto* item = new QStandardItem(row.value(c));
      item->setEditable(false);
      items << item;
    }
    model->appendRow(items);
  }
}

// The returned layout has no parent yet; the caller adds it to the form's layout. Without accept,
// accept_ keeps its null value.
QHBoxLayout* MeasureForm::buttonRow(const QString& cancelCaption, const QString& cancelTip, bool withAccept) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  if (withAccept) {
    accept_ = new QPushButton(kAcceptCaption, this);
    accept_->setObjectName(QStringLiteral("aceptar"));
    accept_->setToolTip(kAcceptTip);
    connect(accept_, &QPushButton::clicked, this, &MeasureForm::acceptForm);
    row->addWidget(accept_);
  }
  cancel_ = new QPushButton(cancelCaption, this);
  cancel_->setObjectName(QStringLiteral("salir"));
  if (!cancelTip.isEmpty()) cancel_->setToolTip(cancelTip);
  // responseOnCancel is asked at the click, so a derived form's override decides by its state at
  // that moment.
  connect(cancel_, &QPushButton::clicked, this, [this] { finish(responseOnCancel()); });
  row->addWidget(cancel_);
  return row;
}

PanelDocumento* MeasureForm::panel(const QString& name, bool search, bool openAndSave,
                                   const QString& searchCaption) {
  PanelDocumento::Options options;
  options.searchButton = search;
  options.openButton = openAndSave;
  options.saveButton = openAndSave;
  options.searchCaption = searchCaption;
  auto* p = new PanelDocumento(options, this);
  p->setObjectName(name);
  return p;
}

ShowOutcome MeasureForm::showDocument(PanelDocumento* panel, const QString& area, const QString& file) {
  // A blank name never reaches the panel's lookup; clearing also drops the path of an earlier
  // document, which disables the open and save buttons.
  if (file.trimmed().isEmpty()) {
    panel->clearDocument();
    return ShowOutcome{ShowOutcome::Kind::Refused, QStringLiteral("no se indicó ningún archivo")};
  }
  return panel->MostrarDocumento(area, file);
}

void MeasureForm::finish(int response) {
  // Set before done, which ends the event loop that showModal waits in. done does not pass through
  // reject, so this response is not overwritten.
  response_ = response;
  done(response == forms::ResponseCompleted ? QDialog::Accepted : QDialog::Rejected);
}

void MeasureForm::acceptForm() {
  // The row is only shown: nothing is written back on any request.
  finish(request_ == forms::RequestView ? forms::ResponseCancelled : forms::ResponseCompleted);
}

int MeasureForm::responseOnClose() const { return forms::ResponseCancelled; }

int MeasureForm::responseOnCancel() const { return forms::ResponseCancelled; }

void MeasureForm::finishSetup(const QList<QWidget*>& ownEnter) {
  // Beside a legal document the text fields keep a few lines (longer texts
  // scroll): the document takes the spare height.
  if (findChild<PanelDocumento*>()) {
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) {
      if (!e->property("singleLine").toBool()) continue;
      // Frame and document margin count twice, for top and bottom. With a frame of 1, a margin of
      // 4 and a line spacing of 16, the limit is 16 * 4 + 2 * (1 + 4) = 74 pixels.
      const int margins = 2 * (e->frameWidth() + qCeil(e->document()->documentMargin()));
      e->setMaximumHeight(e->fontMetrics().lineSpacing() * kLinesBesideDocument + margins);
    }
  }
  enterAsTab_ = new platform::EnterAsTab(this);
  for (QWidget* w : ownEnter) enterAsTab_->AddExcluded(w);
  enterAsTab_->Setup();
}

void MeasureForm::reject() {
  // closing_ tells the two ways in apart: set, the call comes from closeEvent and the derived form
  // chooses the response; clear, it is Esc and the form is cancelled.
  response_ = closing_ ? responseOnClose() : forms::ResponseCancelled;
  QDialog::reject();
}

void MeasureForm::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent calls reject on a visible dialog, so the flag must be up during that call
  // and down again afterwards, or a later Esc would count as a title bar close.
  closing_ = true;
  QDialog::closeEvent(event);
  closing_ = false;
}

}  // namespace orvek::measures
