/*
 * Shows a dialog that keeps two update counters locked until a user name and password match, then
 * writes the typed values to the configuration table. The constructor opens the table and fills
 * the counters from its first row. login only unlocks the widgets, while confirm repeats the
 * credential check, parses the date, runs the update and re-reads the row. tableOpen_ links these
 * steps: it tells confirm and the destructor whether the table may be used.
 */
#include "admin/ui/vent_sa.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/super_admin.h"
#include "data/data_context.h"
#include "data/sys_id.h"
#include "data/table.h"
#include "platform/day_numbers.h"

namespace orvek::admin {

namespace {

const QString kSystem = QStringLiteral("Sistema");
const QString kConf = QStringLiteral("sConfiguracion");

}  // namespace

// The caller must have opened the table. False leaves the buffer wherever the failed step left it,
// so its values count only after true.
bool readFirstConfigurationRow(data::DataContext& context) {
  data::Table& conf = context.table(kConf);
  if (!conf.setOrder().ok() || !conf.tryNext()) return false;
  const data::SysId sysId = conf.record().toInt(QStringLiteral("SYSID"));
  // Reads the scan to its end. The buffer no longer holds the first row by then, so the SYSID kept
  // above is what finds it again by key.
  while (conf.tryNext()) {
  }
  conf.clear();
  conf.setValue(QStringLiteral("SYSID"), sysId);
  return conf.tryFetch(QStringLiteral("SCONF:PKSYSID")).ok();
}

VentSA::VentSA(const ConfigurationContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QString::fromUtf8("Iniciar sesión como super administrador."));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  user_ = new QLineEdit(this);
  user_->setMaxLength(14);
  password_ = new QLineEdit(this);
  password_->setMaxLength(19);
  password_->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Usuario:"), user_);
  form->addRow(QString::fromUtf8("Contraseña:"), password_);
  login_ = new QPushButton(QStringLiteral("Login"), this);
  // Push buttons in a QDialog are auto-default, so Enter in a line edit would press one of them.
  // Switching this off here and for OK and Cancel keeps Enter from logging in or closing the
  // dialog.
  login_->setAutoDefault(false);
  form->addRow(QString(), login_);
  auto* dateRow = new QHBoxLayout;
  date_ = new QLineEdit(this);
  calendar_ = new QToolButton(this);
  calendar_->setText(QStringLiteral("..."));
  dateRow->addWidget(date_, 1);
  dateRow->addWidget(calendar_);
  form->addRow(QStringLiteral("Fecha:"), dateRow);
  consecutive_ = new QSpinBox(this);
  consecutive_->setRange(0, 2147483647);
  form->addRow(QStringLiteral("Consecutivo:"), consecutive_);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(login_, &QPushButton::clicked, this, [this] { login(); });
  connect(ok_, &QPushButton::clicked, this, &VentSA::confirm);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(calendar_, &QToolButton::clicked, this, &VentSA::chooseDate);

  // A null data pointer leaves tableOpen_ false, and the test below then skips readFirstRow, which
  // dereferences it. An empty or unreadable table still opens the dialog, with a blank date and
  // the counter at 0.
  tableOpen_ = context_.data && context_.data->table(kConf).open();
  if (tableOpen_ && readFirstRow()) {
    const data::Record& r = context_.data->table(kConf).record();
    date_->setText(platform::formatDate(static_cast<int>(r.toInt(QStringLiteral("FECHAULTIMAACT"))),
                                        platform::DatePicture::DayMonthAbbrYear2));
    consecutive_->setValue(static_cast<int>(r.toInt(QStringLiteral("CONSECUTIVOACT"))));
  }
  // Comes after the values are filled in, so the stored counters are visible but stay locked until
  // login succeeds.
  enableCounters(false);
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

VentSA::~VentSA() {
  // Balances the open in the constructor; when that failed there may be no data context to reach.
  if (tableOpen_) context_.data->table(kConf).close();
}

bool VentSA::readFirstRow() { return readFirstConfigurationRow(*context_.data); }

// Compares the text in the edits at the moment of the call. Those edits stay enabled after a
// login, which is why confirm asks again.
bool VentSA::credentialsMatch() const {
  return superAdminLogin(context_.iniPath(), user_->text(), password_->text());
}

void VentSA::enableCounters(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(date_), static_cast<QWidget*>(calendar_),
                     static_cast<QWidget*>(consecutive_), static_cast<QWidget*>(ok_)})
    w->setEnabled(on);
}

bool VentSA::login() {
  if (!credentialsMatch()) {
    context_.message(this, kSystem, QString::fromLatin1(kWrongUserText));
    return false;
  }
  enableCounters(true);
  return true;
}

void VentSA::chooseDate() {
  QDialog picker(this);
  picker.setWindowTitle(QStringLiteral("Select a Date"));
  auto* layout = new QVBoxLayout(&picker);
  auto* calendar = new QCalendarWidget(&picker);
  const auto day = platform::parseDate(date_->text(), platform::DatePicture::DayMonthAbbrYear2);
  // Text that does not parse, or a day number of 0 or less, leaves the calendar on its own initial
  // date, today.
  if (day && *day > 0) calendar->setSelectedDate(platform::dateFromDayNumber(*day));
  layout->addWidget(calendar);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
  // Double-clicking a day or pressing Enter on it accepts the picker, just as its OK button does.
  connect(calendar, &QCalendarWidget::activated, &picker, &QDialog::accept);
  if (picker.exec() == QDialog::Accepted)
    date_->setText(platform::formatDate(platform::dayNumberFromDate(calendar->selectedDate()),
                                        platform::DatePicture::DayMonthAbbrYear2));
}

// The credentials are tested before the date, so a mismatch closes the dialog without touching the
// table. Only an unreadable date keeps it open, with response_ put back to kCancelled and the
// focus on the date.
void VentSA::confirm() {
  response_ = kCompleted;
  const auto day = platform::parseDate(date_->text(), platform::DatePicture::DayMonthAbbrYear2);
  if (!credentialsMatch()) {
    context_.message(this, kSystem, QString::fromLatin1(kWrongUserText));
    accept();
    return;
  }
  if (!day) {
    response_ = kCancelled;
    context_.message(this, kSystem, QString::fromUtf8("La fecha no es válida."));
    date_->setFocus();
    return;
  }
  // Must come before any use of context_.data, which can be null when the table was not opened.
  if (!tableOpen_) {
    accept();
    return;
  }
  const int fecha = *day;
  const int consecutivo = consecutive_->value();
  const Status updated = updateUpdateCounters(*context_.data, fecha, consecutivo);
  // The stored row becomes the basis of the form's change check; the buffer
  // shows the typed counters even when the statement failed.
  readFirstRow();
  data::Table& conf = context_.data->table(kConf);
  // Has to follow readFirstRow, which overwrites the buffer with the stored row.
  conf.setValue(QStringLiteral("FECHAULTIMAACT"), fecha);
  conf.setValue(QStringLiteral("CONSECUTIVOACT"), consecutivo);
  if (!updated)
    context_.message(this, kSystem, QString::fromLatin1(kCountersFailedText));
  else
    context_.message(this, kSystem, QString::fromLatin1(kCountersDoneText));
  // Closes whether or not the update worked; the message above is what tells the user which it
  // was.
  accept();
}

}  // namespace orvek::admin
