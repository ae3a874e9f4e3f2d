#include "output/interfaces/interface_run.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "data/data_context.h"
#include "data/decimal.h"
#include "data/sql_exec.h"
#include "platform/clip.h"

namespace orvek::output::interfaces {

namespace {

using platform::clipped;
using Row = std::vector<QString>;
using Binds = std::vector<std::pair<QString, QVariant>>;
using Groups = QHash<QString, std::vector<Row>>;

constexpr int kText = -1;

// n / 10^places written as Decimal::toString(places) writes it.
QString scaledText(long long n, int places) {
  char text[32];
  char* const end = text + sizeof text;
  char* begin = end;
  unsigned long long m =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  for (int i = 0; i < places; ++i, m /= 10) *--begin = static_cast<char>('0' + m % 10);
  if (places > 0) *--begin = '.';
  do {
    *--begin = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m > 0);
  if (n < 0) *--begin = '-';
  return QString::fromLatin1(begin, end - begin);
}

// True when `text` is already as Decimal::toString(places) writes its value:
// an optional minus (not on a zero), digits without a leading zero (a lone
// zero aside), and `places` > 0 decimals behind a point.
bool inDecimalForm(QStringView text, int places) {
  qsizetype i = text.startsWith(u'-') ? 1 : 0;
  const qsizetype point = text.size() - places - 1;
  if (places <= 0 || point <= i || text[point] != u'.') return false;
  if (text[i] == u'0' && point - i > 1) return false;
  bool zero = true;
  for (; i < text.size(); ++i) {
    if (i == point) continue;
    const QChar c = text[i];
    if (c < u'0' || c > u'9') return false;
    zero = zero && c == u'0';
  }
  return !(zero && text.startsWith(u'-'));
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// A column's value as the layouts take it: texts unchanged, decimals with the
// field's places whatever form the driver hands them in (SQLite gives 15 for
// 15.00), NULL as an empty text.
QString valueText(const QVariant& value, int places) {
  if (value.isNull()) return {};
  const int type = value.typeId();
  if (places < 0) return value.toString();
  if (type == QMetaType::LongLong || type == QMetaType::Int) {
    // Whole numbers: keys and orders need no decimal; a rate stored whole
    // (SQLite keeps 50.0 as 50) below 10^9 with its places fits 64 bits.
    const long long n = value.toLongLong();
    if (places == 0) return QString::number(n);
    if (n > -1000000000LL && n < 1000000000LL && places < static_cast<int>(std::size(kPowersOfTen)))
      return scaledText(n * static_cast<long long>(kPowersOfTen[places]), places);
  }
  std::optional<data::Decimal> d;
  if (type == QMetaType::Double) {
    // Most rates are whole numbers: written as the decimal would write them.
    const double x = value.toDouble();
    if (x == std::trunc(x) && std::fabs(x) < 1e15) {
      // Below 10^9 with its places the whole value fits 64 bits.
      if (std::fabs(x) < 1e9 && places < static_cast<int>(std::size(kPowersOfTen)))
        return scaledText(static_cast<long long>(x) * static_cast<long long>(kPowersOfTen[places]), places);
      QString text = QString::number(static_cast<long long>(x));
      if (places > 0) text += u'.' + QString(places, u'0');
      return text;
    }
    // A rate with no more decimals than the field's: x * 10^places rounds to
    // a whole number n below 10^15, so x lies within 2^-53 of n / 10^places
    // relatively, and its 15 significant digits (Decimal::fromDouble) are
    // those of n / 10^places exactly.
    if (places < static_cast<int>(std::size(kPowersOfTen))) {
      const double scaled = x * kPowersOfTen[places];
      if (scaled == std::trunc(scaled) && std::fabs(scaled) < 1e15)
        return scaledText(static_cast<long long>(scaled), places);
    }
    d = data::Decimal::fromDouble(x, places);
  } else {
    // A server hands a decimal as its text, mostly in the field's form already.
    const QString text = value.toString();
    if (inDecimalForm(text, places)) return text;
    d = data::Decimal::fromString(QStringView(text).trimmed());
  }
  return d ? d->toString(places) : value.toString();
}

// An integer the way the layouts' "converted to an integer" means it: the
// decimal truncated toward zero.
QString truncated(const QString& decimalText) {
  // The usual case, a decimal as the layouts take it: its digits before the point.
  const qsizetype point = decimalText.indexOf(u'.');
  if (point > 0 && point <= 16 && inDecimalForm(decimalText, decimalText.size() - point - 1)) {
    if (point == 2 && decimalText.startsWith(u"-0")) return QStringLiteral("0");
    return decimalText.left(point);
  }
  const auto d = data::Decimal::fromString(decimalText.trimmed());
  return d ? QString::number(d->toInt(data::Rounding::TowardZero)) : decimalText;
}

int compareText(const QString& a, const QString& b) {
  return platform::withoutTrailingBlanks(a).compare(platform::withoutTrailingBlanks(b), Qt::CaseInsensitive);
}

int compareNumber(const QString& a, const QString& b) {
  const long long x = QStringView(a).trimmed().toLongLong();
  const long long y = QStringView(b).trimmed().toLongLong();
  return x < y ? -1 : (x > y ? 1 : 0);
}

class Reader {
 public:
  Reader(data::DataContext& context, const InterfaceRequest& request)
      : context_(context), request_(request) {}

  QString table(const char* label) const { return context_.sqlTableName(QString::fromLatin1(label)); }
  QString length(const QString& column) const { return context_.dialect().length(column); }

  // " AND <column> BETWEEN :desde AND :hasta", or nothing for the whole tariff.
  QString range(const QString& column) const {
    return request_.all ? QString() : QStringLiteral(" AND %1 BETWEEN :desde AND :hasta").arg(column);
  }
  Binds rangeBinds() const {
    if (request_.all) return {};
    return {{QStringLiteral(":desde"), request_.from}, {QStringLiteral(":hasta"), request_.to}};
  }

  // `forwardOnly` false: the whole result is taken at once, so that other
  // statements may run while it is read.
  Status start(QSqlQuery& query, const QString& text, const Binds& binds, bool forwardOnly = true) const {
    query = data::newQuery(context_);
    if (!forwardOnly) query.setForwardOnly(false);
    if (!query.prepare(text)) return failure(query);
    for (const auto& [name, value] : binds) query.bindValue(name, value);
    if (!query.exec()) return failure(query);
    return {};
  }

  qint64 count(const QString& text, const Binds& binds) const {
    QSqlQuery query;
    if (!start(query, text, binds) || !query.next()) return 0;
    return query.value(0).toLongLong();
  }

  // Every row of the statement, grouped by its first column (clipped), each
  // group sorted with `less`.
  Result<Groups> groups(const QString& text, const Binds& binds, const std::vector<int>& places,
                        const std::function<bool(const Row&, const Row&)>& less) const {
    QSqlQuery query;
    if (Status s = start(query, text, binds); !s) return s.error();
    return collect(query, places, less);
  }

  // The rows still to come of a statement that has run, grouped and sorted as groups() does.
  static Result<Groups> collect(QSqlQuery& query, const std::vector<int>& places,
                                const std::function<bool(const Row&, const Row&)>& less) {
    Groups result;
    while (query.next()) {
      Row row = readRow(query, places);
      result[clipped(row[0])].push_back(std::move(row));
    }
    if (query.lastError().isValid()) return failure(query).error();
    for (auto it = result.begin(); it != result.end(); ++it) std::stable_sort(it->begin(), it->end(), less);
    return result;
  }

  static Row readRow(const QSqlQuery& query, const std::vector<int>& places) {
    Row row(places.size());
    for (size_t i = 0; i < places.size(); ++i)
      row[i] = valueText(query.value(static_cast<int>(i)), places[i]);
    return row;
  }

  static Status failure(const QSqlQuery& query) {
    return Error{data::driverErrorText(query.lastError()), QString()};
  }

 private:
  data::DataContext& context_;
  const InterfaceRequest& request_;
};

// Orders of the child rows, the same on every backend: texts compared without
// regard to letter case, then the numbers named.
auto byColumns(std::vector<std::pair<int, bool>> columns) {
  return [columns = std::move(columns)](const Row& a, const Row& b) {
    for (const auto& [index, numeric] : columns) {
      const int c = numeric ? compareNumber(a[index], b[index]) : compareText(a[index], b[index]);
      if (c != 0) return c < 0;
    }
    return false;
  };
}

const std::vector<Row>& rowsOf(const Groups& groups, const QString& line) {
  static const std::vector<Row> none;
  const auto it = groups.constFind(line);
  return it == groups.constEnd() ? none : *it;
}

// Key texts (without their trailing blanks) in the order the statements read
// them by key: letters compared in lower case, then by character code, as the
// key order of every backend (SqlDialect::keyForm).
char32_t foldedAt(QStringView text, qsizetype& i) {
  const char16_t c = text[i].unicode();
  ++i;
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? char32_t(c + 32) : char32_t(c);
  char32_t code = c;
  if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate())
    code = QChar::surrogateToUcs4(c, text[i++].unicode());
  return QChar::toLower(code);
}

int compareKeys(QStringView a, QStringView b) {
  // Equal units fold alike: the texts are compared from where they first
  // differ (the start of a character there), mostly the last digits of a code.
  const qsizetype common = std::min(a.size(), b.size());
  qsizetype i = 0;
  while (i < common && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return 0;  // the usual case: a line's own rows
  if (i > 0 && a[i - 1].isHighSurrogate()) --i;
  qsizetype j = i;
  while (i < a.size() && j < b.size()) {
    const char32_t x = foldedAt(a, i);
    const char32_t y = foldedAt(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  return (i < a.size() ? 1 : 0) - (j < b.size() ? 1 : 0);
}

using Less = std::function<bool(const Row&, const Row&)>;
using Keep = std::function<bool(const Row&)>;

// A stable sort of a line's few rows: by insertion, which takes no buffer and
// compares rows that are already in order once each.
void sortStably(std::vector<Row>& rows, const Less& less) {
  if (rows.size() > 32) {
    std::stable_sort(rows.begin(), rows.end(), less);
    return;
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!less(rows[i], rows[i - 1])) continue;
    Row row = std::move(rows[i]);
    size_t j = i;
    for (; j > 0 && less(row, rows[j - 1]); --j) rows[j] = std::move(rows[j - 1]);
    rows[j] = std::move(row);
  }
}

// The child rows of one section, read in key order beside the main statement
// (ordered by the same key): only the rows of the line at hand and of the
// lines that share its key but for letter case are held. A main line whose key
// comes before the one read last (a main order that differs from the key
// order) makes the section read whole, grouped by key, so that every line
// still finds all of its rows. On a connection that reads one result at a time
// (the server backends: a statement run drops the rows of the one being read),
// the section's result is taken whole by the driver when it starts, before the
// main statement runs.
class ChildRows {
 public:
  ChildRows(const Reader& reader, QString text, QString keyOrder, Binds binds, std::vector<int> places,
            Less less, Keep keep = {})
      : reader_(reader),
        text_(std::move(text)),
        keyOrder_(std::move(keyOrder)),
        binds_(std::move(binds)),
        places_(std::move(places)),
        less_(std::move(less)),
        keep_(std::move(keep)) {}

  // Makes rows() the child rows of `line` (a main row's key without its
  // trailing blanks), in the section's order.
  // Runs the section's statement; `taken` whole by the driver, or read as
  // the lines come.
  Status start(bool taken) {
    if (started_) return {};
    if (Status s = reader_.start(query_, text_ + QStringLiteral(" ORDER BY ") + keyOrder_, binds_, !taken);
        !s)
      return s;
    started_ = true;
    return {};
  }

  Status seek(const QString& line) {
    if (lent_) {
      // Back from rows(): the line's rows (in any order; some of them perhaps
      // dropped by `keep`, as they would be again) are held for its key.
      held_.swap(rows_);
      lent_ = false;
    }
    rows_.clear();
    if (grouped_) return pick(rowsOf(*grouped_, line));
    if (!started_) {
      if (Status s = start(false); !s) return s;
    } else if (compareKeys(line, lastLine_) < 0) {
      // A result taken whole is read again from its start; another runs again.
      Result<Groups> whole = Groups();
      if (query_.isForwardOnly()) {
        query_ = QSqlQuery();
        whole = reader_.groups(text_, binds_, places_, less_);
      } else {
        query_.seek(QSql::BeforeFirstRow);
        whole = Reader::collect(query_, places_, less_);
      }
      if (!whole) return whole.error();
      grouped_ = std::move(*whole);
      held_.clear();
      return pick(rowsOf(*grouped_, line));
    }
    lastLine_ = line;
    if (held_.empty() || compareKeys(platform::withoutTrailingBlanks(heldKey_), line) != 0) {
      held_.clear();
      for (;;) {
        if (!pending_) {
          if (ended_ || !query_.next()) {
            ended_ = true;
            if (query_.lastError().isValid()) return Reader::failure(query_);
            break;
          }
          pending_ = Reader::readRow(query_, places_);
          pendingKey_ = (*pending_)[0];  // shares the cell's text
        }
        const int c = compareKeys(platform::withoutTrailingBlanks(pendingKey_), line);
        if (c > 0) break;
        if (c == 0) {
          if (held_.empty()) heldKey_ = pendingKey_;
          held_.push_back(std::move(*pending_));
        }
        pending_.reset();
      }
    }
    if (std::all_of(held_.begin(), held_.end(),
                    [&line](const Row& r) { return platform::withoutTrailingBlanks(r[0]) == line; })) {
      // The usual case: every row held is the line's own; they are lent to rows().
      rows_.swap(held_);
      lent_ = true;
    } else {
      for (const Row& r : held_)
        if (platform::withoutTrailingBlanks(r[0]) == line) rows_.push_back(r);
    }
    return sorted();
  }

  const std::vector<Row>& rows() const { return rows_; }

 private:
  Status pick(const std::vector<Row>& rows) {
    rows_ = rows;
    return sorted(false);
  }
  Status sorted(bool sort = true) {
    if (sort && rows_.size() > 1) sortStably(rows_, less_);
    if (keep_) std::erase_if(rows_, [this](const Row& r) { return !keep_(r); });
    return {};
  }

  const Reader& reader_;
  const QString text_, keyOrder_;
  const Binds binds_;
  const std::vector<int> places_;
  const Less less_;
  const Keep keep_;
  QSqlQuery query_;
  bool started_ = false, ended_ = false, lent_ = false;
  std::optional<Row> pending_;
  QString pendingKey_, heldKey_, lastLine_;
  std::vector<Row> held_, rows_;
  std::optional<Groups> grouped_;
};

// PROSEC rows from article "5to" on, in article and sector order.
bool fromFifthArticle(const QString& articulo) { return compareText(articulo, QStringLiteral("5to")) >= 0; }

class Run {
 public:
  Run(data::DataContext& context, const InterfaceRequest& request, const LineSink& sink,
      const InterfaceCallbacks& callbacks)
      : context_(context), reader_(context, request), request_(request), sink_(sink), callbacks_(callbacks) {}

  Result<InterfaceOutcome> operator()() {
    switch (request_.layout) {
      case InterfaceLayout::Interfaz1:
      case InterfaceLayout::Interfaz3:
        return interfaz13();
      case InterfaceLayout::Interfaz2:
        return interfaz2();
      case InterfaceLayout::Innova:
        return innova();
      case InterfaceLayout::Interfaz5:
        return interfaz5();
      case InterfaceLayout::UsGeneral:
        return usGeneral();
      case InterfaceLayout::UsInnova:
        return usInnova();
    }
    return outcome_;
  }

 private:
  QString mexConditions() const {
    return QStringLiteral(" WHERE %1 = 8 AND NIVEL NOT IN (0, 1)")
               .arg(reader_.length(QStringLiteral("FRACCION"))) +
           reader_.range(QStringLiteral("FRACCION"));
  }

  void announce(qint64 total) {
    if (callbacks_.started) callbacks_.started(total);
  }
  bool cancelled() {
    if (callbacks_.cancelled && callbacks_.cancelled()) {
      outcome_.cancelled = true;
      return true;
    }
    return false;
  }
  void rowDone() {
    ++outcome_.rows;
    if (callbacks_.progress) callbacks_.progress(outcome_.rows);
  }
  Status write(const QStringList& lines) {
    for (const QString& line : lines) {
      if (Status s = sink_(line); !s) return s;
      ++outcome_.lines;
    }
    return {};
  }

  // Streams the main statement; `each` writes one row's lines.
  Result<InterfaceOutcome> stream(const QString& text, const std::vector<int>& places,
                                  const std::function<Status(const Row&)>& each) {
    QSqlQuery query;
    if (Status s = reader_.start(query, text, reader_.rangeBinds()); !s) return s.error();
    while (query.next()) {
      if (cancelled()) return outcome_;
      if (Status s = each(Reader::readRow(query, places)); !s) return s.error();
      rowDone();
    }
    if (query.lastError().isValid()) return Reader::failure(query).error();
    return outcome_;
  }

  QString childRange() const {
    return request_.all ? QString() : QStringLiteral(" WHERE FRACCION BETWEEN :desde AND :hasta");
  }

  static std::vector<TreatyRow> treatyRows(const std::vector<Row>& rows) {
    std::vector<TreatyRow> out;
    for (const Row& r : rows) out.push_back({r[1], r[2], r[3], r[4]});
    return out;
  }
  static std::vector<AladiRow> aladiRows(const std::vector<Row>& rows) {
    std::vector<AladiRow> out;
    for (const Row& r : rows) out.push_back({r[1], r[2], r[3], r[4]});
    return out;
  }

  // Whether the child statements' results are taken whole when they run: on
  // a connection that reads one result at a time (every backend but SQLite).
  bool takenWhole() const { return dialect().backend() != data::SqlBackend::Sqlite; }

  // The order of a child table's rows by their key column.
  QString keyOrder(const char* table, const char* column) const {
    const QString name = QString::fromLatin1(column);
    const data::TableDef* t = context_.dictionary().table(QString::fromLatin1(table));
    const data::FieldDef* f = t ? t->field(name) : nullptr;
    return f ? dialect().keyForm(*f, name) : name;
  }

  std::unique_ptr<ChildRows> treatySection() const {
    // FRACCION, PAIS, TASATXT, DOF, TASA1NUM, ORDEN, SYSID
    return std::make_unique<ChildRows>(
        reader_,
        QStringLiteral("SELECT FRACCION, PAIS, TASATXT, DOF, TASA1NUM, ORDEN, SYSID FROM %1")
                .arg(reader_.table("sTLCS")) +
            childRange(),
        keyOrder("sTLCS", "FRACCION"), reader_.rangeBinds(),
        std::vector<int>{kText, kText, kText, kText, 2, 0, 0}, byColumns({{5, true}, {6, true}}));
  }
  std::unique_ptr<ChildRows> prosecSection() const {
    // FRACCION, SECTOR, TIPOTASA, DOF, TASANUM, ARTICULO, SYSID
    return std::make_unique<ChildRows>(
        reader_,
        QStringLiteral("SELECT FRACCION, SECTOR, TIPOTASA, DOF, TASANUM, ARTICULO, SYSID FROM %1")
                .arg(reader_.table("sProsec")) +
            childRange(),
        keyOrder("sProsec", "FRACCION"), reader_.rangeBinds(),
        std::vector<int>{kText, kText, 0, kText, 2, kText, 0}, byColumns({{5, false}, {1, false}, {6, true}}),
        [](const Row& r) { return fromFifthArticle(r[5]); });
  }
  std::unique_ptr<ChildRows> aladiSection() const {
    // FRACCION, PAIS, TASATXT, TASANUM, DOF, ACUERDO, SYSID
    return std::make_unique<ChildRows>(
        reader_,
        QStringLiteral("SELECT FRACCION, PAIS, TASATXT, TASANUM, DOF, ACUERDO, SYSID FROM %1")
                .arg(reader_.table("sAladi2")) +
            childRange(),
        keyOrder("sAladi2", "FRACCION"), reader_.rangeBinds(),
        std::vector<int>{kText, kText, kText, 2, kText, kText, 0},
        byColumns({{5, false}, {1, false}, {6, true}}));
  }

  // The rows of `line` in `child`, none when the section is not asked for.
  static Result<const std::vector<Row>*> childRowsOf(const std::unique_ptr<ChildRows>& child,
                                                     const QString& line) {
    static const std::vector<Row> none;
    if (!child) return &none;
    if (Status s = child->seek(line); !s) return s.error();
    return &child->rows();
  }

  Result<InterfaceOutcome> interfaz13() {
    announce(reader_.count(
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(reader_.table("sFracciones")) + mexConditions(),
        reader_.rangeBinds()));
    const Interfaz13Options& o = request_.interfaz13;
    // The child rows are read beside the main rows, in the same order of the line.
    std::unique_ptr<ChildRows> tlc, pro, ala;
    if (o.tlc) tlc = treatySection();
    if (o.prosec) pro = prosecSection();
    if (o.aladi) ala = aladiSection();
    for (ChildRows* child : {tlc.get(), pro.get(), ala.get()})
      if (child)
        if (Status s = child->start(takenWhole()); !s) return s.error();
    const Interfaz13 layout =
        request_.layout == InterfaceLayout::Interfaz3 ? Interfaz13::Interfaz3 : Interfaz13::Interfaz1;
    return stream(
        QStringLiteral("SELECT FRACCION, DOF, UMCLAVE, ADVIMPONUM, ADVEXPONUM, DESCRIPCION, NICO FROM %1")
                .arg(reader_.table("sFracciones")) +
            mexConditions() + QStringLiteral(" ORDER BY FRACCION, SYSID"),
        {kText, kText, kText, 2, 2, kText, kText}, [&](const Row& r) -> Status {
          const MexLineRow row{r[0], r[1], r[2], r[3], truncated(r[4]), r[5], r[6]};
          const QString line = clipped(r[0]);
          auto t = childRowsOf(tlc, line);
          if (!t) return t.error();
          auto p = childRowsOf(pro, line);
          if (!p) return p.error();
          auto a = childRowsOf(ala, line);
          if (!a) return a.error();
          std::vector<ProsecRow> prosecRows;
          for (const Row& x : **p) prosecRows.push_back({x[1], x[3], x[2], x[4], QString()});
          return write(interfaz13Lines(layout, o, row, treatyRows(**t), prosecRows, aladiRows(**a)));
        });
  }

  Result<InterfaceOutcome> interfaz2() {
    const QString left6 = QStringLiteral("substr(%1, 1, 6)");
    announce(reader_.count(
        QStringLiteral("SELECT SUM(m.n * u.n) FROM (SELECT %1 AS p, COUNT(*) AS n FROM %2%3 GROUP BY %1) m "
                       "JOIN (SELECT %4 AS p, COUNT(*) AS n FROM %5 GROUP BY %4) u ON m.p = u.p")
            .arg(left6.arg(QStringLiteral("FRACCION")), reader_.table("sFracciones"), mexConditions(),
                 left6.arg(QStringLiteral("FRACCION_SIN_PUNTO")), reader_.table("sFracciones_USA")),
        reader_.rangeBinds()));
    const Interfaz2Options& o = request_.interfaz2;
    QHash<QString, QString> sectors;
    if (o.prosec) {
      QSqlQuery query;
      if (Status s = reader_.start(
              query, QStringLiteral("SELECT CLAVE, DESCRIPCION FROM %1").arg(reader_.table("wSectores")), {});
          !s)
        return s.error();
      while (query.next()) {
        const QString key = clipped(query.value(0).toString()).toUpper();
        if (!sectors.contains(key)) sectors.insert(key, query.value(1).toString());
      }
    }
    // The child rows are read beside the main rows, in the same order of the line.
    std::unique_ptr<ChildRows> pro, ala, tlc, his, cuo;
    if (o.prosec) pro = prosecSection();
    if (o.preferencia) {
      ala = aladiSection();
      tlc = treatySection();
    }
    if (o.historico)
      his = std::make_unique<ChildRows>(reader_,
                                        QStringLiteral("SELECT FRACCION, DOF, ADVIMPO, SYSID FROM %1")
                                                .arg(reader_.table("sHistoricoFracciones")) +
                                            childRange(),
                                        keyOrder("sHistoricoFracciones", "FRACCION"), reader_.rangeBinds(),
                                        std::vector<int>{kText, kText, kText, 0}, byColumns({{3, true}}));
    if (o.cuotas)
      cuo = std::make_unique<ChildRows>(
          reader_,
          QStringLiteral("SELECT FRACCION, PRODUCTO, PAIS, EMPRESA, PORCENTAJE, DOF, DOLARES, SYSID FROM %1")
                  .arg(reader_.table("sCuotas2")) +
              childRange(),
          keyOrder("sCuotas2", "FRACCION"), reader_.rangeBinds(),
          std::vector<int>{kText, kText, kText, kText, 9, kText, 9, 0}, byColumns({{7, true}}));
    for (ChildRows* child : {pro.get(), ala.get(), tlc.get(), his.get(), cuo.get()})
      if (child)
        if (Status s = child->start(takenWhole()); !s) return s.error();
    const QString conditions = QStringLiteral(" WHERE %1 = 10 AND NIVEL NOT IN (0, 1)")
                                   .arg(reader_.length(QStringLiteral("FRACCIONPUNTO"))) +
                               reader_.range(QStringLiteral("FRACCION"));
    return stream(
        QStringLiteral(
            "SELECT FRACCIONPUNTO, DESCRIPCION, UMCLAVE, ADVIMPONUM, ADVEXPONUM, FRACCION, NICO FROM %1")
                .arg(reader_.table("sFracciones")) +
            conditions + QStringLiteral(" ORDER BY FRACCIONPUNTO, SYSID"),
        {kText, kText, kText, 2, 2, kText, kText}, [&](const Row& r) -> Status {
          const Interfaz2Row row{r[0], r[1].left(60), r[2], r[3], truncated(r[4]), r[5], r[6]};
          const QString line = clipped(r[5]);
          auto p = childRowsOf(pro, line);
          if (!p) return p.error();
          auto a = childRowsOf(ala, line);
          if (!a) return a.error();
          auto t = childRowsOf(tlc, line);
          if (!t) return t.error();
          auto h = childRowsOf(his, line);
          if (!h) return h.error();
          auto d = childRowsOf(cuo, line);
          if (!d) return d.error();
          std::vector<ProsecRow> prosecRows;
          for (const Row& x : **p)
            prosecRows.push_back({x[1], x[3], x[2], x[4], sectors.value(clipped(x[1]).toUpper())});
          std::vector<HistoryRow> history;
          for (const Row& x : **h) history.push_back({x[1], x[2]});
          std::vector<DutyRow> duties;
          for (const Row& x : **d) duties.push_back({x[1], x[2], x[3], x[4], x[5], x[6]});
          return write(interfaz2Lines(o, row, prosecRows, aladiRows(**a), treatyRows(**t), history, duties));
        });
  }

  Result<InterfaceOutcome> innova() {
    announce(reader_.count(
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(reader_.table("sFracciones")) + mexConditions(),
        reader_.rangeBinds()));
    const InnovaOptions& o = request_.innova;
    // The child rows are read beside the main rows, in the same order of the line.
    std::unique_ptr<ChildRows> tlc = treatySection(), pro;
    if (o.registro110) pro = prosecSection();
    for (ChildRows* child : {tlc.get(), pro.get()})
      if (child)
        if (Status s = child->start(takenWhole()); !s) return s.error();
    const QString text =
        QStringLiteral(
            "SELECT FRACCION, DOF, UMABREVIACION, ADVIMPONUM, ADVEXPONUM, DESCRIPCION, NICO FROM %1")
            .arg(reader_.table("sFracciones")) +
        mexConditions() +
        QStringLiteral(" AND NOT (%1)")
            .arg(dialect().caseInsensitiveLike(QStringLiteral("DESCRIPCION"), QStringLiteral(":suprimida"))) +
        QStringLiteral(" ORDER BY FRACCION, SYSID");
    Binds binds = reader_.rangeBinds();
    binds.push_back({QStringLiteral(":suprimida"), QStringLiteral("%SUPRIMIDA%")});
    QSqlQuery query;
    if (Status s = reader_.start(query, text, binds); !s) return s.error();
    const std::vector<int> places{kText, kText, kText, 2, 2, kText, kText};
    while (query.next()) {
      if (cancelled()) return outcome_;
      const Row r = Reader::readRow(query, places);
      const QString line = clipped(r[0]);
      // Only lines whose code is all digits: the same on every backend.
      if (!line.isEmpty() &&
          std::all_of(line.begin(), line.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        auto treaties = childRowsOf(tlc, line);
        if (!treaties) return treaties.error();
        auto prosec = childRowsOf(pro, line);
        if (!prosec) return prosec.error();
        std::optional<QString> usa;
        for (const Row& t : **treaties)
          if (clipped(t[1]) == u"USA") {
            usa = t[2];
            break;
          }
        std::vector<ProsecRow> prosecRows;
        for (const Row& p : **prosec) prosecRows.push_back({p[1], p[3], p[2], p[4], QString()});
        const InnovaRow row{r[0], r[1], r[2], r[3], truncated(r[4]), r[5], QStringLiteral("2"), r[6]};
        if (Status s = write(innovaLines(o, row, usa, prosecRows)); !s) return s.error();
      }
      rowDone();
    }
    if (query.lastError().isValid()) return Reader::failure(query).error();
    return outcome_;
  }

  Result<InterfaceOutcome> interfaz5() {
    const QString mainConditions =
        QStringLiteral(" WHERE NIVEL = 5") + reader_.range(QStringLiteral("FRACCION"));
    announce(reader_.count(
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(reader_.table("sFracciones")) + mainConditions,
        reader_.rangeBinds()));
    struct Section {
      const char* table;
      const char* columns;  // FRACCION (the key) first, the ordering columns last
      std::vector<int> places;
      std::vector<std::pair<int, bool>> order;
      const char* keyColumn = "FRACCION";
    };
    std::vector<Section> sections{
        {"sTLCS",
         "FRACCION, PAIS, DOF, TASA1NUM, ORDEN, SYSID",
         {kText, kText, kText, 2, 0, 0},
         {{4, true}, {5, true}}},
        {"sAladi2",
         "FRACCION, PAIS, DOF, TASANUM, ACUERDO, SYSID",
         {kText, kText, kText, 2, kText, 0},
         {{4, false}, {1, false}, {5, true}}},
        {"sProsec",
         "FRACCION, SECTOR, DOF, TASATXT, ARTICULO, SYSID",
         {kText, kText, kText, kText, kText, 0},
         {{1, false}, {5, true}}},
        {"sReglasOrigen", "FRACCION, REGLAAPLICABLE, SYSID", {kText, kText, 0}, {{2, true}}},
        {"sCuotas2",
         "FRACCION, PRODUCTO, PAIS, EMPRESA, DOLARES, PORCENTAJE, DOF, SYSID",
         {kText, kText, kText, kText, 9, 9, kText, 0},
         {{7, true}}},
        {"sCupos", "FRACCION, PAIS, DOF, CONDICION, SYSID", {kText, kText, kText, kText, 0}, {{4, true}}},
        {"sComercializadora",
         "FRACCION, ARTICULO, INCISO, DOF, VIGENCIA, TASA, SYSID",
         {kText, 0, kText, kText, kText, 4, 0},
         {{6, true}}},
        {"sRegulaciones",
         "FRACCION, COMPLEMENTO, PERMISO, ACUERDO, CONDICION, DOF, SYSID",
         {kText, kText, kText, kText, kText, kText, 0},
         {{6, true}}},
        {"sPreciosEstimados2",
         "FRACCION, DESCRIPCION, DOF, PRECIOESTIMADODLLS, SYSID",
         {kText, kText, kText, kText, 0},
         {{4, true}}},
        {"sRCG2", "FRACCION, ANEXO, SYSID", {kText, kText, 0}, {{2, true}}},
        {"sFracciones_USA",
         "FRACCION_SIN_PUNTO, FRACCION_MOSTRAR, ESPECIFICO, DESCRIPCION, TARIFA1, UNIDADCANTIDAD, "
         "CONSECUTIVO",
         {kText, kText, kText, kText, kText, kText, 0},
         {{6, true}},
         "FRACCION_SIN_PUNTO"},
    };
    // Every section read beside the main rows, in the same order of the line.
    std::vector<std::unique_ptr<ChildRows>> read;
    for (const Section& s : sections) {
      const QString key = QString::fromLatin1(s.keyColumn);
      QString where =
          request_.all ? QString() : QStringLiteral(" WHERE %1 BETWEEN :desde AND :hasta").arg(key);
      if (QLatin1String(s.table) == QLatin1String("sProsec"))
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                 dialect().caseInsensitiveEquals(QStringLiteral("ARTICULO"), QStringLiteral(":articulo"));
      Binds binds = reader_.rangeBinds();
      if (QLatin1String(s.table) == QLatin1String("sProsec"))
        binds.push_back({QStringLiteral(":articulo"), QStringLiteral("5to")});
      read.push_back(std::make_unique<ChildRows>(
          reader_,
          QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(s.columns), reader_.table(s.table)) +
              where,
          keyOrder(s.table, s.keyColumn), std::move(binds), s.places, byColumns(s.order)));
    }
    for (const auto& child : read)
      if (Status s = child->start(takenWhole()); !s) return s.error();
    const Interfaz5Options& o = request_.interfaz5;
    return stream(
        QStringLiteral("SELECT FRACCION, DESCRIPCION, DOF, ADVIMPONUM, ADVEXPONUM, UMCLAVE, NICO FROM %1")
                .arg(reader_.table("sFracciones")) +
            mainConditions + QStringLiteral(" ORDER BY FRACCION, SYSID"),
        {kText, kText, kText, 2, 2, kText, kText}, [&](const Row& r) -> Status {
          const Interfaz5Row row{r[0], r[1], r[2], r[3], r[4], r[5], r[6]};
          if (!interfaz5Writes(row)) return Status();
          const QString line = clipped(r[0]);
          for (const auto& child : read)
            if (Status s = child->seek(line); !s) return s;
          auto rowsOf = [&read](size_t i) -> const std::vector<Row>& { return read[i]->rows(); };
          Interfaz5Sections s;
          for (const Row& x : rowsOf(0)) s.treaties.push_back({x[0], x[1], x[2], x[3]});
          for (const Row& x : rowsOf(1)) s.aladi.push_back({x[0], x[1], x[2], x[3]});
          for (const Row& x : rowsOf(2)) s.prosec.push_back({x[1], x[2], x[3]});
          for (const Row& x : rowsOf(3)) s.reglas.push_back(x[1]);
          for (const Row& x : rowsOf(4)) s.duties.push_back({x[1], x[2], x[3], x[4], x[5], x[6]});
          for (const Row& x : rowsOf(5)) s.quotas.push_back({x[1], x[2], x[3]});
          for (const Row& x : rowsOf(6)) s.border.push_back({x[1], x[2], x[3], x[4], x[5]});
          for (const Row& x : rowsOf(7)) s.regulations.push_back({x[1], x[2], x[3], x[4], x[5]});
          for (const Row& x : rowsOf(8)) s.prices.push_back({x[1], x[2], x[3]});
          for (const Row& x : rowsOf(9)) s.anexos.push_back(x[1]);
          for (const Row& x : rowsOf(10)) s.usLines.push_back({x[1], x[2], x[3], x[4], x[5]});
          return write(interfaz5Lines(o, row, s));
        });
  }

  // DISTINCT rows of the US tariff, read whole and ordered by their columns in
  // turn (letter case aside, then exactly), the same on every backend.
  Result<std::vector<Row>> distinctUs(const QString& text, int columns) {
    QSqlQuery query;
    if (Status s = reader_.start(query, text, reader_.rangeBinds()); !s) return s.error();
    std::vector<Row> rows;
    const std::vector<int> places(static_cast<size_t>(columns), kText);
    while (query.next()) rows.push_back(Reader::readRow(query, places));
    if (query.lastError().isValid()) return Reader::failure(query).error();
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      for (size_t i = 0; i < a.size(); ++i)
        if (const int c = compareText(a[i], b[i]); c != 0) return c < 0;
      for (size_t i = 0; i < a.size(); ++i)
        if (const int c = a[i].compare(b[i]); c != 0) return c < 0;
      return false;
    });
    return rows;
  }

  Result<InterfaceOutcome> usGeneral() {
    const QString range = reader_.range(QStringLiteral("FRACCION_SIN_PUNTO"));
    announce(reader_.count(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1 = 1").arg(reader_.table("sFracciones_USA")) + range,
        reader_.rangeBinds()));
    auto rows = distinctUs(
        QStringLiteral("SELECT DISTINCT FRACCION_CON_PUNTO, ESPECIFICO, DESCRIPCION, UNIDADCANTIDAD, "
                       "TARIFA1, TLC, TARIFA2 "
                       "FROM %1 WHERE %2 > 0")
                .arg(reader_.table("sFracciones_USA"), reader_.length(QStringLiteral("ESPECIFICO"))) +
            range,
        7);
    if (!rows) return rows.error();
    const QChar sep = request_.separator;
    for (const Row& r : *rows) {
      if (cancelled()) return outcome_;
      if (outcome_.rows == 0 && sep == u',')
        if (Status s = write({usGeneralHeader()}); !s) return s.error();
      if (Status s = write({usGeneralLine(sep, {r[0], r[1], r[2], r[3], r[4], r[5], r[6]})}); !s)
        return s.error();
      rowDone();
    }
    return outcome_;
  }

  Result<InterfaceOutcome> usInnova() {
    const QString range = reader_.range(QStringLiteral("FRACCION_SIN_PUNTO"));
    const QString len10 =
        QStringLiteral(" AND %1 = 10").arg(reader_.length(QStringLiteral("FRACCION_CON_PUNTO")));
    announce(reader_.count(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1 = 1").arg(reader_.table("sFracciones_USA")) +
            (request_.all ? QString() : len10 + range),
        reader_.rangeBinds()));
    // FraccMex: the first seven characters of the US row's own dotted code,
    // given whenever the Mexican tariff has lines.
    const bool mexHasLines =
        reader_.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(reader_.table("sFracciones")), {}) > 0;
    const QString especifico = QStringLiteral("ESPECIFICO");
    auto rows = distinctUs(
        QStringLiteral(
            "SELECT DISTINCT FRACCION_CON_PUNTO, CASE WHEN %2 = 0 OR ESPECIFICO IS NULL THEN '00' ELSE "
            "ESPECIFICO END, DESCRIPCION, UNIDADCANTIDAD FROM %1 WHERE 1 = 1")
                .arg(reader_.table("sFracciones_USA"), reader_.length(especifico)) +
            len10 + range,
        4);
    if (!rows) return rows.error();
    for (const Row& r : *rows) {
      if (cancelled()) return outcome_;
      const QString fraccMex = mexHasLines ? clipped(r[0]).left(7) : QString();
      if (Status s = write({usInnovaLine(request_.separator, {r[0], r[1], r[2], r[3], fraccMex})}); !s)
        return s.error();
      rowDone();
    }
    return outcome_;
  }

  const data::SqlDialect& dialect() const { return context_.dialect(); }

  data::DataContext& context_;
  Reader reader_;
  const InterfaceRequest& request_;
  const LineSink& sink_;
  const InterfaceCallbacks& callbacks_;
  InterfaceOutcome outcome_;
};

}  // namespace

Result<InterfaceOutcome> runInterface(data::DataContext& context, const InterfaceRequest& request,
                                      const LineSink& sink, const InterfaceCallbacks& callbacks) {
  return Run(context, request, sink, callbacks)();
}

}  // namespace orvek::output::interfaces
