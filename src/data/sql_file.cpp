/*
 * Runs one statement at a time on the context's connection and gives its rows out as text. Control
 * goes from prepare() and bindValue() to execWith(), which traces, diverts transaction statements
 * and guards the rest, then to run() and runOnce(), which reuse prepared queries. Rows either wait
 * in rows_ for tryNext() and takeRow(), or go straight to the sink of execPassingRows().
 * rowsPending_ tells the readers whether there is a result to read; fail() resets it.
 */
#include "data/sql_file.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include "data/data_context.h"
#include "data/sql_exec.h"
#include "data/sql_trace.h"

namespace orvek::data {

namespace {

enum class Verb { None, Begin, Commit, Rollback };

// The patterns are anchored at both ends, so only a statement that is nothing but the verb
// matches: "begin tran;" gives Begin, while "ROLLBACK TO x" gives None and goes to the server as
// written.
Verb transactionVerb(const QString& statement) {
  static const QRegularExpression begin(QStringLiteral("^\\s*BEGIN(\\s+TRAN(SACTION)?)?\\s*;?\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression commit(QStringLiteral("^\\s*COMMIT(\\s+TRAN(SACTION)?)?\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression rollback(QStringLiteral("^\\s*ROLLBACK(\\s+TRAN(SACTION)?)?\\s*;?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
  if (begin.match(statement).hasMatch()) return Verb::Begin;
  if (commit.match(statement).hasMatch()) return Verb::Commit;
  if (rollback.match(statement).hasMatch()) return Verb::Rollback;
  return Verb::None;
}

// A floating value as a plain decimal text (no exponent) of up to `significant`
// digits without trailing zeros, so that callers can read it as a number.
QString plainNumber(double d, int significant) {
  if (!std::isfinite(d)) return QString::number(d);
  if (d == 0.0) return QStringLiteral("0");
  // Digits before the decimal point: 1234.5 has 4, so 15 significant digits leave 11 decimals, and
  // "1234.50000000000" is trimmed to "1234.5". For 0.00012 the count is -3, which gives 18
  // decimals. Zero has returned above, as its logarithm is not finite.
  const int integerDigits = static_cast<int>(std::floor(std::log10(std::fabs(d)))) + 1;
  QString s = QString::number(d, 'f', qBound(0, significant - integerDigits, 330));
  // Without a decimal point the trailing zeros belong to the number, as in 1e20, and must stay.
  if (s.contains(QLatin1Char('.'))) {
    qsizetype n = s.size();
    while (s.at(n - 1) == QLatin1Char('0')) --n;
    if (s.at(n - 1) == QLatin1Char('.')) --n;
    s.truncate(n);
  }
  return s;
}

QString asText(const QVariant& v) {
  if (v.isNull()) return QString(QLatin1String(""));
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
      return v.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Double:
      return plainNumber(v.toDouble(), 15);
    case QMetaType::Float:
      // A float widened to double shows digits it never held: 0.1f is about 0.10000000149, and 7
      // digits bring back "0.1".
      return plainNumber(v.toDouble(), 7);
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
      return v.toString();
  }
}

}  // namespace

QString passThroughText(const QVariant& value) { return asText(value); }

SqlFile::SqlFile(DataContext& context, const TableDef& def) : TableObject(context, def) {}

SqlFile::~SqlFile() = default;

bool SqlFile::openStorage(QString& error, int& message) { return openDatabaseTable(error, message); }

// Nothing reaches the server yet, so a statement it refuses is reported by exec(). Statement and
// values outlast a run, and another exec() repeats them.
void SqlFile::prepare(const QString& statement) {
  rows_.clear();
  statement_ = statement;
  bound_.clear();
  rowsPending_ = false;
  errorText_.clear();
  errorCode_.clear();
  rowsAffected_ = -1;
}

void SqlFile::bindValue(const QString& placeholder, const QVariant& value, bool secret) {
  QString name = placeholder;
  // execWith() strips the first character to get the bare name, so the colon must be there.
  if (!name.startsWith(QLatin1Char(':'))) name.prepend(QLatin1Char(':'));
  bound_.push_back({name, value, secret});
}

QString SqlFile::failureMessage(const QSqlError& error) const {
  const QString text = driverMessage(error);
  // A connection that could not be opened again gives no driver text.
  return text.isEmpty() ? context_->failureText(error) : text;
}

void SqlFile::fail(const QString& text, const QString& code) {
  // hasError() goes by the text, so a failure without words still needs one.
  errorText_ = text.isEmpty() ? QStringLiteral("Error") : text;
  errorCode_ = code;
  rowsPending_ = false;
}

bool SqlFile::runTransactionVerb(const QString& statement, bool& handled) {
  const Verb verb = transactionVerb(statement);
  // A statement that is no verb returns true with `handled` false, so the caller must look at
  // `handled` first.
  handled = verb != Verb::None;
  if (!handled) return true;
  Status s;
  switch (verb) {
    case Verb::Begin:
      s = context_->begin();
      break;
    case Verb::Commit:
      s = context_->commit();
      break;
    case Verb::Rollback:
      s = context_->rollback();
      break;
    case Verb::None:
      break;
  }
  if (!s) {
    fail(s.error().detail.isEmpty() ? s.error().message : s.error().detail, {});
    return false;
  }
  return true;
}

bool SqlFile::exec() { return execWith(true); }

bool SqlFile::execUnguarded() { return execWith(false); }

bool SqlFile::execWith(bool guard) {
  record_.clear();
  rows_.clear();
  rowsPending_ = false;
  errorText_.clear();
  errorCode_.clear();
  rowsAffected_ = -1;
  if (!requireOpen()) {
    fail(runtimeErrorText(ErrFileNotOpen), {});
    return false;
  }
  if (SqlTrace* trace = context_->trace(); trace && trace->traces(def_->label)) {
    std::vector<SqlTrace::Bound> values;
    for (const Bound& b : bound_) {
      bool secret = b.secret;
      const QString bare = b.name.mid(1);
      // Besides the caller's own mark, a placeholder named like a secret field of any table in the
      // dictionary, not just this one, has its value masked: ":pin" is masked if some table has a
      // secret field with that label or SQL name.
      for (const TableDef& t : context_->dictionary().tables())
        for (const FieldDef& f : t.fields)
          if (f.secret && (f.label.compare(bare, Qt::CaseInsensitive) == 0 ||
                           f.sqlName().compare(bare, Qt::CaseInsensitive) == 0))
            secret = true;
      values.push_back({b.name, b.value, secret});
    }
    trace->write(def_->label, statement_, values);
  }
  bool handled = false;
  const bool verbOk = runTransactionVerb(statement_, handled);
  // Verbs return before the guard, which would otherwise wrap them in a begin() of its own.
  if (handled) return verbOk;
  // Inside a transaction a refused statement must not spoil the transaction.
  bool guarded =
      guard && context_->transactionDepth() > 0 && context_->dialect().failedStatementAbortsTransaction();
  // Without the inner begin() there is nothing to roll back to, so the statement runs unguarded.
  if (guarded && !context_->begin()) guarded = false;
  const bool ok = run();
  if (guarded) {
    if (!ok) {
      (void)context_->rollback();  // the statement's own failure is the one reported
    } else if (Status released = context_->commit(); !released) {
      // The statement itself ran, but the run counts as failed, and fail() keeps tryNext() from
      // giving out its rows.
      fail(released.error().text(), QString());
      return false;
    }
  }
  return ok;
}

bool SqlFile::run() {
  // Asked before the first attempt, because runOnce() changes kept_. A statement prepared afresh
  // by that attempt is not tried twice.
  const bool wasKept =
      std::any_of(kept_.begin(), kept_.end(), [this](const auto& k) { return k.first == statement_; });
  if (runOnce()) return true;
  // A statement kept from an earlier run may be gone from the server (its
  // connection was opened again); it is prepared once more. Inside a
  // transaction the failure stands.
  if (!wasKept || context_->transactionDepth() > 0) return false;
  return runOnce();
}

bool SqlFile::runOnce() {
  auto kept =
      std::find_if(kept_.begin(), kept_.end(), [this](const auto& k) { return k.first == statement_; });
  if (kept != kept_.end()) {
    // Moves the entry to the front without touching its query, so the list stays in order of last
    // use and front() is the statement to run in both branches.
    kept_.splice(kept_.begin(), kept_, kept);
  } else {
    auto query = std::make_unique<QSqlQuery>(newQuery(*context_));
    if (!query->prepare(statement_)) {
      // A statement that failed to prepare is never kept.
      const QSqlError e = query->lastError();
      fail(failureMessage(e), e.nativeErrorCode());
      return false;
    }
    kept_.emplace_front(statement_, std::move(query));
    // The ninth statement pushes out the one unused for longest, never the new one at the front.
    if (kept_.size() > kKeptStatements) kept_.pop_back();
  }
  query_ = kept_.front().second.get();
  for (const Bound& b : bound_) query_->bindValue(b.name, b.value);
  if (!query_->exec()) {
    // The error is copied out first, since pop_front() below destroys the query.
    const QSqlError e = query_->lastError();
    fail(failureMessage(e), e.nativeErrorCode());
    // A statement that failed is prepared again the next time it runs.
    query_ = nullptr;
    kept_.pop_front();
    return false;
  }
  rowsPending_ = query_->isSelect();
  rowsAffected_ = rowsPending_ ? -1 : query_->numRowsAffected();
  rows_.clear();
  if (rowsPending_ && passTo_) {
    passRows();
  } else if (rowsPending_) {
    // The whole result is taken at once and the statement finished, so that
    // other statements of the context (and other stations' writes) can run
    // while the caller reads it row by row.
    const int n = qMin(record_.size(), query_->record().count());
    while (query_->next()) {
      std::vector<QString> row(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) row[static_cast<size_t>(i)] = asText(query_->value(i));
      rows_.push_back(std::move(row));
    }
  }
  query_->finish();
  return true;
}

void SqlFile::passRows() {
  // With 5 columns asked for, a record of 10 and a select list of 3, n is 5 and read is 3: each
  // row gets 3 values and the same 2 cleared texts.
  const int n = std::min(passColumns_, record_.size());
  const int read = qMin(n, query_->record().count());
  // Columns the statement does not fill read as cleared, as in takeRow().
  QStringList missing;
  for (int i = read; i < n; ++i) missing << Record::cleared(def_->fields[static_cast<size_t>(i)]).toString();
  while (query_->next()) {
    QStringList texts;
    texts.reserve(n);
    for (int i = 0; i < read; ++i) texts.append(columnText(i, asText(query_->value(i))));
    if (!missing.isEmpty()) texts.append(missing);
    if (!(*passTo_)(std::move(texts))) break;
  }
  rowsPending_ = false;
}

QString SqlFile::columnText(int n, QString text) const {
  // As Record::setAt keeps a text: cut to its column's width.
  const int width = def_->fields[static_cast<size_t>(n)].size;
  if (width > 0 && text.size() > width) text.truncate(width);
  return text;
}

bool SqlFile::execPassingRows(const QString& statement,
                              const std::vector<std::pair<QString, QVariant>>& values, int columns,
                              const RowSink& take) {
  prepare(statement);
  for (const auto& [name, value] : values) bindValue(name, value);
  // `take` belongs to the caller, so the pointer is dropped right after the run; left set, it
  // would send the rows of a later exec() to a sink that may be gone.
  passTo_ = &take;
  passColumns_ = columns;
  const bool ok = exec();
  passTo_ = nullptr;
  return ok;
}

bool SqlFile::exec(const QString& statement, const std::vector<std::pair<QString, QVariant>>& values) {
  prepare(statement);
  for (const auto& [name, value] : values) bindValue(name, value);
  return exec();
}

bool SqlFile::tryNext() {
  // Columns that a short row does not fill thus stay cleared, and no old row is left behind at the
  // end.
  record_.clear();
  if (!rowsPending_ || rows_.empty()) {
    rowsPending_ = false;
    rows_.clear();
    return false;
  }
  const std::vector<QString>& row = rows_.front();
  for (size_t i = 0; i < row.size(); ++i) record_.setAt(static_cast<int>(i), row[i]);
  rows_.pop_front();
  return true;
}

bool SqlFile::takeRow(int columns, QStringList& texts) {
  texts.clear();
  if (!rowsPending_ || rows_.empty()) {
    rowsPending_ = false;
    rows_.clear();
    return false;
  }
  // Texts are moved out of the row, which is then dropped; tryNext() and takeRow() advance through
  // the same rows.
  std::vector<QString>& row = rows_.front();
  const int n = std::min(columns, record_.size());
  texts.reserve(n);
  for (int i = 0; i < n; ++i) {
    if (static_cast<size_t>(i) >= row.size()) {
      texts << Record::cleared(def_->fields[static_cast<size_t>(i)]).toString();
      continue;
    }
    texts << columnText(i, std::move(row[static_cast<size_t>(i)]));
  }
  rows_.pop_front();
  return true;
}

QString SqlFile::column(int n) const {
  if (n < 1 || n > record_.size()) return {};
  return record_.at(n - 1).toString();
}

Result<std::vector<QStringList>> sqlFileRows(DataContext& context, const QString& statement,
                                             const std::vector<std::pair<QString, QVariant>>& binds,
                                             const QString& message) {
  // This table is shared through the context: running a statement here discards rows that an
  // earlier one left unread.
  SqlFile& file = context.sqlFile();
  if (!file.isOpen() && !file.open()) return Error{message, QStringLiteral("gSQLFile")};
  file.clear();
  if (!file.exec(statement, binds)) return Error{message, file.errorText()};
  std::vector<QStringList> rows;
  while (file.tryNext()) {
    QStringList row;
    // columnCount() counts the record's columns, not the select list: 2 selected values in a table
    // of 10 columns give 10 texts.
    for (int i = 1; i <= file.columnCount(); ++i) row << file.column(i);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orvek::data
