/*
 * Turns a chosen year and month into a text file on disk and puts that file in the text control.
 * The constructor asks a background reader for the years; the answer fills the year list and goes
 * on through chooseYear() to GenerarBitacoraMes(), where a choice in either list ends too. The
 * month file is made on the GUI thread from year_ and month_, so both must be set before that step
 * runs.
 */
#include "measures/ui/vent_bitacora_publicaciones.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/rules/publication_dates.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "measures/publications_log.h"
#include "measures/ui/rtf_text_control.h"
#include "measures/ui/viewer_widgets.h"

namespace orvek::measures {

VentBitacoraPublicaciones::VentBitacoraPublicaciones(ViewerContext context, QDate today, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setWindowTitle(QStringLiteral("Bitácora de Publicaciones"));
  if (context_.data) forms_ = data::SqlForms::forContext(*context_.data);
  years_ = new QComboBox(this);
  months_ = new QComboBox(this);
  for (int m = 1; m <= 12; ++m) months_->addItem(publicationMonthName(m), m);
  text_ = new RtfTextControl(this);
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("AÑO:"), this));
  top->addWidget(years_);
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("MES:"), this));
  top->addWidget(months_);
  top->addStretch();
  top->addWidget(exit_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingLabel(QStringLiteral("BITACORA DE PUBLICACIONES"), this));
  layout->addLayout(top);
  layout->addWidget(text_, 1);

  // The signal activated comes from the user's choice and not from setCurrentIndex(), so the
  // choose methods can move the lists without setting themselves off again.
  connect(years_, &QComboBox::activated, this,
          [this](int index) { chooseYear(years_->itemData(index).toInt()); });
  connect(months_, &QComboBox::activated, this,
          [this](int index) { chooseMonth(months_->itemData(index).toInt()); });
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  // Set before the years are asked for, because fillYears() opens the window on year_ and month_.
  year_ = today.year();
  month_ = today.month();
  if (!context_.data) {
    fillYears({}, today.year());
    return;
  }
  reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  readYears(today.year());
}

// A late answer is dropped before the lists it fills go.
VentBitacoraPublicaciones::~VentBitacoraPublicaciones() { reader_.reset(); }

// The years of the table; a failure is not reported, and none gives 2006 to this year.
void VentBitacoraPublicaciones::readYears(int thisYear) {
  reader_->ask(
      QStringLiteral("years"),
      statements::statementJob([this, thisYear, forms = forms_](statements::StatementRunner& runner) {
        std::vector<int> stored;
        if (const auto rows = runner.run(publicationYearsStatement(forms)); rows) {
          for (const QStringList& row : *rows) stored.push_back(row.value(0).toInt());
        }
        return [this, stored, thisYear] { fillYears(stored, thisYear); };
      }));
}

// The year list, then the month file of the year and month the window opens on.
void VentBitacoraPublicaciones::fillYears(const std::vector<int>& stored, int thisYear) {
  for (int y : data::rules::publicationYears(stored, thisYear)) years_->addItem(QString::number(y), y);
  chooseYear(year_);
}

void VentBitacoraPublicaciones::chooseYear(int year) {
  year_ = year;
  // findData() gives -1 for a year the list lacks, and the placeholder then shows the number
  // instead. With a list that ends at 2030, chooseYear(2031) leaves no entry selected, shows 2031
  // and still makes the file for 2031.
  const int index = years_->findData(year);
  years_->setCurrentIndex(index);
  years_->setPlaceholderText(index < 0 ? QString::number(year) : QString());
  GenerarBitacoraMes();
}

void VentBitacoraPublicaciones::chooseMonth(int month) {
  if (month < 1 || month > 12) return;
  month_ = month;
  months_->setCurrentIndex(months_->findData(month));
  GenerarBitacoraMes();
}

void VentBitacoraPublicaciones::GenerarBitacoraMes() {
  // The opening comes through chooseYear(), which leaves the month list alone, so the list is
  // brought in line here; month 3 selects index 2. This stands before the data check so that the
  // month shows even without data.
  months_->setCurrentIndex(months_->findData(month_));
  if (!context_.data) return;
  statements::SqlFileStatementRunner runner(*context_.data);
  path_ = generateMonthFile(runner, forms_, context_.folder(), year_, month_, file_,
                            [this](const QString& message) { context_.message(this, message); });
  // The control shows whatever the path holds: nothing when the file could not be made.
  if (QFileInfo::exists(path_)) {
    text_->LoadFile(path_);
  } else {
    text_->clear();
  }
}

}  // namespace orvek::measures
