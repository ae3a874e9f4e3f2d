#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "data/background_reader.h"
#include "measures/ui/viewer_context.h"

class QComboBox;
class QPushButton;

namespace orvek::measures {

class PanelDocumento;

// The laws of sLeyes for the legislation viewers: their names by name order, and
// the document of a law chosen by name. Shared by VentLeyes and VentCorLeyes.
// Reads on a background reader of its own, made with the first read; the
// answers arrive on the GUI thread, in the order they were asked.
class LawList {
 public:
  explicit LawList(const ViewerContext& context);
  ~LawList();
  // Fills the list with the law names (SYSID kept as item data), then calls
  // `then`; a failed statement shows its message and fills nothing.
  void fill(QWidget* owner, QComboBox* list, std::function<void()> then = {});
  // MostrarLey: the law named `ley` (SLE:AKLEY) in the panel; a name that matches
  // no row leaves the panel empty, without a message.
  void show(PanelDocumento* panel, const QString& ley);
  // True while a read has not been shown.
  bool busy() const { return reader_ && reader_->busy(); }

 private:
  data::BackgroundReader& reader();

  const ViewerContext& context_;
  std::unique_ptr<data::BackgroundReader> reader_;
};

// " Legislación": one law chosen from sLeyes, in the document panel. A started
// window; reads sLeyes, writes nothing. GUI thread only.
class VentLeyes : public QWidget {
  Q_OBJECT

 public:
  explicit VentLeyes(ViewerContext context, QWidget* parent = nullptr);

  // True while the law list or a law's document is being read.
  bool busy() const { return lawsOf_.busy(); }
  const QString& ley() const { return ley_; }
  QComboBox* lawList() const { return laws_; }
  PanelDocumento* panel() const { return panel_; }
  QPushButton* exitButton() const { return exit_; }
  // Chooses the law at the list's index, as the user does.
  void chooseLaw(int index);

 private:
  ViewerContext context_;
  LawList lawsOf_;
  QString ley_;  // LOC:LEY
  QComboBox* laws_ = nullptr;
  PanelDocumento* panel_ = nullptr;
  QPushButton* exit_ = nullptr;
};

// " Consultar dos Legislaciones": two laws of sLeyes at once, one above the other.
// The left list chooses the upper pane's law, the right one (a drop combo that
// also takes a typed name) the lower pane's. No Ctrl+A or Ctrl+G. A started
// window; reads sLeyes, writes nothing. GUI thread only.
class VentCorLeyes : public QWidget {
  Q_OBJECT

 public:
  explicit VentCorLeyes(ViewerContext context, QWidget* parent = nullptr);

  // True while the law lists or a law's document are being read.
  bool busy() const { return lawsOf_.busy(); }
  const QString& ley() const { return ley_; }
  const QString& ley2() const { return ley2_; }
  QComboBox* leftList() const { return left_; }
  QComboBox* rightList() const { return right_; }
  PanelDocumento* upperPanel() const { return upper_; }
  PanelDocumento* lowerPanel() const { return lower_; }
  QPushButton* searchButton(int pane) const { return search_[pane]; }
  QPushButton* saveButton(int pane) const { return save_[pane]; }
  QPushButton* openButton(int pane) const { return open_[pane]; }
  QPushButton* exitButton() const { return exit_; }

  // The lower pane shows the law whose name is in the right list (chosen or typed).
  void acceptRight();

 private:
  ViewerContext context_;
  LawList lawsOf_;
  QString ley_;   // LOC:LEY, upper pane
  QString ley2_;  // LOC:LEY2, lower pane
  QComboBox* left_ = nullptr;
  QComboBox* right_ = nullptr;
  PanelDocumento* upper_ = nullptr;
  PanelDocumento* lower_ = nullptr;
  QPushButton* search_[2] = {nullptr, nullptr};
  QPushButton* save_[2] = {nullptr, nullptr};
  QPushButton* open_[2] = {nullptr, nullptr};
  QPushButton* exit_ = nullptr;
};

}  // namespace orvek::measures
