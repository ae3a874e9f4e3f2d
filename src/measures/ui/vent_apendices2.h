#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "data/background_reader.h"
#include "measures/rules_documents.h"
#include "measures/ui/viewer_context.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace orvek::measures {

class DocumentKeys;
class PanelDocumento;

// "Reglas SHCP": a year of the general foreign-trade rules, one of its rule
// documents and one of its annexes, shown one above the other, or either alone
// over the whole window ("Visualizar Archivo"). A started window; reads
// sAnosReglasCE, sApendices, sAnexo1 and the configuration row on a background
// reader with its own connection, writes nothing. GUI thread only.
class VentApendices2 : public QWidget {
  Q_OBJECT

 public:
  explicit VentApendices2(ViewerContext context, QWidget* parent = nullptr);
  ~VentApendices2() override;

  // True while the years, a year's rules or its annexes are being read.
  bool busy() const { return reader_ && reader_->busy(); }

  // False when the server's year could not be read: the window closes at once.
  bool opened() const { return opened_; }
  int year() const { return year_; }
  const RulesView& view() const { return view_; }
  QComboBox* yearList() const { return years_; }
  QComboBox* rulesList() const { return rules_; }
  QComboBox* annexList() const { return annexes_; }
  QRadioButton* modeChoice(RulesMode mode) const;
  PanelDocumento* rulesPanel() const { return rulesPanel_; }
  PanelDocumento* annexPanel() const { return annexPanel_; }
  QPushButton* searchButton(int group) const { return search_[group]; }
  QPushButton* openButton() const { return open_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* exitButton() const { return exit_; }

  // Chooses a year, as the user does in the year list.
  void chooseYear(int year);
  // Changes "Visualizar Archivo".
  void setMode(RulesMode mode);

 private:
  // The opening answer: the years of the list, the configured year and the
  // server's (nullopt when it could not be read: the window closes).
  void open(const std::vector<int>& years, int configured, std::optional<int> serverYear);
  void CargarReglasAno();
  void CargarAnexosAno();
  void MostrarRegla();
  void MostrarAnexo();
  void AcomodarVista(RulesMode mode);
  void openTargets();
  void saveTargets();

  ViewerContext context_;
  data::SqlForms forms_;
  bool opened_ = true;
  int year_ = 0;  // LOC:ANO
  RulesView view_;
  QComboBox* years_ = nullptr;
  QComboBox* rules_ = nullptr;
  QComboBox* annexes_ = nullptr;
  QRadioButton* modes_[3] = {nullptr, nullptr, nullptr};
  PanelDocumento* rulesPanel_ = nullptr;
  PanelDocumento* annexPanel_ = nullptr;
  QPushButton* search_[2] = {nullptr, nullptr};
  QPushButton* open_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* exit_ = nullptr;
  std::unique_ptr<data::BackgroundReader> reader_;
};

}  // namespace orvek::measures
