#pragma once

#include <memory>

#include <QWidget>

#include "data/background_reader.h"
#include "data/statement.h"
#include "measures/ui/viewer_context.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace orvek::measures {

class RtfTextControl;

// "PROSEC": the user picks the article and a sector and sees the sector's tariff
// lines with rate and publication date, written as the listing file
// "Documentos\Prosec\Fracciones Prosec\Art<article>_Sec<sector>.txt" and shown in
// the RTF text control; prints the same selection (optionally between two lines)
// through RepProsec; reads the programme's publications through UpdateDocProsec.
// A started window; reads sProsec, wSectores, sDocProsec, sFracciones and writes
// only the listing file. The listing, the sectors and the publications are read
// (and the listing written) on a background reader with its own connection, and
// shown in the order they were asked. GUI thread only.
class VentProsec : public QWidget {
  Q_OBJECT

 public:
  enum PublicationColumn { SysId, Fecha, Publicacion, Archivo };

  explicit VentProsec(ViewerContext context, QWidget* parent = nullptr);
  ~VentProsec() override;

  const QString& article() const { return article_; }
  const QString& sector() const { return sector_; }
  // True while the listing, the sectors or the publications are being read.
  bool busy() const { return reader_ && reader_->busy(); }
  // The listing file last written (empty when it could not be written).
  const QString& listingPath() const { return listingPath_; }

  QRadioButton* articleChoice(int article) const { return article == 4 ? article4_ : article5_; }
  QComboBox* sectorList() const { return sectors_; }
  RtfTextControl* listing() const { return listing_; }
  QTableView* publications() const { return publications_; }
  QStandardItemModel* publicationModel() const { return publicationModel_; }
  QPushButton* viewButton() const { return view_; }
  QLineEdit* lowerBound() const { return bounds_[0]; }
  QLineEdit* upperBound() const { return bounds_[1]; }
  QPushButton* lookupButton(int bound) const { return lookups_[bound]; }
  QGroupBox* boundsGroup() const { return boundsGroup_; }
  QCheckBox* allLines() const { return allLines_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* exitButton() const { return exit_; }

  // Chooses an article ("4" or "5") or a sector, as the user does.
  void chooseArticle(const QString& article);
  void chooseSector(const QString& clave);
  // Accepts a range bound (0 lower, 1 upper) as Enter or Tab does: an empty value
  // or an existing line is taken; another value is checked on the reader, and when
  // it is no line the picker opens, and a line chosen there replaces it; when none
  // is chosen the focus returns to the field and the accept is abandoned.
  void acceptBound(int bound);
  // The bound's value last taken.
  QString acceptedBound(int bound) const { return accepted_[bound]; }

 private:
  void fillSectors();
  // Highlights sector_ in the sector list, when it is there.
  void showSectorInList();
  // Reads the publications again and then highlights row `standOn` (the last
  // one when there are fewer).
  void fillPublications(int standOn = 0);
  void GenerarListadoProsec();
  void showListing(const QStringList& reported, const Result<QString>& written);
  void lookUp(int bound);
  void viewPublication();
  // Concludes the check of `typed`: taken when it is a line, else offered to the picker.
  void boundChecked(int bound, const QString& typed, bool exists);
  // A printing waiting for the bounds goes on once both are taken, and is
  // dropped when one is refused.
  void boundSettled(bool taken);
  bool boundsBusy() const;
  // "Imprimir": waits for the bounds being checked; a second click meanwhile
  // does not print twice.
  void print();
  void printChecked();

  ViewerContext context_;
  data::SqlForms forms_;
  QString article_ = QStringLiteral("4");  // LOC:ARTICULO
  QString sector_;                         // LOC:SECTOR
  bool sectorKnown_ = false;               // false until the first sector by description is read
  bool busyCursor_ = false;                // the busy cursor is shown while a listing is made
  QString listingPath_;
  QString accepted_[2];  // the bounds' values last taken
  QString checked_[2];   // the bounds' values being checked
  bool accepting_ = false;
  bool printAfterCheck_ = false;
  QRadioButton* article4_ = nullptr;
  QRadioButton* article5_ = nullptr;
  QComboBox* sectors_ = nullptr;
  QStandardItemModel* sectorModel_ = nullptr;
  RtfTextControl* listing_ = nullptr;
  QTableView* publications_ = nullptr;
  QStandardItemModel* publicationModel_ = nullptr;
  QPushButton* view_ = nullptr;
  QGroupBox* boundsGroup_ = nullptr;
  QLineEdit* bounds_[2] = {nullptr, nullptr};
  QPushButton* lookups_[2] = {nullptr, nullptr};
  QCheckBox* allLines_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* exit_ = nullptr;
  std::unique_ptr<data::BackgroundReader> reader_;
};

}  // namespace orvek::measures
