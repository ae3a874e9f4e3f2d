#pragma once

#include <utility>
#include <vector>

#include <QString>

// Reading of data-update files: the text of tagged records that inserts,
// changes or deletes rows, runs statements or names bulk loads. Pure text work,
// no database and no files; the interpreter feeds it the lines of a file.
namespace orvek::admin {

// Limits of the record layout, in characters. Longer items are cut.
inline constexpr int kUpdateOperationWidth = 19;
inline constexpr int kUpdateTableWidth = 49;
inline constexpr int kUpdateKeyWidth = 19;
inline constexpr int kUpdateColumnWidth = 49;
inline constexpr int kUpdateValueWidth = 100000;
inline constexpr int kUpdateBulkItemWidth = 50;
// The most text that may wait for the end of a record.
inline constexpr int kUpdatePendingLimit = 100000;

enum class UpdateOperation { Insert, Edit, Delete, Statement, BulkInsert, Other };

// One record, as read. `table` and `key` are items 2 and 3 whatever the
// operation; `pairs` (insert and edit only) hold the column names lower-cased
// and their values in record order; `statement` is the statement of a
// "sentenciasql" record; the bulk fields are those of a "bulk insert sql" record.
struct UpdateRecord {
  UpdateOperation operation = UpdateOperation::Other;
  QString word;  // the operation word as written (cut to its width)
  QString table;
  QString key;
  std::vector<std::pair<QString, QString>> pairs;
  QString statement;
  QString bulkTable;
  QString bulkDataFile;
  QString bulkFormatFile;
};

// Parses one record text, from its "<\" to its "/>" inclusive.
UpdateRecord parseUpdateRecord(const QString& record);

// Takes records out of a stream of lines. Each line loses its trailing blanks
// and is appended to the pending text without a separator; every complete
// record (from the first "<\" to the first following "/>") is then cut out.
//
// Memory stays bounded whatever the input: the pending text never holds more
// than kUpdatePendingLimit characters plus the piece being added, and a line may
// come in pieces of any size (a record longer than the limit is dropped as soon
// as it passes it, without the rest of it being kept).
class UpdateRecordReader {
 public:
  // Appends one line (without its line end) and returns the records it completed,
  // each as its full text.
  std::vector<QString> addLine(QStringView line) { return addText(line, true); }
  // Appends a piece of the current line; `lineEnds` when the piece is the last of
  // its line (without the line end). Blanks at the end of a piece are held back
  // until the line goes on, so that only the line's own trailing blanks go.
  std::vector<QString> addText(QStringView piece, bool lineEnds);
  // Number of records dropped since the last call because they were longer
  // than kUpdatePendingLimit (closed or not); resets the count.
  int takeDroppedRecords();
  // True when the pending text holds the start of a record that never closed;
  // asked at the end of the file.
  bool hasOpenRecord() const;
  const QString& pending() const { return pending_; }

 private:
  void appendHeldBlanks();
  std::vector<QString> takeRecords();

  QString pending_;
  QString heldBlanks_;        // blanks at the end of the line so far, at most kUpdatePendingLimit + 1
  bool heldTooMany_ = false;  // more blanks than heldBlanks_ keeps
  int dropped_ = 0;
};

}  // namespace orvek::admin
