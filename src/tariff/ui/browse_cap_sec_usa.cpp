/*
 * Lists the chapters read in the background and shows, for the highlighted one, its section text
 * and its note. The constructor builds and wires the widgets before it asks for the rows; the
 * answer fills the model and highlights the first row, and that change of row runs showRow. Text
 * typed in the chapter entry goes through locate, which turns it into a row of the same model. The
 * answer touches both model and list, so the reader has to end before they do.
 */
#include "tariff/ui/browse_cap_sec_usa.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/text_rows_model.h"
#include "kits/statements/ui/row_list_view.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/incremental_locator.h"
#include "tariff/tariff_texts.h"
#include "tariff/us_tariff_sql.h"
#include "tariff/us_tariff_texts.h"

namespace orvek::tariff {

namespace {

constexpr int kCapitulo = static_cast<int>(UsChapterColumn::Capitulo);

// The chapter column shows two digits with a leading zero, right-aligned.
class ChapterRowsModel : public statements::TextRowsModel {
 public:
  using statements::TextRowsModel::TextRowsModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && index.column() == kCapitulo) {
      // Only the displayed text is padded: a stored "1" shows as "01", and a text of two or more
      // characters stays as it is. The stored value is untouched, so locate reads it unpadded.
      if (role == Qt::DisplayRole) return text(index.row(), kCapitulo).rightJustified(2, QLatin1Char('0'));
      if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return statements::TextRowsModel::data(index, role);
  }
};

}  // namespace

BrowseCapSecUSA::BrowseCapSecUSA(const TariffWindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setWindowTitle(QStringLiteral("Fracciones Arancelarias Americanas"));
  model_ = new ChapterRowsModel(statements::TextRowsModel::fromDefs(usChapterColumns()), this);
  chapter_ = new QLineEdit(this);
  chapter_->setMaxLength(2);
  chapter_->setValidator(new QIntValidator(0, 99, chapter_));
  chapter_->setMaximumWidth(fontMetrics().averageCharWidth() * 6);
  list_ = new QTableView(this);
  list_->setModel(model_);
  statements::setUpRowList(list_);
  list_->setToolTip(QStringLiteral("Browsing the sCapSecUSA file"));
  const auto& columns = usChapterColumns();
  for (size_t i = 0; i < columns.size(); ++i) list_->setColumnHidden(static_cast<int>(i), columns[i].hidden);
  list_->setColumnWidth(static_cast<int>(UsChapterColumn::Nombre), 320);
  list_->horizontalHeader()->setStretchLastSection(true);
  sectionNote_ = new QPlainTextEdit(this);
  sectionNote_->setReadOnly(true);
  chapterNote_ = new QPlainTextEdit(this);
  chapterNote_->setReadOnly(true);
  closeButton_ = new QPushButton(QStringLiteral("Salir"), this);
  closeButton_->setAutoDefault(false);

  auto* head = new QGroupBox(this);
  auto* headLayout = new QHBoxLayout(head);
  headLayout->addWidget(new QLabel(QStringLiteral("CHAPTERS AND SECTIONS USA"), head));
  headLayout->addSpacing(20);
  headLayout->addWidget(new QLabel(QStringLiteral("CHAPTER:"), head));
  headLayout->addWidget(chapter_);
  headLayout->addWidget(new QLabel(QStringLiteral("TAB or ENTER"), head));
  headLayout->addStretch();
  auto* notes = new QGroupBox(this);
  auto* notesLayout = new QVBoxLayout(notes);
  notesLayout->addWidget(new QLabel(QStringLiteral("Section Note:"), notes));
  notesLayout->addWidget(sectionNote_, 1);
  notesLayout->addWidget(new QLabel(QStringLiteral("Chapter Note:"), notes));
  notesLayout->addWidget(chapterNote_, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(head);
  layout->addWidget(list_, 2);
  layout->addWidget(notes, 2);
  layout->addLayout(bottom);
  resize(900, 680);
  setMinimumSize(600, 480);

  // A view gets its selection model from setModel, so this connection has to come after it; a
  // later setModel would leave it on the old selection model. When no row is current the index is
  // invalid, row() gives -1 and showRow empties the notes.
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { showRow(current.row()); });
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(closeButton_);
  enterAsTab->Setup();
  auto* locator = new platform::IncrementalLocator(
      chapter_, list_, [this](const QString& t) { return locate(t); }, this);
  Q_UNUSED(locator);
  data_ = context_.makeDataContext();
  data_->setProcedureName(QStringLiteral("BrowseCapSecUSA"));
  reader_ = std::make_unique<data::BackgroundReader>(*data_);
  // The work is split in two: the outer lambda runs the statement with the reader's runner and
  // touches no widget, and the lambda it returns does the window's part. The SQL forms are
  // captured by value beforehand, and the shared pointer carries the result from one to the other.
  reader_->ask(
      QStringLiteral("list"), statements::statementJob([this, forms = data::SqlForms::forContext(*data_)](
                                                           statements::StatementRunner& runner) {
        auto rows = std::make_shared<Result<statements::TextRows>>(runner.run(usChaptersStatement(forms)));
        return [this, rows] {
          // After a failed read the model stays empty, so locate answers -1 and the notes stay
          // blank.
          if (!*rows) {
            context_.message(this, rows->error().text());
            return;
          }
          model_->setRows(rows->value());
          if (model_->rowCount() > 0) list_->setCurrentIndex(model_->index(0, kCapitulo));
        };
      }));
  context_.placeWindow(this, QStringLiteral("BrowseCapSecUSA"));
}

BrowseCapSecUSA::~BrowseCapSecUSA() {
  // A late answer is dropped before the list it fills goes.
  reader_.reset();
  // The model was made before the list and both are children of the window. Left to the parent,
  // the model could go while the view still shows it.
  delete list_;
}

// Finds the first row whose chapter is at or above the number typed, which relies on the rows
// coming in ascending order. With chapters 1, 2 and 4, "3" lands on 4 and "50" on the last row. An
// empty list, or a text that is not a number, gives -1.
int BrowseCapSecUSA::locate(const QString& text) const {
  const int n = model_->rowCount();
  if (n == 0) return -1;
  bool ok = false;
  const int wanted = text.trimmed().toInt(&ok);
  if (!ok) return -1;
  for (int r = 0; r < n; ++r) {
    if (model_->text(r, kCapitulo).toInt() >= wanted) return r;
  }
  return n - 1;
}

void BrowseCapSecUSA::showRow(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    sectionNote_->clear();
    chapterNote_->clear();
    return;
  }
  sectionNote_->setPlainText(model_->text(row, static_cast<int>(UsChapterColumn::NombreSeccion)));
  // The note passes through chapterNoteText first and has its line ends reduced for the text view
  // last; the section text is shown as read.
  chapterNote_->setPlainText(
      withLfLineEnds(chapterNoteText(model_->text(row, static_cast<int>(UsChapterColumn::Nota)))));
}

}  // namespace orvek::tariff
