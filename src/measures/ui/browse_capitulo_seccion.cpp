/*
 * Shows the document of a tariff chapter, or of the section it belongs to, with controls to choose
 * between them. The radio buttons set menu_, while the list and the entry set chapter_; each then
 * calls MostrarCapituloSeccion, which looks up the chapter through reader_. The answer arrives in
 * showChapter, which updates the name, the controls and the document panel together. Without a
 * data context there is no reader, and the same display step runs with an empty name and section.
 */
#include "measures/ui/browse_capitulo_seccion.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/statements/sql_file_statement_runner.h"
#include "measures/chapter_documents.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/viewer_widgets.h"
#include "tariff/tariff_sql.h"

namespace orvek::measures {

BrowseCapituloSeccion::BrowseCapituloSeccion(ViewerContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setWindowTitle(QStringLiteral("Capítulos y Secciones"));
  chapterChoice_ = new QRadioButton(QStringLiteral("Capitulo"), this);
  sectionChoice_ = new QRadioButton(QStringLiteral("Sección"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(chapterChoice_);
  group->addButton(sectionChoice_);

  chapters_ = new QComboBox(this);
  chapterModel_ = new QStandardItemModel(0, 3, this);
  chapterModel_->setHorizontalHeaderLabels(
      {QStringLiteral("Capitulo"), QStringLiteral("Nombre de Capitulo"), QStringLiteral("Seccion")});
  auto* popup = new QTableView(chapters_);
  popup->setSelectionBehavior(QAbstractItemView::SelectRows);
  popup->verticalHeader()->hide();
  popup->horizontalHeader()->setStretchLastSection(true);
  chapters_->setModel(chapterModel_);
  // The popup view takes its model from the combo box, so its column widths can be set only after
  // both calls; before that it has no columns.
  chapters_->setView(popup);
  popup->setColumnWidth(0, 70);
  popup->setColumnWidth(1, 420);
  // The box itself may be as narrow as 90, so the popup needs its own width: 70 and 420 for the
  // first two columns, the rest for the stretched last one.
  popup->setMinimumWidth(600);
  chapters_->setMinimumWidth(90);

  entry_ = new QLineEdit(this);
  entry_->setValidator(new QIntValidator(0, 99, entry_));
  entry_->setMaxLength(2);
  entry_->setMaximumWidth(50);
  take_ = viewerButton(QStringLiteral("(Presione Enter o Tab)"), QString(), this);
  name_ = new QLabel(this);
  name_->setWordWrap(true);
  PanelDocumento::Options options;
  options.programFolder = context_.programFolder;
  panel_ = new PanelDocumento(options, this);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(chapterChoice_);
  top->addWidget(sectionChoice_);
  top->addSpacing(20);
  top->addWidget(chapters_);
  top->addWidget(new QLabel(QStringLiteral("Capítulo:"), this));
  top->addWidget(entry_);
  top->addWidget(take_);
  top->addStretch();
  top->addWidget(exit_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingLabel(QStringLiteral("CAPITULOS Y SECCIONES"), this));
  layout->addLayout(top);
  layout->addWidget(name_);
  layout->addWidget(panel_, 1);

  if (context_.data) reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  // Asked before the first chapter is shown, because showChapterInControls can select a row only
  // if the list is already filled.
  fillChapters();
  // The clicked signal comes from the user's action and not from setChecked, so preselecting a
  // button below starts no extra lookup.
  connect(chapterChoice_, &QRadioButton::clicked, this, [this] {
    menu_ = kKindCapitulo;
    MostrarCapituloSeccion();
  });
  connect(sectionChoice_, &QRadioButton::clicked, this, [this] {
    menu_ = kKindSeccion;
    MostrarCapituloSeccion();
  });
  // The activated signal is emitted for a user's choice only, so the setCurrentIndex call in
  // showChapterInControls does not come back here and start another lookup.
  connect(chapters_, &QComboBox::activated, this, [this](int index) {
    chapter_ = chapterModel_->item(index, 0)->data(Qt::UserRole).toInt();
    // Pads to two digits, so chapter 7 appears as "07". Setting the text also clears the modified
    // flag, which lets showChapterInControls rewrite the entry later.
    entry_->setText(QStringLiteral("%1").arg(chapter_, 2, 10, QLatin1Char('0')));
    MostrarCapituloSeccion();
  });
  // Covers both Enter and leaving the field, and waits until the validator accepts the text.
  connect(entry_, &QLineEdit::editingFinished, this, &BrowseCapituloSeccion::takeEntry);
  connect(take_, &QPushButton::clicked, this, &BrowseCapituloSeccion::takeEntry);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  // The initial state is set by hand, then shown through the same path as any later choice.
  chapter_ = 1;
  menu_ = kKindCapitulo;
  chapterChoice_->setChecked(true);
  entry_->setText(QStringLiteral("01"));
  MostrarCapituloSeccion();
}

// A late answer is dropped before the controls it fills go.
BrowseCapituloSeccion::~BrowseCapituloSeccion() { reader_.reset(); }

// Fills the chapter list in two steps: the job runs the query, and the lambda it returns reports
// the error or adds the rows to the model. Rows are appended without clearing, so this is meant to
// run once per widget.
void BrowseCapituloSeccion::fillChapters() {
  if (!reader_) return;
  reader_->ask(QStringLiteral("chapters"),
               statements::statementJob([this, forms = data::SqlForms::forContext(*context_.data)](
                                            statements::StatementRunner& runner) {
                 // Shared ownership keeps the rows alive after the job ends, and copies of the
                 // returned lambda share them instead of duplicating them.
                 auto rows =
                     std::make_shared<Result<statements::TextRows>>(runner.run(chapterListStatement(forms)));
                 return [this, rows] {
                   if (!*rows) {
                     context_.message(this, rows->error().text());
                     return;
                   }
                   for (const QStringList& row : rows->value()) {
                     const int number = row.value(0).toInt();
                     auto* numberItem = new QStandardItem(QStringLiteral("%1").arg(number, 3));
                     // The plain number is kept beside the padded text, so lookups compare
                     // integers and do not depend on how the cell is formatted.
                     numberItem->setData(number, Qt::UserRole);
                     chapterModel_->appendRow(
                         {numberItem, new QStandardItem(row.value(1)), new QStandardItem(row.value(2))});
                   }
                 };
               }));
}

void BrowseCapituloSeccion::showChapterInControls() {
  // A text being typed is left alone; the entry shows the chapter once it is taken.
  if (!entry_->hasFocus() || !entry_->isModified())
    entry_->setText(QStringLiteral("%1").arg(chapter_, 2, 10, QLatin1Char('0')));
  // Stays -1 when no row has the chapter, which leaves the combo box with nothing selected. If a
  // number occurs twice, the first row wins.
  int row = -1;
  for (int r = 0; r < chapterModel_->rowCount() && row < 0; ++r)
    if (chapterModel_->item(r, 0)->data(Qt::UserRole).toInt() == chapter_) row = r;
  chapters_->setCurrentIndex(row);
}

void BrowseCapituloSeccion::takeEntry() {
  // Text that is not a number, including an empty entry, reads as chapter 0.
  chapter_ = entry_->text().toInt();
  MostrarCapituloSeccion();
}

// Reads the chapter's row on the reader (after the chapter list when both are
// asked), then shows its name and its chapter or section document.
void BrowseCapituloSeccion::MostrarCapituloSeccion() {
  if (!reader_) {
    showChapter(QString(), QString());
    return;
  }
  // The chapter number is copied into the job, so a later change of chapter_ does not alter a
  // query already asked.
  reader_->ask(
      QStringLiteral("chapter"),
      statements::statementJob([this, chapter = chapter_, forms = data::SqlForms::forContext(*context_.data)](
                                   statements::StatementRunner& runner) {
        const auto rows = runner.run(tariff::chapterStatement(forms, chapter));
        // A failed query and a chapter without a row are treated alike: both strings stay empty
        // and, unlike in fillChapters, no message appears.
        const bool found = rows && !rows->empty();
        const QString nombre = found ? rows->front().value(2) : QString();
        const QString seccion = found ? rows->front().value(0) : QString();
        return [this, nombre, seccion] { showChapter(nombre, seccion); };
      }));
}

// Final step of every lookup, with or without a reader. The document depends on menu_ and chapter_
// as well as on the section passed in, so those two must be set before a lookup is started.
void BrowseCapituloSeccion::showChapter(const QString& nombre, const QString& seccion) {
  name_->setText(chapterNameShown(nombre));
  showChapterInControls();
  showDocument(panel_, chapterOrSectionDocument(menu_, chapter_, seccion));
  // Focus moves last, after showChapterInControls has checked whether the user was typing in the
  // entry, and leaves it ready for the next chapter.
  entry_->setFocus();
}

}  // namespace orvek::measures
