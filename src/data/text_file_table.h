#pragma once

#include <memory>

#include <QFile>
#include <QString>

#include "data/table_object.h"
#include "platform/result.h"

// A text-file table: a plain line file (gArchivoTXT: one field, each record
// one line) or a comma-separated file (gArchivoCSV, gArchivosCSV2: each record
// one line split at the commas into C1, C2, ...). Files are Windows-1252 text
// with CR LF line ends; reading also accepts LF. No line is a header.
// The file name belongs to this table object (one per window context); it
// starts as the declaration's file name, relative to the working folder.
// Belongs to the thread of its DataContext.
namespace orvek::data {

class TextFile : public TableObject {
 public:
  TextFile(DataContext& context, const TableDef& def);
  ~TextFile() override;

  void setFileName(const QString& name) { fileName_ = name; }
  const QString& fileName() const { return fileName_; }
  QString messageName() const override { return fileName_; }

  // Creates the file, emptying an existing one, and opens it for adding.
  Status create();
  // Opens the existing file without creating it (message-free); relations
  // open() through TableObject creates it empty when missing.
  Status openFile();
  void closeFile();
  // Positions at the start of the file.
  Status setPosition();
  // Reads the next line into the record; false at the end of the file.
  bool tryNext();
  bool next() { return tryNext(); }
  // Appends the record as one line (a line file writes LINEA without its
  // trailing blanks; a comma-separated file quotes a value holding a comma or
  // a double quote).
  Status add();

  // Splitting and joining of one comma-separated line.
  static QStringList splitCsvLine(const QString& line);
  static QString joinCsvLine(const QStringList& values);

 protected:
  bool openStorage(QString& error, int& message) override;
  void closeStorage() override;

 private:
  QString resolvedPath() const;
  bool readLine(QString& line);

  QString fileName_;
  std::unique_ptr<QFile> file_;
  QByteArray pending_;
};

}  // namespace orvek::data
