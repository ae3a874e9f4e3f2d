#pragma once

#include <memory>

#include <QWidget>

#include "data/background_reader.h"
#include "measures/ui/viewer_context.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;

namespace orvek::measures {

class PanelDocumento;

// "Capítulos y Secciones": any chapter of the tariff with its chapter or section
// document, independent of any tariff line. A started window; several may be open.
// Reads sCapituloSeccion on a background reader with its own connection, writes
// nothing. GUI thread only.
class BrowseCapituloSeccion : public QWidget {
  Q_OBJECT

 public:
  explicit BrowseCapituloSeccion(ViewerContext context, QWidget* parent = nullptr);
  ~BrowseCapituloSeccion() override;

  // True while the chapter list or a chapter is being read.
  bool busy() const { return reader_ && reader_->busy(); }
  int chapter() const { return chapter_; }
  PanelDocumento* panel() const { return panel_; }
  QRadioButton* chapterChoice() const { return chapterChoice_; }
  QRadioButton* sectionChoice() const { return sectionChoice_; }
  QComboBox* chapterList() const { return chapters_; }
  QLineEdit* chapterEntry() const { return entry_; }
  QPushButton* takeButton() const { return take_; }
  QLabel* chapterName() const { return name_; }
  QPushButton* exitButton() const { return exit_; }

 private:
  // The entry and the drop list both show the current chapter (none listed: the list shows none).
  void showChapterInControls();
  void fillChapters();
  void takeEntry();
  void MostrarCapituloSeccion();
  // The chapter's name and its document, from its row's texts (empty: no row).
  void showChapter(const QString& nombre, const QString& seccion);

  ViewerContext context_;
  int chapter_ = 1;  // LOC:CAPITULO
  QString menu_;     // LOC:MENU: "Capitulo" or "Seccion"
  QRadioButton* chapterChoice_ = nullptr;
  QRadioButton* sectionChoice_ = nullptr;
  QComboBox* chapters_ = nullptr;
  QStandardItemModel* chapterModel_ = nullptr;
  QLineEdit* entry_ = nullptr;
  QPushButton* take_ = nullptr;
  QLabel* name_ = nullptr;
  PanelDocumento* panel_ = nullptr;
  QPushButton* exit_ = nullptr;
  std::unique_ptr<data::BackgroundReader> reader_;
};

}  // namespace orvek::measures
