#pragma once

#include <memory>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "data/table_object.h"
#include "platform/result.h"

// A text-file table: a plain line file (gArchivoTXT: one field, each record
// one line) or a comma-separated file (gArchivoCSV, gArchivosCSV2: each record
// one line split at the commas into C1, C2, ...). Files are Windows-1252 text
// with CR LF line ends; reading also accepts LF, and a file that begins with
// the UTF-8 byte-order mark is read as UTF-8 (the mark is not data). No line
// is a header.
// Comma-separated values follow RFC 4180 quoting: a value that begins with a
// double quote runs to the closing quote and keeps the commas, doubled quotes
// (as one quote) and line ends inside it, so one record may span several
// lines; the line end inside keeps the file's form (CR LF or LF).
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
  // Reads the next record into the record buffer; false at the end of the
  // file or when the rest cannot be read, which readStatus() then tells: a
  // quoted value still open at the end of the file is no record (its values
  // are not read), nor is anything after it.
  bool tryNext();
  bool next() { return tryNext(); }
  // Ok, or why the last tryNext() stopped before the end of the file.
  const Status& readStatus() const { return readStatus_; }
  // Values in the record last read: 0 for an empty line (the record buffer
  // is then cleared), else the number of comma-separated values (always 1
  // in a line file).
  int valueCount() const { return valueCount_; }
  // Appends the record as one line (a line file writes LINEA without its
  // trailing blanks; a comma-separated file quotes a value holding a comma or
  // a double quote).
  Status add();

  // Splitting and joining of one comma-separated line.
  static QStringList splitCsvLine(const QString& line);
  static QString joinCsvLine(const QStringList& values);
  // Splits one comma-separated record (which may hold line ends inside
  // quotes) into `values`; false when a quoted value is still open at the end
  // of `text` (`values` then holds what was read, the open value last).
  static bool splitCsvRecord(QStringView text, QStringList& values);

 protected:
  bool openStorage(QString& error, int& message) override;
  void closeStorage() override;

 private:
  QString resolvedPath() const;
  // Positions at the first byte of data (after a byte-order mark).
  void startReading();
  // Reads one line without its line end, which goes to `lineEnd`.
  bool readLine(QString& line, QString* lineEnd = nullptr);

  QString fileName_;
  std::unique_ptr<QFile> file_;
  QByteArray pending_;
  bool utf8_ = false;      // the file began with the UTF-8 byte-order mark
  qint64 lineNumber_ = 0;  // lines read since the start of the file
  Status readStatus_;
  int valueCount_ = 0;
};

}  // namespace orvek::data
