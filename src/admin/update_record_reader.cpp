#include "admin/update_record_reader.h"

namespace orvek::admin {

namespace {

const QString kRecordStart = QStringLiteral("<\\");
const QString kRecordEnd = QStringLiteral("/>");

// Finds the next item ("<" text ">") that starts at or after `from` and ends
// before `limit`. Sets `text` and returns the position after its ">", or -1.
qsizetype nextItem(const QString& s, qsizetype from, qsizetype limit, QString* text) {
  const qsizetype open = s.indexOf(QLatin1Char('<'), from);
  if (open < 0 || open >= limit) return -1;
  const qsizetype close = s.indexOf(QLatin1Char('>'), open + 1);
  if (close < 0 || close >= limit) return -1;
  *text = s.mid(open + 1, close - open - 1);
  return close + 1;
}

QString removeTrailingBlanks(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && (s.at(n - 1) == QLatin1Char(' ') || s.at(n - 1) == QLatin1Char('\r'))) --n;
  return n == s.size() ? s : s.left(n);
}

bool isTrailingBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\r'); }

UpdateOperation operationOf(const QString& word) {
  if (word == QLatin1String("insert")) return UpdateOperation::Insert;
  if (word == QLatin1String("edit")) return UpdateOperation::Edit;
  if (word == QLatin1String("delete")) return UpdateOperation::Delete;
  if (word == QLatin1String("sentenciasql")) return UpdateOperation::Statement;
  if (word == QLatin1String("bulk insert sql")) return UpdateOperation::BulkInsert;
  return UpdateOperation::Other;
}

}  // namespace

UpdateRecord parseUpdateRecord(const QString& record) {
  UpdateRecord r;
  const qsizetype size = record.size();
  qsizetype pos = record.startsWith(kRecordStart) ? kRecordStart.size() : 0;
  const qsizetype wordEnd = record.indexOf(QLatin1Char('>'), pos);
  r.word = record.mid(pos, (wordEnd < 0 ? size : wordEnd) - pos).left(kUpdateOperationWidth);
  r.operation = operationOf(r.word);
  pos = wordEnd < 0 ? size : wordEnd + 1;

  if (r.operation == UpdateOperation::Statement) {
    // "<\sentenciasql>" and "<sentenciasql/>" are 15 characters each.
    constexpr qsizetype kMark = 15;
    if (size > 2 * kMark) r.statement = removeTrailingBlanks(record.mid(kMark, size - 2 * kMark));
  }

  // The closing mark is the last "<" of the record.
  qsizetype closing = record.lastIndexOf(QLatin1Char('<'));
  if (closing < pos) closing = size;

  QString item;
  qsizetype next = nextItem(record, pos, closing, &item);
  if (next >= 0) {
    r.table = item.left(kUpdateTableWidth);
    pos = next;
    next = nextItem(record, pos, closing, &item);
    if (next >= 0) {
      r.key = item.left(kUpdateKeyWidth);
      pos = next;
    }
  }

  if (r.operation == UpdateOperation::Insert || r.operation == UpdateOperation::Edit) {
    if (next < 0) return r;
    QString name;
    QString value;
    for (;;) {
      const qsizetype afterName = nextItem(record, pos, closing, &name);
      if (afterName < 0) break;
      const qsizetype afterValue = nextItem(record, afterName, closing, &value);
      if (afterValue < 0) break;
      r.pairs.emplace_back(name.left(kUpdateColumnWidth).toLower(), value.left(kUpdateValueWidth));
      pos = afterValue;
    }
  } else if (r.operation == UpdateOperation::BulkInsert) {
    // Three pairs of a label (not read) and a value: table, data file, format file.
    QString values[3];
    qsizetype p = record.indexOf(QLatin1Char('>'), 0);
    p = p < 0 ? size : p + 1;
    for (QString& v : values) {
      QString label;
      p = nextItem(record, p, closing, &label);
      if (p < 0) break;
      p = nextItem(record, p, closing, &v);
      if (p < 0) break;
      v = v.left(kUpdateBulkItemWidth);
    }
    r.bulkTable = values[0];
    r.bulkDataFile = values[1];
    r.bulkFormatFile = values[2];
  }
  return r;
}

std::vector<QString> UpdateRecordReader::addText(QStringView piece, bool lineEnds) {
  qsizetype bodyEnd = piece.size();
  while (bodyEnd > 0 && isTrailingBlank(piece.at(bodyEnd - 1))) --bodyEnd;
  if (bodyEnd > 0) {
    appendHeldBlanks();
    pending_ += piece.first(bodyEnd);
  }
  const QStringView tail = piece.sliced(bodyEnd);
  if (!heldTooMany_) {
    if (heldBlanks_.size() + tail.size() > kUpdatePendingLimit) {
      heldTooMany_ = true;
      heldBlanks_.clear();
    } else {
      heldBlanks_ += tail;
    }
  }
  if (lineEnds) {
    heldBlanks_.clear();
    heldTooMany_ = false;
  }
  return takeRecords();
}

void UpdateRecordReader::appendHeldBlanks() {
  if (heldTooMany_) {
    // More blanks than a record may hold: an open record is too long; text outside a record is
    // not used, so one blank stands for them all.
    if (pending_.contains(kRecordStart)) ++dropped_;
    pending_ = QStringLiteral(" ");
  } else {
    pending_ += heldBlanks_;
  }
  heldBlanks_.clear();
  heldTooMany_ = false;
}

std::vector<QString> UpdateRecordReader::takeRecords() {
  std::vector<QString> records;
  qsizetype pos = 0;
  for (;;) {
    const qsizetype start = pending_.indexOf(kRecordStart, pos);
    if (start < 0) {
      // Nothing of a record yet; keep a lone "<" that a next line may complete.
      pos = pending_.endsWith(QLatin1Char('<')) ? pending_.size() - 1 : pending_.size();
      break;
    }
    const qsizetype end = pending_.indexOf(kRecordEnd, start + kRecordStart.size());
    if (end < 0) {
      pos = start;
      if (pending_.size() - start > kUpdatePendingLimit) {
        ++dropped_;
        pos = pending_.size();
      }
      break;
    }
    const qsizetype length = end + kRecordEnd.size() - start;
    if (length > kUpdatePendingLimit)
      ++dropped_;
    else
      records.push_back(pending_.mid(start, length));
    pos = start + length;
  }
  pending_.remove(0, pos);
  return records;
}

int UpdateRecordReader::takeDroppedRecords() {
  const int n = dropped_;
  dropped_ = 0;
  return n;
}

bool UpdateRecordReader::hasOpenRecord() const { return pending_.contains(kRecordStart); }

}  // namespace orvek::admin
