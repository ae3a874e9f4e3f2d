/*
 * Shows the rule documents and annexes of a chosen year in two panels, with all table reads done
 * on a background reader. The constructor builds the widgets and asks for the opening data; the
 * answer reaches open, which picks a year through chooseYear. That call requests the two lists
 * separately, and each answer fills its list and shows the first entry. The visible panels, the
 * enabled buttons and the panels that open and save act on all come from view_, which
 * AcomodarVista replaces when the mode changes.
 */
#include "measures/ui/vent_apendices2.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "data/rules/publication_dates.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "measures/document_panel_texts.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/viewer_widgets.h"

namespace orvek::measures {

namespace {

// The years of the table in their order; nullopt when the statement failed.
std::vector<int> storedYears(statements::StatementRunner& runner, const data::SqlForms& forms) {
  // A failed statement and an empty table both give an empty list, so the caller cannot tell them
  // apart. A value that is not a number becomes 0.
  std::vector<int> years;
  const auto rows = runner.run(rulesYearsStatement(forms));
  if (!rows) return years;
  for (const QStringList& row : *rows) years.push_back(row.value(0).toInt());
  return years;
}

}  // namespace

VentApendices2::VentApendices2(ViewerContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setWindowTitle(QStringLiteral("Reglas SHCP"));
  if (context_.data) forms_ = data::SqlForms::forContext(*context_.data);
  years_ = new QComboBox(this);
  rules_ = new QComboBox(this);
  annexes_ = new QComboBox(this);
  rules_->setMinimumWidth(260);
  annexes_->setMinimumWidth(260);
  // The panels go without search, open and save buttons of their own, because this window supplies
  // them: one search button per panel, and one open and one save button shared by both.
  PanelDocumento::Options options;
  options.programFolder = context_.programFolder;
  options.searchButton = false;
  options.openButton = false;
  options.saveButton = false;
  rulesPanel_ = new PanelDocumento(options, this);
  annexPanel_ = new PanelDocumento(options, this);
  open_ = viewerButton(panel_texts::kOpenCaption, panel_texts::kOpenTip, this);
  save_ = viewerButton(panel_texts::kSaveCaption, panel_texts::kSaveTip, this);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);
  for (int group = 0; group < 2; ++group)
    search_[group] = viewerButton(panel_texts::kSearchCaption, panel_texts::kSearchTip, this);

  auto* mode = new QGroupBox(QStringLiteral("Visualizar Archivo"), this);
  auto* modeRow = new QHBoxLayout(mode);
  auto* modeGroup = new QButtonGroup(this);
  // The order fixes the indexes of modes_: modeChoice maps each mode to its position, and open
  // checks entry 2 for "Ambos".
  const std::pair<const char*, RulesMode> modes[] = {
      {"Reglas", RulesMode::Reglas}, {"Anexos", RulesMode::Anexos}, {"Ambos", RulesMode::Ambos}};
  for (int i = 0; i < 3; ++i) {
    modes_[i] = new QRadioButton(QString::fromLatin1(modes[i].first), mode);
    modeGroup->addButton(modes_[i]);
    modeRow->addWidget(modes_[i]);
    const RulesMode m = modes[i].second;
    // clicked is emitted for the user's action but not by setChecked, so setMode can check the
    // button again without calling itself.
    connect(modes_[i], &QRadioButton::clicked, this, [this, m] { setMode(m); });
  }

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Reglas de Carácter General para el Comercio Exterior de"), this));
  top->addWidget(years_);
  top->addStretch();
  top->addWidget(mode);
  auto* lists = new QHBoxLayout;
  lists->addWidget(search_[0]);
  lists->addWidget(new QLabel(QStringLiteral("Reglas:"), this));
  lists->addWidget(rules_, 1);
  lists->addSpacing(20);
  lists->addWidget(search_[1]);
  lists->addWidget(new QLabel(QStringLiteral("Anexos:"), this));
  lists->addWidget(annexes_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open_);
  buttons->addWidget(save_);
  buttons->addWidget(printHintLabel(this), 1);
  buttons->addWidget(exit_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(lists);
  layout->addWidget(rulesPanel_, 1);
  layout->addWidget(annexPanel_, 1);
  layout->addLayout(buttons);

  // activated reports only the user's choices. The setCurrentIndex calls made while the lists are
  // filled or the year is set therefore trigger no second load.
  connect(years_, &QComboBox::activated, this,
          [this](int index) { chooseYear(years_->itemData(index).toInt()); });
  connect(rules_, &QComboBox::activated, this, &VentApendices2::MostrarRegla);
  connect(annexes_, &QComboBox::activated, this, &VentApendices2::MostrarAnexo);
  connect(search_[0], &QPushButton::clicked, rulesPanel_, &PanelDocumento::BusquedaRapida);
  connect(search_[1], &QPushButton::clicked, annexPanel_, &PanelDocumento::BusquedaRapida);
  connect(open_, &QPushButton::clicked, this, &VentApendices2::openTargets);
  connect(save_, &QPushButton::clicked, this, &VentApendices2::saveTargets);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] { close(); });
  new DocumentKeys(
      this, [this] { openTargets(); }, [this] { saveTargets(); });

  // Opening: the years, the configuration's year and the server's.
  if (!context_.data) {
    // Without a data context no reader is created, and the two list loads return at once when
    // reader_ is null.
    opened_ = false;
    return;
  }
  reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  // The outer function runs the statements on the reader and touches no widget; the function it
  // returns carries the results to open. forms_ is copied into the job so that the work does not
  // read a member of the window.
  reader_->ask(
      QStringLiteral("opening"),
      statements::statementJob([this, forms = forms_](statements::StatementRunner& runner) {
        const std::vector<int> years = data::rules::rulesYears(storedYears(runner, forms));
        // The configured year stays 0 when its statement fails or returns no row. The server's
        // year has no such default: either case gives nullopt, which makes open close the window.
        int configured = 0;
        if (const auto rows = runner.run(rulesConfigurationYearStatement(forms)); rows && !rows->empty())
          configured = rows->front().value(0).toInt();
        const auto server = runner.run(serverYearStatement(forms));
        const std::optional<int> serverYear =
            server && !server->empty() ? std::optional<int>(server->front().value(0).toInt()) : std::nullopt;
        return [this, years, configured, serverYear] { open(years, configured, serverYear); };
      }));
}

// A late answer is dropped before the lists and panels it fills go.
VentApendices2::~VentApendices2() { reader_.reset(); }

void VentApendices2::open(const std::vector<int>& years, int configured, std::optional<int> serverYear) {
  // The year is stored both as text and as item data; chooseYear finds an entry by its data.
  for (int y : years) years_->addItem(QString::number(y), y);
  if (!serverYear) {
    opened_ = false;
    // The close is deferred to the event loop, so it does not run inside the reader's answer.
    QTimer::singleShot(0, this, [this] { close(); });
    return;
  }
  chooseYear(rulesOpeningYear(configured, *serverYear));
  modes_[2]->setChecked(true);
  AcomodarVista(RulesMode::Ambos);
}

// "Ambos" leaves the switch and reaches the final return, which also gives every path a value.
QRadioButton* VentApendices2::modeChoice(RulesMode mode) const {
  switch (mode) {
    case RulesMode::Reglas:
      return modes_[0];
    case RulesMode::Anexos:
      return modes_[1];
    case RulesMode::Ambos:
      break;
  }
  return modes_[2];
}

void VentApendices2::chooseYear(int year) {
  year_ = year;
  // findData returns -1 for a year that is not listed, and setting that index clears the
  // selection. Only then does the combo box show its placeholder: with 2023 and 2024 listed and
  // 2009 chosen, it reads "2009" with no entry selected.
  const int index = years_->findData(year);
  years_->setCurrentIndex(index);
  // A year outside the list (the fixed 2009) is still shown.
  years_->setPlaceholderText(index < 0 ? QString::number(year) : QString());
  CargarReglasAno();
  CargarAnexosAno();
}

void VentApendices2::setMode(RulesMode mode) {
  modeChoice(mode)->setChecked(true);
  AcomodarVista(mode);
}

// The rules of the year, then the first of them in its panel.
void VentApendices2::CargarReglasAno() {
  if (!reader_) return;
  reader_->ask(
      QStringLiteral("rules"),
      statements::statementJob([this, forms = forms_, year = year_](statements::StatementRunner& runner) {
        // The shared pointer lets the returned function be copied without copying the rows. The
        // year was copied into the job when it was asked for, so the statement does not depend on
        // year_ while it runs.
        auto rows =
            std::make_shared<Result<statements::TextRows>>(runner.run(rulesOfYearStatement(forms, year)));
        return [this, rows] {
          // The list is cleared before the result is checked, so a failed read leaves no entries
          // of the previous year behind.
          rules_->clear();
          if (!*rows) {
            context_.message(this, rows->error().text());
          } else {
            // Column 1 is the visible text and column 0 the hidden key that MostrarRegla passes to
            // ruleDocument. A row of "K" and "Title" shows "Title" and looks up "K".
            for (const QStringList& row : rows->value()) rules_->addItem(row.value(1), row.value(0));
            if (rules_->count() > 0) rules_->setCurrentIndex(0);
          }
          // Runs after a failure or an empty answer too: the index is then -1, and the panel is
          // given no document instead of keeping the old one.
          MostrarRegla();
        };
      }));
}

// The annexes of the year, then the first of them in its panel.
void VentApendices2::CargarAnexosAno() {
  if (!reader_) return;
  reader_->ask(
      QStringLiteral("annexes"),
      statements::statementJob([this, forms = forms_, year = year_](statements::StatementRunner& runner) {
        auto rows =
            std::make_shared<Result<statements::TextRows>>(runner.run(annexesOfYearStatement(forms, year)));
        return [this, rows] {
          annexes_->clear();
          if (!*rows) {
            context_.message(this, rows->error().text());
          } else {
            // Unlike a rule, an annex has no separate key: its visible text is also what
            // MostrarAnexo uses to find the document, so changing the caption would change the
            // lookup.
            for (const QStringList& row : rows->value()) annexes_->addItem(row.value(0));
            if (annexes_->count() > 0) annexes_->setCurrentIndex(0);
          }
          MostrarAnexo();
        };
      }));
}

void VentApendices2::MostrarRegla() {
  const int index = rules_->currentIndex();
  showDocument(rulesPanel_,
               index < 0 ? std::nullopt : ruleDocument(year_, rules_->itemData(index).toString()));
}

void VentApendices2::MostrarAnexo() {
  const int index = annexes_->currentIndex();
  showDocument(annexPanel_, index < 0 ? std::nullopt : annexDocument(year_, annexes_->itemText(index)));
}

void VentApendices2::AcomodarVista(RulesMode mode) {
  // The previous view is an input as well as the target, so the new arrangement may depend on the
  // one before it; keep view_ current by changing modes only through here.
  view_ = arrangeRulesView(mode, view_);
  rulesPanel_->setVisible(view_.rulesShown);
  annexPanel_->setVisible(view_.annexShown);
  open_->setEnabled(view_.buttonsEnabled);
  save_->setEnabled(view_.buttonsEnabled);
}

// The two targets are tested independently, so when both are set the rule document is opened first
// and the annex after it. saveTargets follows the same order.
void VentApendices2::openTargets() {
  if (view_.rulesTarget) rulesPanel_->AbrirDocumento();
  if (view_.annexTarget) annexPanel_->AbrirDocumento();
}

void VentApendices2::saveTargets() {
  if (view_.rulesTarget) rulesPanel_->GuardarDocumento();
  if (view_.annexTarget) annexPanel_->GuardarDocumento();
}

}  // namespace orvek::measures
