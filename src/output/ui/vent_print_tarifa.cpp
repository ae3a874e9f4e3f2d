#include "output/ui/vent_print_tarifa.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "output/rep_tarifa_arancelaria.h"
#include "output/tarifa_export.h"
#include "output/ui/select_capitulos.h"
#include "platform/clip.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

namespace orvek::output {

namespace {

QString twoDigits(int chapter) { return QStringLiteral("%1").arg(chapter, 2, 10, QLatin1Char('0')); }

QLineEdit* lineField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setMaxLength(10);
  field->setMaximumWidth(110);
  return field;
}

QLineEdit* chapterField(QWidget* parent) {
  auto* field = new QLineEdit(twoDigits(0), parent);
  field->setValidator(new QIntValidator(0, 99, field));
  field->setMaxLength(2);
  field->setMaximumWidth(50);
  field->setAlignment(Qt::AlignRight);
  return field;
}

QToolButton* newLookupButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(QStringLiteral("..."));
  return button;
}

}  // namespace

VentPrintTarifa::VentPrintTarifa(PrintTarifaContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("VentPrintTarifa"));
  setWindowTitle(QString::fromUtf8("Impresión de la tarifa arancelaria"));

  auto* choiceGroup = new QGroupBox(QString::fromUtf8("Impresión"), this);
  choices_ = new QButtonGroup(this);
  auto* choiceLayout = new QHBoxLayout(choiceGroup);
  const std::pair<TarifaChoice, QString> options[] = {
      {TarifaChoice::PorFraccion, QString::fromUtf8("Por Fracción")},
      {TarifaChoice::PorCapitulo, QString::fromUtf8("Por Capítulo")},
      {TarifaChoice::Completa, QStringLiteral("Tarifa Completa")}};
  for (const auto& [choice, text] : options) {
    auto* radio = new QRadioButton(text, choiceGroup);
    choices_->addButton(radio, static_cast<int>(choice));
    choiceLayout->addWidget(radio);
  }

  lineGroup_ = new QGroupBox(QString::fromUtf8("Por fracción"), this);
  f1_ = lineField(lineGroup_);
  f2_ = lineField(lineGroup_);
  f1Lookup_ = newLookupButton(lineGroup_);
  f2Lookup_ = newLookupButton(lineGroup_);
  auto* lines = new QGridLayout(lineGroup_);
  lines->addWidget(new QLabel(QStringLiteral("De:"), lineGroup_), 0, 0);
  lines->addWidget(f1_, 0, 1);
  lines->addWidget(f1Lookup_, 0, 2);
  lines->addWidget(new QLabel(QStringLiteral("A:"), lineGroup_), 1, 0);
  lines->addWidget(f2_, 1, 1);
  lines->addWidget(f2Lookup_, 1, 2);

  chapterGroup_ = new QGroupBox(QString::fromUtf8("Por capítulo"), this);
  c1_ = chapterField(chapterGroup_);
  c2_ = chapterField(chapterGroup_);
  c1Lookup_ = newLookupButton(chapterGroup_);
  c2Lookup_ = newLookupButton(chapterGroup_);
  auto* chapters = new QGridLayout(chapterGroup_);
  chapters->addWidget(new QLabel(QStringLiteral("De:"), chapterGroup_), 0, 0);
  chapters->addWidget(c1_, 0, 1);
  chapters->addWidget(c1Lookup_, 0, 2);
  chapters->addWidget(new QLabel(QStringLiteral("A:"), chapterGroup_), 1, 0);
  chapters->addWidget(c2_, 1, 1);
  chapters->addWidget(c2Lookup_, 1, 2);

  print_ = new QPushButton(QStringLiteral("Print"), this);
  print_->setToolTip(QStringLiteral("Accept operation"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setToolTip(QStringLiteral("Cancel Operation"));
  excel_ = new QPushButton(QStringLiteral("Excel"), this);
  excel_->setToolTip(QStringLiteral("Exportar Excel"));
  for (QPushButton* b : {print_, cancel_, excel_}) b->setAutoDefault(false);

  auto* ranges = new QHBoxLayout;
  ranges->addWidget(lineGroup_);
  ranges->addWidget(chapterGroup_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(print_);
  buttons->addWidget(cancel_);
  buttons->addWidget(excel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(choiceGroup);
  layout->addLayout(ranges);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(choices_, &QButtonGroup::idClicked, this,
          [this](int id) { choose(static_cast<TarifaChoice>(id)); });
  connect(f1Lookup_, &QToolButton::clicked, this, [this] { lookUpLine(f1_, false); });
  connect(f2Lookup_, &QToolButton::clicked, this, [this] { lookUpLine(f2_, false); });
  connect(c1Lookup_, &QToolButton::clicked, this, [this] { lookUpChapter(c1_, false); });
  connect(c2Lookup_, &QToolButton::clicked, this, [this] { lookUpChapter(c2_, false); });
  for (QLineEdit* field : {f1_, f2_, c1_, c2_})
    connect(field, &QLineEdit::editingFinished, this, [this, field] { checkTyped(field); });
  connect(print_, &QPushButton::clicked, this, &VentPrintTarifa::printReport);
  connect(cancel_, &QPushButton::clicked, this, &VentPrintTarifa::closeWindow);
  connect(excel_, &QPushButton::clicked, this, &VentPrintTarifa::exportWorkbook);

  choices_->button(static_cast<int>(TarifaChoice::PorFraccion))->setChecked(true);
  choose(TarifaChoice::PorFraccion);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(cancel_);
  enterAsTab->Setup();
  f1_->setFocus();
}

VentPrintTarifa::~VentPrintTarifa() { closing_ = true; }

QRadioButton* VentPrintTarifa::choiceButton(TarifaChoice choice) const {
  return qobject_cast<QRadioButton*>(choices_->button(static_cast<int>(choice)));
}

QToolButton* VentPrintTarifa::lookupButton(QLineEdit* field) const {
  if (field == f1_) return f1Lookup_;
  if (field == f2_) return f2Lookup_;
  if (field == c1_) return c1Lookup_;
  if (field == c2_) return c2Lookup_;
  return nullptr;
}

TarifaRange VentPrintTarifa::range() const {
  TarifaRange r;
  r.choice = static_cast<TarifaChoice>(choices_->checkedId());
  r.firstLine = platform::clipped(f1_->text());
  r.lastLine = platform::clipped(f2_->text());
  r.firstChapter = c1_->text().toInt();
  r.lastChapter = c2_->text().toInt();
  return r;
}

void VentPrintTarifa::choose(TarifaChoice choice) {
  const bool lines = choice == TarifaChoice::PorFraccion;
  const bool chapters = choice == TarifaChoice::PorCapitulo;
  for (QWidget* w : {static_cast<QWidget*>(f1_), static_cast<QWidget*>(f2_), static_cast<QWidget*>(f1Lookup_),
                     static_cast<QWidget*>(f2Lookup_)})
    w->setEnabled(lines);
  for (QWidget* w : {static_cast<QWidget*>(c1_), static_cast<QWidget*>(c2_), static_cast<QWidget*>(c1Lookup_),
                     static_cast<QWidget*>(c2Lookup_)})
    w->setEnabled(chapters);
  excel_->setEnabled(!chapters);
}

void VentPrintTarifa::checkTyped(QLineEdit* field) {
  if (closing_ || !field->isModified()) return;
  // Leaving for "Cancel" checks nothing; the field's own button looks it up anyway.
  QWidget* next = QApplication::focusWidget();
  if (next == cancel_ || next == lookupButton(field)) return;
  field->setModified(false);
  if (field == f1_ || field == f2_)
    lookUpLine(field, true);
  else
    lookUpChapter(field, true);
}

void VentPrintTarifa::lookUpLine(QLineEdit* field, bool onlyWhenUnknown) {
  const QString typed = platform::clipped(field->text());
  if (onlyWhenUnknown) {
    if (typed.isEmpty()) return;
    data::Table& lines = context_.data->table(QStringLiteral("sFracciones"));
    if (!lines.isOpen()) lines.open();
    lines.clear();
    lines.setValue(QStringLiteral("FRACCION"), typed);
    if (lines.tryFetch(QStringLiteral("SFRACC:AKFRACCION"))) return;
  }
  const auto chosen = context_.selectLine ? context_.selectLine(this, typed) : std::nullopt;
  if (chosen) {
    field->setText(*chosen);
    field->setModified(false);
  } else {
    activateWindow();
    field->setFocus();
  }
}

void VentPrintTarifa::lookUpChapter(QLineEdit* field, bool onlyWhenUnknown) {
  const int typed = field->text().toInt();
  if (onlyWhenUnknown) {
    if (typed == 0) {
      field->setText(twoDigits(0));
      return;
    }
    data::Table& chapters = context_.data->table(QStringLiteral("sCapituloSeccion"));
    if (!chapters.isOpen()) chapters.open();
    chapters.clear();
    chapters.setValue(QStringLiteral("CAPITULO"), typed);
    if (chapters.tryFetch(QStringLiteral("SCAPSEC:PKCAPITULO"))) {
      field->setText(twoDigits(typed));
      return;
    }
  }
  const auto chosen = SelectCapitulos::run(*context_.data, typed, this);
  if (chosen) {
    field->setText(twoDigits(*chosen));
    field->setModified(false);
  } else {
    activateWindow();
    field->setFocus();
  }
}

void VentPrintTarifa::printReport() {
  RepTarifaArancelaria report(*context_.data, range());
  report::ConfigurationRows rows(*context_.data);
  report::runReport(report, rows, report::ReportRequest::preview(), context_.reportDialogs, this);
  closeWindow();
}

void VentPrintTarifa::exportWorkbook() {
  if (progress_) return;  // one export at a time
  const TarifaRange exported = range();
  if (exported.choice == TarifaChoice::PorCapitulo) return;
  QString chosen;
  if (context_.chooseWorkbook) {
    chosen = context_.chooseWorkbook(this, lastWorkbook_);
  } else {
    chosen = platform::askFileName(this, QStringLiteral("GUARDAR ARCHIVO"), QStringLiteral("*.xlsx"),
                                   lastWorkbook_, true);
  }
  if (chosen.isEmpty()) return;
  const QString file = tarifaWorkbookName(QFileInfo(chosen).absoluteFilePath());
  // The dialog asked about the name the user chose; the ending added to it
  // may name another workbook that exists: ask as the dialog does.
  if (file != QFileInfo(chosen).absoluteFilePath() && QFileInfo::exists(file)) {
    const QString title = QStringLiteral("GUARDAR ARCHIVO");
    const QString text =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(file).fileName());
    const bool replace = context_.askQuestion ? context_.askQuestion(this, title, text)
                                              : platform::askYesNo(this, title, text);
    if (!replace) return;
  }
  lastWorkbook_ = file;

  job_ = std::make_unique<TarifaExportJob>(*context_.data, exported, file);
  progress_ =
      new QProgressDialog(QStringLiteral("Leyendo la tarifa..."), QStringLiteral("Cancel"), 0, 0, this);
  progress_->setWindowTitle(QStringLiteral("Exportar Excel"));
  progress_->setWindowModality(Qt::WindowModal);
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  progress_->setMinimumDuration(0);
  // "Cancel", the close box and Esc stop the export.
  connect(progress_, &QProgressDialog::canceled, job_.get(), &TarifaExportJob::cancel);
  connect(progress_, &QDialog::rejected, job_.get(), &TarifaExportJob::cancel);
  connect(job_.get(), &TarifaExportJob::progressed, this, [this](int written, int total) {
    if (!progress_) return;
    progress_->setMaximum(total);
    progress_->setLabelText(QString::fromUtf8("Fracción %1 de %2").arg(written).arg(total));
    // Last: a modal progress dialog serves pending events in setValue, where the
    // export may end and take the dialog away.
    progress_->setValue(written);
  });
  connect(job_.get(), &TarifaExportJob::finished, this, &VentPrintTarifa::exportEnded);
  job_->start();
  progress_->show();
}

void VentPrintTarifa::exportEnded(const TarifaExportOutcome& outcome) {
  if (progress_) {
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
  }
  const QString text = outcome.message();
  if (!text.isEmpty()) message(outcome.title(), text, outcome.end == TarifaExportOutcome::End::Written);
  emit exportFinished(outcome);
}

void VentPrintTarifa::message(const QString& title, const QString& text, bool information) {
  if (context_.showMessage) {
    context_.showMessage(this, title, text, information);
    return;
  }
  QMessageBox box(information ? QMessageBox::Information : QMessageBox::Warning, title, text, QMessageBox::Ok,
                  this);
  box.exec();
}

void VentPrintTarifa::closeWindow() {
  closing_ = true;
  close();
}

}  // namespace orvek::output
