#include "tariff/ui/updates_sinonimos_fraccion.h"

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

}  // namespace

int UpdatesSinonimosFraccion::run(const TariffWindowContext& context, data::DataContext& data, int request,
                                  std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent) {
  if (request == forms::RequestDelete) {
    data::Table& synonyms = data.table(QStringLiteral("sSinonimosFraccion"));
    return synonyms.relationsDelete(true) ? forms::ResponseCompleted : forms::ResponseCancelled;
  }
  UpdatesSinonimosFraccion form(context, data, request, std::move(history), parent);
  form.exec();
  return form.response();
}

UpdatesSinonimosFraccion::UpdatesSinonimosFraccion(const TariffWindowContext& context,
                                                   data::DataContext& data, int request,
                                                   std::shared_ptr<platform::FieldHistoryRecord> history,
                                                   QWidget* parent)
    : QDialog(parent),
      context_(context),
      data_(data),
      synonyms_(data.table(QStringLiteral("sSinonimosFraccion"))),
      request_(request) {
  setWindowTitle(request_ == forms::RequestInsert ? QStringLiteral("Agregar Sinónimo")
                                                  : QStringLiteral("Editar Sinónimo"));
  if (request_ == forms::RequestInsert) synonyms_.clear();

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

UpdatesSinonimosFraccion::~UpdatesSinonimosFraccion() = default;

bool UpdatesSinonimosFraccion::lineAccepted() {
  if (checking_) return true;
  fraccion_->setModified(false);
  const QString line = rtrim(fraccion_->text());
  bool exists = false;
  if (!line.isEmpty()) {
    statements::SqlFileStatementRunner runner(data_);
    const auto rows = runner.run(lineExistsStatement(data::SqlForms::forContext(data_), line));
    exists = rows && statements::firstNumber(*rows) > 0;
  }
  const SynonymLineCheck check = checkSynonymLine(line, exists);
  if (!check.notice) return true;
  checking_ = true;
  context_.notice(this, check.notice->title, check.notice->text);
  if (check.clearEntry) fraccion_->clear();
  checking_ = false;
  // The focus goes back once the move that accepted the entry is over.
  QTimer::singleShot(0, fraccion_, [entry = fraccion_] { entry->setFocus(); });
  return false;
}

void UpdatesSinonimosFraccion::save() {
  // A line typed and not yet accepted is checked first.
  if (fraccion_->isModified() && !lineAccepted()) return;
  if (request_ == forms::RequestInsert) {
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
  sysId_->setText(synonyms_.clipped(QStringLiteral("SYSID")));
  history_->save();
  response_ = forms::ResponseCompleted;
  QDialog::accept();
}

bool UpdatesSinonimosFraccion::changed() const {
  return fraccion_->text() != openedFraccion_ || sinonimo_->text() != openedSinonimo_ ||
         sysId_->text() != openedSysId_;
}

void UpdatesSinonimosFraccion::reject() {
  if (changed() && !data_.report(data::MsgConfirmCancel, {})) return;
  response_ = forms::ResponseCancelled;
  QDialog::reject();
}

}  // namespace orvek::tariff
