/*
 * Fills its entries from the caller's sSinonimosFraccion buffer and copies them back into it just
 * before the insert or update. The line check is asynchronous: lineAccepted() starts it on the
 * background reader, lineChecked() takes the answer, and saveAfterCheck_ carries a save across the
 * wait in between. save() therefore either starts a check, joins a running one or goes straight to
 * saveChecked(). reject() withdraws the pending check before the form closes.
 */
#include "tariff/ui/updates_sinonimos_fraccion.h"

#include <utility>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/messages.h"
#include "data/table.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"
#include "tariff/synonym_maintenance.h"
#include "tariff/synonym_rules.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {

constexpr int kFraccionLength = 8;
constexpr int kSinonimoLength = 100;
// ask(), busy() and forget() must name the same lane, or a save would not see the running check
// and a closing form could not withdraw it.
const QString kLineLane = QStringLiteral("line");

}  // namespace

int UpdatesSinonimosFraccion::run(const TariffWindowContext& context, data::DataContext& data, int request,
                                  std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent) {
  // A delete returns before the form is built, so it works on the row already in the buffer and
  // leaves `history` unused.
  if (request == forms::RequestDelete) {
    data::Table& synonyms = data.table(QStringLiteral("sSinonimosFraccion"));
    return synonyms.relationsDelete(true) ? forms::ResponseCompleted : forms::ResponseCancelled;
  }
  UpdatesSinonimosFraccion form(context, data, request, std::move(history), parent);
  form.exec();
  return form.response();
}

UpdatesSinonimosFraccion::UpdatesSinonimosFraccion(const TariffWindowContext& context,
                                                   data::DataContext& dataContext, int request,
                                                   std::shared_ptr<platform::FieldHistoryRecord> history,
                                                   QWidget* parent)
    : QDialog(parent),
      context_(context),
      data_(dataContext),
      synonyms_(dataContext.table(QStringLiteral("sSinonimosFraccion"))),
      request_(request) {
  setWindowTitle(request_ == forms::RequestInsert ? QStringLiteral("Agregar Sinónimo")
                                                  : QStringLiteral("Editar Sinónimo"));
  // An insert must clear the buffer before the entries are filled from it below; otherwise they
  // would show the row that was last in it. For a change that row is just what is wanted.
  if (request_ == forms::RequestInsert) synonyms_.clear();
  reader_ = std::make_unique<data::BackgroundReader>(data_);

  // The hidden entry gives the record number a widget that can be registered with the field
  // history and compared in changed().
  sysId_ = new QLineEdit(this);
  sysId_->setReadOnly(true);
  sysId_->hide();
  fraccion_ = new QLineEdit(this);
  fraccion_->setMaxLength(kFraccionLength);
  fraccion_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  sinonimo_ = new QLineEdit(this);
  sinonimo_->setMaxLength(kSinonimoLength);
  sinonimo_->setToolTip(QStringLiteral("Sinonimo de la descripcion de la fraccion"));
  acceptButton_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  acceptButton_->setToolTip(QStringLiteral("Accept data and close the window"));
  closeButton_ = new QPushButton(QStringLiteral("SALIR"), this);
  closeButton_->setToolTip(QStringLiteral("Salir"));
  // A click on a button does not accept the entry being typed: the button
  // itself decides (the line is checked before saving, not on leaving).
  for (QPushButton* b : {acceptButton_, closeButton_}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
  }

  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Fraccion:"), group), 0, 0);
  grid->addWidget(fraccion_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("(sin puntos)"), group), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Sinonimo:"), group), 1, 0);
  grid->addWidget(sinonimo_, 1, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(acceptButton_);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("SINONIMO DE FRACCION"), this));
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->addWidget(sysId_);
  resize(520, 180);
  setMinimumSize(sizeHint());

  sysId_->setText(synonyms_.clipped(QStringLiteral("SYSID")));
  fraccion_->setText(synonyms_.clipped(QStringLiteral("FRACCION")));
  sinonimo_->setText(synonyms_.clipped(QStringLiteral("SINONIMO")));
  // The opening values are taken from the entries, not from the buffer, since QLineEdit cuts a
  // text to its maximum length. A stored synonym of 120 characters shows 100, and with 100 kept
  // here changed() does not report an edit.
  openedSysId_ = sysId_->text();
  openedFraccion_ = fraccion_->text();
  openedSinonimo_ = sinonimo_->text();

  history_ = new platform::FieldHistory(this, std::move(history));
  history_->addField(sysId_, QStringLiteral("SSINFRACC:SYSID"));
  history_->addField(fraccion_, QStringLiteral("SSINFRACC:FRACCION"));
  history_->addField(sinonimo_, QStringLiteral("SSINFRACC:SINONIMO"));

  connect(fraccion_, &QLineEdit::editingFinished, this, [this] {
    if (fraccion_->isModified()) lineAccepted();
  });
  connect(acceptButton_, &QPushButton::clicked, this, &UpdatesSinonimosFraccion::save);
  connect(closeButton_, &QPushButton::clicked, this, &UpdatesSinonimosFraccion::reject);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(acceptButton_);
  enterAsTab->Setup();
  context_.placeWindow(this, QStringLiteral("UpdatesSinonimosFraccion"));
}

// A late answer is dropped before the form goes.
UpdatesSinonimosFraccion::~UpdatesSinonimosFraccion() { reader_.reset(); }

void UpdatesSinonimosFraccion::lineAccepted() {
  // The notice in lineChecked() takes the focus from the entry, which can emit editingFinished
  // again; that must not start a second check.
  if (checking_) return;
  // From here the line counts as accepted: save() no longer starts a check for it but looks at the
  // lane for one still running.
  fraccion_->setModified(false);
  const QString line = rtrim(fraccion_->text());
  if (line.isEmpty()) {
    // An empty line needs no query. The answer still due for an earlier text is dropped first, so
    // that it cannot arrive later and be taken for this one.
    reader_->forget(kLineLane);
    lineChecked(line, false);
    return;
  }
  // The job works on copies of the line and the SQL forms because it runs off the GUI thread,
  // where the entry must not be read. The function it returns is the part that touches the form.
  reader_->ask(kLineLane, statements::statementJob([this, line, forms = data::SqlForms::forContext(data_)](
                                                       statements::StatementRunner& runner) {
                 const auto rows = runner.run(lineExistsStatement(forms, line));
                 const bool exists = rows && statements::firstNumber(*rows) > 0;
                 return [this, line, exists] { lineChecked(line, exists); };
               }));
}

void UpdatesSinonimosFraccion::lineChecked(const QString& line, bool exists) {
  const SynonymLineCheck check = checkSynonymLine(line, exists);
  if (!check.notice) {
    // The flag is cleared before saving. If it stayed set after a refused write, save() would
    // return at once on the next "&Aceptar".
    if (std::exchange(saveAfterCheck_, false)) saveChecked();
    return;
  }
  saveAfterCheck_ = false;
  checking_ = true;
  context_.notice(this, check.notice->title, check.notice->text);
  if (check.clearEntry) fraccion_->clear();
  checking_ = false;
  // The focus goes back once the move that accepted the entry is over.
  QTimer::singleShot(0, fraccion_, [entry = fraccion_] { entry->setFocus(); });
}

void UpdatesSinonimosFraccion::save() {
  if (saveAfterCheck_) return;
  // A click leaves the focus in the entry, so a line just typed is still marked as modified and
  // has not been checked. While the notice is up lineAccepted() would return without a check, and
  // the waiting flag would never be resolved.
  if (fraccion_->isModified() && !checking_) {
    // Set before the call, because an empty line is concluded inside lineAccepted() itself.
    saveAfterCheck_ = true;
    lineAccepted();
    return;
  }
  if (reader_->busy(kLineLane)) {
    // The check of the line accepted last decides.
    saveAfterCheck_ = true;
    return;
  }
  saveChecked();
}

void UpdatesSinonimosFraccion::saveChecked() {
  if (request_ == forms::RequestInsert) {
    // The number is taken at the moment of saving, right before the insert, not when the form
    // opens. If none can be had, the form stays open with the entries as typed.
    const Result<int> next = nextSynonymSysId(data_);
    if (!next) {
      context_.notice(this, QString(), next.error().text());
      return;
    }
    synonyms_.setValue(QStringLiteral("SYSID"), *next);
  }
  synonyms_.setValue(QStringLiteral("FRACCION"), fraccion_->text());
  synonyms_.setValue(QStringLiteral("SINONIMO"), sinonimo_->text());
  const bool saved =
      (request_ == forms::RequestInsert ? synonyms_.insert() : synonyms_.relationsUpdate()).ok();
  // A refused write has shown the layer's message; the form stays open with
  // what the user typed.
  if (!saved) return;
  // The number goes into its entry before the history is saved, since that entry is one of the
  // history's fields and is still without the new number after an insert.
  sysId_->setText(synonyms_.clipped(QStringLiteral("SYSID")));
  history_->save();
  response_ = forms::ResponseCompleted;
  QDialog::accept();
}

bool UpdatesSinonimosFraccion::changed() const {
  // Texts are compared, not modified flags: a line changed and typed back to its opening value is
  // no change.
  return fraccion_->text() != openedFraccion_ || sinonimo_->text() != openedSinonimo_ ||
         sysId_->text() != openedSysId_;
}

void UpdatesSinonimosFraccion::reject() {
  if (changed() && !data_.report(data::MsgConfirmCancel, {})) return;
  // A save waiting for the line's check is not carried out.
  reader_->forget(kLineLane);
  saveAfterCheck_ = false;
  response_ = forms::ResponseCancelled;
  QDialog::reject();
}

}  // namespace orvek::tariff
