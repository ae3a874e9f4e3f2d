/*
 * Imports a CSV file of synonyms on a worker thread and reports back to the window through queued
 * calls. process() starts the worker, which posts its progress to the bar and its outcome to
 * finish(); finish() joins the thread, shows the messages, emits processed() and closes the
 * window. A non-null worker_ means an import is running: it blocks a second start and holds the
 * window open. It is set and cleared on the GUI thread only.
 */
#include "tariff/ui/vent_subir_info.h"

#include <atomic>

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "platform/ui/enter_as_tab.h"
#include "platform/ui/file_dialog.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {

constexpr int kFileLength = 7999;

// Shared by the windows of this class, so each worker gets its own connection name. fetch_add()
// returns the value before the increment, so the first name ends in 0.
std::atomic<int> workerSerial{0};

QString chooseWithDialog(QWidget* parent) {
  return platform::askFileName(parent, QStringLiteral("Seleccione el archivo CSV."),
                               QStringLiteral("Archivos de texto (*.csv*)"), QString(), false);
}

}  // namespace

VentSubirInfo::VentSubirInfo(const TariffWindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context), chooser_(chooseWithDialog) {
  setWindowTitle(QStringLiteral("Sinonimos [Subir Información]"));
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("VentSubirInfo"));

  file_ = new QLineEdit(this);
  file_->setMaxLength(kFileLength);
  file_->setToolTip(QStringLiteral("Archivo CSV."));
  lookupButton_ = new QPushButton(QStringLiteral("..."), this);
  processButton_ = new QPushButton(QStringLiteral("&Procesar"), this);
  closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
  helpButton_ = new QPushButton(QStringLiteral("&Help"), this);
  helpButton_->setToolTip(QStringLiteral("See Help Window"));
  helpButton_->setEnabled(false);  // the program has no help file
  for (QPushButton* b : {lookupButton_, processButton_, closeButton_, helpButton_}) b->setAutoDefault(false);
  processing_ = new QLabel(QStringLiteral("Procesando Información..."), this);
  processing_->hide();
  progress_ = new QProgressBar(this);
  progress_->hide();

  auto* group = new QGroupBox(this);
  auto* row = new QHBoxLayout(group);
  row->addWidget(new QLabel(QStringLiteral("Archivo CSV:"), group));
  row->addWidget(file_, 1);
  row->addWidget(lookupButton_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(processing_);
  buttons->addStretch();
  buttons->addWidget(processButton_);
  buttons->addWidget(closeButton_);
  buttons->addWidget(helpButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(progress_);
  layout->addLayout(buttons);
  resize(560, 140);
  // Taken after the layout is in place, so that the hint covers its contents.
  setMinimumSize(sizeHint());

  connect(lookupButton_, &QPushButton::clicked, this, &VentSubirInfo::chooseFile);
  connect(processButton_, &QPushButton::clicked, this, &VentSubirInfo::process);
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(processButton_);
  enterAsTab->Setup();
}

VentSubirInfo::~VentSubirInfo() {
  // The worker uses data_ and this window, so both must last until it ends. Destruction by a
  // parent does not pass through closeEvent(), hence the wait here.
  if (worker_) worker_->wait();
}

void VentSubirInfo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  processButton_->setToolTip(
      QStringLiteral("Layout para levantar Sinonimos \r\n  Archivo : CSV \r\n [Sinonimo][Fraccion][Parte] "));
}

// The answer replaces the entry whatever it is, so a cancelled dialog empties it.
void VentSubirInfo::chooseFile() { file_->setText(chooser_ ? chooser_(this) : QString()); }

void VentSubirInfo::process() {
  if (worker_) return;
  // An entry holding only spaces becomes empty here and takes the short path below, without a
  // thread.
  const QString path = rtrim(file_->text());
  if (path.isEmpty()) {
    // Nothing to read: the import only names what is missing.
    finish(importSynonyms(path, *data_));
    return;
  }
  processing_->show();
  // A range of 0 to 0 makes QProgressBar show a busy state until the first report brings the
  // total. With 50 done of 200 it then shows 25%.
  progress_->setRange(0, 0);
  progress_->show();
  for (QPushButton* b : {lookupButton_, processButton_, closeButton_}) b->setEnabled(false);
  file_->setEnabled(false);

  // The worker makes its own connection from this window's and imports there.
  const data::DataContext* source = data_.get();
  const QString name =
      QStringLiteral("%1_subir_info_%2").arg(data_->connectionName()).arg(workerSerial.fetch_add(1));
  worker_ = QThread::create([this, source, name, path] {
    SynonymImportOutcome outcome;
    {
      // Called inside the worker, so the connection is made on the thread that uses it. The
      // enclosing block destroys it on that thread too, before finish() is queued.
      auto context = source->forThread(name);
      if (!context) {
        // A failed connection becomes an ordinary message and reaches the user through finish(),
        // like the import's own.
        outcome.messages.push_back({kSistema, context.error().text()});
      } else {
        outcome = importSynonyms(path, **context, [this](int done, int total) {
          // This callback runs on the worker, but widgets may be touched only on the GUI thread,
          // so the numbers are copied into a queued call.
          QMetaObject::invokeMethod(
              progress_,
              [bar = progress_, done, total] {
                bar->setRange(0, total);
                bar->setValue(done);
              },
              Qt::QueuedConnection);
        });
      }
    }
    // Posted last, so the worker has nothing left to do and the wait in finish() is short.
    QMetaObject::invokeMethod(
        this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
  });
  worker_->start();
}

void VentSubirInfo::finish(const SynonymImportOutcome& outcome) {
  // worker_ must be null before close() below, or closeEvent() would refuse it. The pointer is
  // already null when process() comes here with an empty path.
  if (worker_) {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
  }
  processing_->hide();
  progress_->hide();
  for (const Notice& n : outcome.messages) context_.notice(this, n.title, n.text);
  emit processed(outcome);
  close();
}

void VentSubirInfo::closeEvent(QCloseEvent* event) {
  // The window closes once the rows being added are all tried.
  if (worker_) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace orvek::tariff
