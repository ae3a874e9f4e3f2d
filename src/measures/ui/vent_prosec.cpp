/*
 * Choosing an article or a sector ends in GenerarListadoProsec, which queues a job on reader_. A
 * job works on copies of the window's state and hands back a closure, and only that closure
 * touches the widgets. Range bounds go through acceptBound, boundChecked and boundSettled, and a
 * print request waits on that chain through printAfterCheck_. Without a data context there is no
 * reader_, and the window opens with empty lists. sectorKnown_ tells a sector still to be read
 * from one that is merely empty.
 */
#include "measures/ui/vent_prosec.h"

#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/forms/window_codes.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "measures/prosec.h"
#include "measures/ui/rep_prosec_runner.h"
#include "measures/ui/rtf_text_control.h"
#include "measures/ui/update_doc_prosec.h"
#include "measures/ui/viewer_widgets.h"
#include "platform/clip.h"
#include "platform/day_numbers.h"
#include "tariff/tariff_sql.h"

namespace orvek::measures {

using platform::clipped;

namespace {

const QString kListingLane = QStringLiteral("listing");

// Gives each bound a lane of its own, "bound0" and "bound1", so that forgetting or testing one
// field's check leaves the other's alone.
QString boundLane(int bound) { return QStringLiteral("bound%1").arg(bound); }

}  // namespace

VentProsec::VentProsec(ViewerContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setWindowTitle(QStringLiteral("PROSEC"));
  if (context_.data) forms_ = data::SqlForms::forContext(*context_.data);

  article4_ = new QRadioButton(QStringLiteral("Artículo 4"), this);
  article5_ = new QRadioButton(QStringLiteral("Artículo 5"), this);
  auto* articles = new QButtonGroup(this);
  articles->addButton(article4_);
  articles->addButton(article5_);

  sectors_ = new QComboBox(this);
  sectorModel_ = new QStandardItemModel(0, 2, this);
  sectorModel_->setHorizontalHeaderLabels({QStringLiteral("Clave"), QStringLiteral("Descripción")});
  auto* sectorPopup = new QTableView(sectors_);
  sectorPopup->setSelectionBehavior(QAbstractItemView::SelectRows);
  sectorPopup->verticalHeader()->hide();
  sectorPopup->horizontalHeader()->setStretchLastSection(true);
  sectors_->setModel(sectorModel_);
  sectors_->setView(sectorPopup);
  // The closed combo shows the description, while the popup table shows key and description side
  // by side.
  sectors_->setModelColumn(1);
  sectorPopup->setMinimumWidth(520);
  sectors_->setMinimumWidth(320);

  listing_ = new RtfTextControl(this);
  listing_->setLineWrapMode(QTextEdit::NoWrap);

  publicationModel_ = new QStandardItemModel(0, 4, this);
  publicationModel_->setHorizontalHeaderLabels({QStringLiteral("Sys ID"), QStringLiteral("Fecha"),
                                                QStringLiteral("Publicación"), QStringLiteral("Archivo")});
  publications_ = new QTableView(this);
  publications_->setModel(publicationModel_);
  publications_->setSelectionBehavior(QAbstractItemView::SelectRows);
  publications_->setSelectionMode(QAbstractItemView::SingleSelection);
  publications_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  publications_->verticalHeader()->hide();
  publications_->horizontalHeader()->setStretchLastSection(true);
  // Hidden, not left out: viewPublication reads the id, the date and the file name back from these
  // columns.
  for (int column : {SysId, Fecha, Archivo}) publications_->setColumnHidden(column, true);
  view_ = viewerButton(QStringLiteral("&Ver Publicación"), QStringLiteral("Ver Publicación"), this);

  boundsGroup_ = new QGroupBox(this);
  auto* boundsLayout = new QGridLayout(boundsGroup_);
  const QString captions[2] = {QStringLiteral("De la fracción:"), QStringLiteral("A la fracción:")};
  for (int bound = 0; bound < 2; ++bound) {
    bounds_[bound] = new QLineEdit(boundsGroup_);
    bounds_[bound]->setMaxLength(10);
    bounds_[bound]->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
    lookups_[bound] = viewerButton(QStringLiteral("..."), QStringLiteral("Fraccion arancelarias a 8 digitos"),
                                   boundsGroup_);
    boundsLayout->addWidget(new QLabel(captions[bound], boundsGroup_), bound, 0);
    boundsLayout->addWidget(bounds_[bound], bound, 1);
    boundsLayout->addWidget(lookups_[bound], bound, 2);
    // editingFinished comes on Enter and again when the focus leaves, so acceptBound has to
    // tolerate repeated calls with the same text.
    connect(bounds_[bound], &QLineEdit::editingFinished, this, [this, bound] { acceptBound(bound); });
    connect(lookups_[bound], &QPushButton::clicked, this, [this, bound] { lookUp(bound); });
  }
  allLines_ = new QCheckBox(QStringLiteral("Todas las fracciones"), this);
  print_ = viewerButton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir Fracciones Prosec"), this);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(article4_);
  top->addWidget(article5_);
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("Sectores:"), this));
  top->addWidget(sectors_, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Publicaciones"), this));
  side->addWidget(publications_, 1);
  side->addWidget(view_);
  side->addWidget(allLines_);
  side->addWidget(boundsGroup_);
  auto* printRow = new QHBoxLayout;
  printRow->addWidget(print_);
  printRow->addWidget(exit_);
  side->addLayout(printRow);
  auto* body = new QHBoxLayout;
  body->addWidget(listing_, 3);
  body->addLayout(side, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingLabel(QStringLiteral("PROSEC"), this));
  layout->addLayout(top);
  layout->addLayout(body, 1);

  connect(article4_, &QRadioButton::clicked, this, [this] { chooseArticle(QStringLiteral("4")); });
  connect(article5_, &QRadioButton::clicked, this, [this] { chooseArticle(QStringLiteral("5")); });
  // activated is emitted for the user's choice only, so the setCurrentIndex in showSectorInList
  // does not come back here as a new choice. The key is taken from column 0, whatever column the
  // combo displays.
  connect(sectors_, &QComboBox::activated, this,
          [this](int index) { chooseSector(sectorModel_->item(index, 0)->text()); });
  connect(allLines_, &QCheckBox::toggled, boundsGroup_, &QWidget::setDisabled);
  connect(view_, &QPushButton::clicked, this, &VentProsec::viewPublication);
  connect(publications_, &QTableView::doubleClicked, this, &VentProsec::viewPublication);
  connect(print_, &QPushButton::clicked, this, &VentProsec::print);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  // Opening: article 4, every line, the first sector by description.
  article4_->setChecked(true);
  // Set after the toggled connection above, so the bounds group follows the check box from the
  // start.
  allLines_->setChecked(true);
  boundsGroup_->setDisabled(true);
  if (!context_.data) return;
  reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  // The listing is asked for before the sector list is filled. Either answer may find the other's
  // part not there yet, which is why both call showSectorInList.
  GenerarListadoProsec();
  fillSectors();
  fillPublications();
}

// A late answer is dropped before the controls it fills go.
VentProsec::~VentProsec() {
  reader_.reset();
  // The override cursor belongs to the whole application and would outlive this window if a
  // listing was still being made.
  if (busyCursor_) QGuiApplication::restoreOverrideCursor();
}

void VentProsec::fillSectors() {
  reader_->ask(
      QStringLiteral("sectors"),
      statements::statementJob([this, forms = forms_](statements::StatementRunner& runner) {
        // Runs in the job, away from the widgets; the shared pointer carries the rows, or the
        // error, into the closure that fills the model.
        auto rows = std::make_shared<Result<statements::TextRows>>(runner.run(sectorsStatement(forms)));
        return [this, rows] {
          // The old rows go before the result is looked at, so a failed read leaves an empty list,
          // not an outdated one.
          sectorModel_->removeRows(0, sectorModel_->rowCount());
          if (!*rows) {
            context_.message(this, rows->error().text());
            return;
          }
          for (const QStringList& row : rows->value())
            sectorModel_->appendRow({new QStandardItem(row.value(0)), new QStandardItem(row.value(1))});
          showSectorInList();
        };
      }));
}

// Serves the opening, which stands on row 0, and the return from a publication, which stands on
// the row it came from.
void VentProsec::fillPublications(int standOn) {
  reader_->ask(
      QStringLiteral("publications"),
      statements::statementJob([this, forms = forms_, standOn](statements::StatementRunner& runner) {
        auto rows =
            std::make_shared<Result<statements::TextRows>>(runner.run(prosecPublicationsStatement(forms)));
        return [this, rows, standOn] {
          publicationModel_->removeRows(0, publicationModel_->rowCount());
          if (!*rows) {
            context_.message(this, rows->error().text());
            return;
          }
          for (const QStringList& row : rows->value()) {
            auto* date = new QStandardItem(
                platform::formatDate(row.value(1).toInt(), platform::DatePicture::DayMonthYear4));
            // The cell's text is formatted for reading; the day number is kept beside it so that
            // viewPublication can pass it on without parsing the text.
            date->setData(row.value(1).toInt(), Qt::UserRole);
            publicationModel_->appendRow({new QStandardItem(row.value(0)), date,
                                          new QStandardItem(row.value(2)), new QStandardItem(row.value(3))});
          }
          // With standOn 7 and five rows left, min(7, 4) picks row 4. An empty list is skipped, as
          // the upper limit would then be -1. The index uses the Publicacion column because the
          // others are hidden.
          if (publicationModel_->rowCount() > 0)
            publications_->setCurrentIndex(
                publicationModel_->index(std::min(standOn, publicationModel_->rowCount() - 1), Publicacion));
        };
      }));
}

// Does nothing while the sector list is empty or lacks sector_; the current highlight then stays
// as it was.
void VentProsec::showSectorInList() {
  for (int r = 0; r < sectorModel_->rowCount(); ++r) {
    if (sectorModel_->item(r, 0)->text() == sector_) sectors_->setCurrentIndex(r);
  }
}

void VentProsec::chooseArticle(const QString& article) {
  article_ = article;
  // setChecked does not emit clicked, so marking the button here cannot call chooseArticle again.
  articleChoice(article == QLatin1String("5") ? 5 : 4)->setChecked(true);
  GenerarListadoProsec();
}

void VentProsec::chooseSector(const QString& clave) {
  sector_ = clipped(clave);
  // Set before the listing is asked for: the opening job may still be under way, and its answer
  // must not replace the user's sector with the first one.
  sectorKnown_ = true;
  showSectorInList();
  GenerarListadoProsec();
}

// Makes the listing on the reader (at the opening, of the first sector by
// description) and shows it, with what went wrong, when it comes.
void VentProsec::GenerarListadoProsec() {
  if (!context_.data) return;
  // Qt stacks override cursors. However many listings are asked for before an answer comes, a
  // single cursor is pushed, to match the single restore that takes it away.
  if (!busyCursor_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  busyCursor_ = true;
  std::optional<QString> sector;
  // Left without a value until a sector is known, which tells the job to look up the first one
  // itself. Changing the article during the opening therefore repeats that lookup.
  if (sectorKnown_) sector = sector_;
  // Article, sector, folder and forms are captured by value, because the user may choose something
  // else while the job runs.
  reader_->ask(kListingLane,
               statements::statementJob([this, forms = forms_, folder = context_.folder(), article = article_,
                                         sector](statements::StatementRunner& runner) {
                 QString chosen = sector.value_or(QString());
                 if (!sector) {
                   // If this read fails or finds no sector, chosen stays empty and the listing is
                   // still asked for with that empty key.
                   if (const auto first = runner.run(firstSectorStatement(forms)); first && !first->empty())
                     chosen = clipped(first->front().value(0));
                 }
                 // Messages are collected during the job and shown by showListing afterwards,
                 // since a message box may not be opened from the reader's side.
                 auto reported = std::make_shared<QStringList>();
                 auto written = std::make_shared<Result<QString>>(
                     generateProsecListing(runner, forms, folder, article, chosen,
                                           [&reported](const QString& message) { *reported << message; }));
                 return [this, chosen, reported, written] {
                   // Checked when the answer arrives, not when the job was asked: a sector chosen
                   // in the meantime wins over the one read here.
                   if (!sectorKnown_) {
                     sector_ = chosen;
                     sectorKnown_ = true;
                     showSectorInList();
                   }
                   showListing(*reported, *written);
                 };
               }));
}

void VentProsec::showListing(const QStringList& reported, const Result<QString>& written) {
  // The normal cursor comes back before any message box opens, so the user does not answer one
  // under the wait cursor.
  QGuiApplication::restoreOverrideCursor();
  busyCursor_ = false;
  // Cleared first, so that a failed listing leaves the path empty instead of naming the previous
  // file.
  listingPath_.clear();
  for (const QString& message : reported) context_.message(this, message);
  if (!written) {
    // Reported once; never shown as a sector without lines.
    listing_->clear();
    context_.message(this, written.error().text());
    return;
  }
  listingPath_ = *written;
  listing_->LoadFile(listingPath_);
}

// Takes an empty or unchanged value at once and sends another one to the reader. If "01012101" was
// accepted and "01012102" is entered, Enter starts a check on the bound's lane; the focus change
// that follows finds the lane busy with the same text and returns.
void VentProsec::acceptBound(int bound) {
  // accepting_ is set while boundChecked runs the picker or moves the focus, both of which can
  // make a field emit editingFinished again.
  if (!reader_ || accepting_) return;
  const QString typed = bounds_[bound]->text().trimmed();
  const QString lane = boundLane(bound);
  if (typed == accepted_[bound] || typed.isEmpty()) {
    // A check of a value typed before is no longer wanted.
    reader_->forget(lane);
    accepted_[bound] = typed;
    boundSettled(true);
    return;
  }
  if (reader_->busy(lane) && checked_[bound] == typed) return;
  checked_[bound] = typed;
  reader_->ask(lane, statements::statementJob(
                         [this, bound, typed, forms = forms_](statements::StatementRunner& runner) {
                           const auto rows = runner.run(tariff::lineExistsStatement(forms, typed));
                           // A failed read counts as no line, so it too leads to the picker.
                           const bool exists = rows && statements::firstNumber(*rows) > 0;
                           return [this, bound, typed, exists] { boundChecked(bound, typed, exists); };
                         }));
}

void VentProsec::boundChecked(int bound, const QString& typed, bool exists) {
  QLineEdit* field = bounds_[bound];
  // Must stay set over both the picker and setFocus below; clearing it earlier would let their
  // focus changes start another check.
  accepting_ = true;
  std::optional<QString> taken;
  if (exists) {
    taken = typed;
  } else if (context_.pickLine) {
    if (const std::optional<QString> chosen = context_.pickLine(this, typed)) {
      field->setText(*chosen);
      taken = chosen->trimmed();
    }
  }
  if (taken) {
    accepted_[bound] = *taken;
  } else {
    // Reached when the picker was left without a choice or none is supplied. The typed text stays
    // in the field and accepted_ keeps its former value.
    field->setFocus();
  }
  accepting_ = false;
  boundSettled(taken.has_value());
}

// Called at the end of each accept; it matters only when a print request is waiting. With both
// bounds under check, the first one taken returns at boundsBusy() and the second one prints. If
// the first is refused, the request is dropped and the second answer prints nothing.
void VentProsec::boundSettled(bool taken) {
  if (!printAfterCheck_) return;
  if (!taken) {
    // A refused bound drops the printing that waited for it.
    printAfterCheck_ = false;
    return;
  }
  if (boundsBusy()) return;
  printAfterCheck_ = false;
  printChecked();
}

bool VentProsec::boundsBusy() const {
  return reader_ && (reader_->busy(boundLane(0)) || reader_->busy(boundLane(1)));
}

void VentProsec::lookUp(int bound) {
  if (!context_.pickLine) return;
  if (const std::optional<QString> chosen = context_.pickLine(this, bounds_[bound]->text().trimmed())) {
    bounds_[bound]->setText(*chosen);
    // Recorded as accepted straight away, so the next editingFinished sees an unchanged value and
    // asks for no check. A cancelled picker leaves field and value untouched.
    accepted_[bound] = chosen->trimmed();
  }
}

void VentProsec::viewPublication() {
  const QModelIndex current = publications_->currentIndex();
  // Also covers a window without data: its list has no rows, so fillPublications below is not
  // reached without a reader_.
  if (!current.isValid()) return;
  // Kept as a plain number because the refill removes the rows, and a model index would not
  // survive that.
  const int row = current.row();
  ProsecPublication publication{publicationModel_->item(row, SysId)->text().toInt(),
                                publicationModel_->item(row, Fecha)->data(Qt::UserRole).toInt(),
                                publicationModel_->item(row, Publicacion)->text(),
                                publicationModel_->item(row, Archivo)->text()};
  UpdateDocProsec::run(context_, forms::RequestChange, publication, this);
  fillPublications(row);
}

void VentProsec::print() {
  if (!context_.data || printAfterCheck_) return;
  // Clicking the button can take the focus from a field and so start its check just before this
  // runs; printing at once would use a bound not yet taken.
  if (boundsBusy()) {
    // Printed once the bounds being checked are taken.
    printAfterCheck_ = true;
    return;
  }
  printChecked();
}

void VentProsec::printChecked() {
  // The fields are filled by position, the upper bound before the lower. The bounds go along even
  // when every line is asked for, with the check box's state telling the report which case it is.
  RepProsecParameters parameters{bounds_[1]->text().trimmed(), bounds_[0]->text().trimmed(), article_,
                                 sector_, allLines_->isChecked()};
  runRepProsec(*context_.data, parameters, this, context_.reportDialogs);
}

}  // namespace orvek::measures
