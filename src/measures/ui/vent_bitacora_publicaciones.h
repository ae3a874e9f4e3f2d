#pragma once

#include <memory>
#include <vector>

#include <QDate>
#include <QWidget>

#include "data/background_reader.h"
#include "data/statement.h"
#include "measures/ui/viewer_context.h"
#include "platform/text_lines_file.h"

class QComboBox;
class QPushButton;

namespace orvek::measures {

class RtfTextControl;

// "Bitácora de Publicaciones": the publications of one month of one year, written
// as the month file "Documentos\Publicaciones\<Month><year>.txt" (made anew at
// every opening and choice, left on disk) and shown in the RTF text control. The
// window owns the file's writer for as long as it writes. A started window; reads
// sBitacora and sAnosBitacoraPublicacion; the years on a background reader with
// its own connection, after which it opens on the month file. GUI thread only.
class VentBitacoraPublicaciones : public QWidget {
  Q_OBJECT

 public:
  // `today`: the computer's date, which chooses the year and month it opens on.
  explicit VentBitacoraPublicaciones(ViewerContext context, QDate today = QDate::currentDate(),
                                     QWidget* parent = nullptr);
  ~VentBitacoraPublicaciones() override;

  // True while the years are being read.
  bool busy() const { return reader_ && reader_->busy(); }

  int year() const { return year_; }
  int month() const { return month_; }
  // The month file last written.
  const QString& monthFilePath() const { return path_; }
  QComboBox* yearList() const { return years_; }
  QComboBox* monthList() const { return months_; }
  RtfTextControl* text() const { return text_; }
  QPushButton* exitButton() const { return exit_; }

  // Chooses a year or a month (1 to 12), as the user does; the month file is made anew.
  void chooseYear(int year);
  void chooseMonth(int month);

 private:
  void readYears(int thisYear);
  void fillYears(const std::vector<int>& stored, int thisYear);
  void GenerarBitacoraMes();

  ViewerContext context_;
  data::SqlForms forms_;
  int year_ = 0;   // LOC:ANO
  int month_ = 0;  // LOC:MES
  QString path_;
  platform::TextLinesFile file_;  // the gArchivoTXT2 file of this window
  QComboBox* years_ = nullptr;
  QComboBox* months_ = nullptr;
  RtfTextControl* text_ = nullptr;
  QPushButton* exit_ = nullptr;
  std::unique_ptr<data::BackgroundReader> reader_;
};

}  // namespace orvek::measures
