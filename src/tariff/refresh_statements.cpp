#include "tariff/refresh_statements.h"

#include <map>

namespace orvek::tariff {

namespace {

// Columns of a row list: the widest list (the regulations) has 11; its list
// and its place follow (all within the pass-through table's 25 columns).
constexpr int kListWidth = 11;

// The text with each placeholder (":name") that `fresh` holds given its new name.
QString renamed(const QString& text, const std::map<QString, QString>& fresh) {
  QString out;
  out.reserve(text.size() + 16);
  qsizetype i = 0;
  while (i < text.size()) {
    if (text.at(i) != QLatin1Char(':')) {
      out += text.at(i++);
      continue;
    }
    qsizetype end = i + 1;
    while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_'))) ++end;
    const QString name = text.mid(i, end - i);
    const auto it = fresh.find(name);
    out += it == fresh.end() ? name : it->second;
    i = end;
  }
  return out;
}

// Joins query parts into one statement: each part's placeholders get names
// of their own (":code" becomes ":code_3"), so that two parts may bind
// different values under the same name.
class Composer {
 public:
  explicit Composer(const data::SqlForms& forms) : forms_(forms) {}

  // The parts with their placeholders renamed; their values are kept.
  data::QueryParts take(data::QueryParts parts) {
    std::map<QString, QString> fresh;
    for (auto& [name, value] : parts.binds) {
      QString unique = name + QStringLiteral("_%1").arg(serial_++);
      fresh.emplace(name, unique);
      binds_.emplace_back(unique, value);
      name = std::move(unique);
    }
    for (QString& c : parts.columns) c = renamed(c, fresh);
    parts.from = renamed(parts.from, fresh);
    parts.orderBy = renamed(parts.orderBy, fresh);
    return parts;
  }

  // A sub-query giving column `column` of the first row of the parts (NULL
  // when there is none).
  QString first(data::QueryParts parts, int column) {
    parts = take(std::move(parts));
    QString rest = parts.columns.value(column) + QStringLiteral(" FROM ") + parts.from;
    if (!parts.orderBy.isEmpty()) rest += QStringLiteral(" ORDER BY ") + parts.orderBy;
    return QLatin1Char('(') + forms_.dialect().selectTop(1, rest) + QLatin1Char(')');
  }

  // A sub-query counting the rows of the parts.
  QString count(data::QueryParts parts) {
    parts = take(std::move(parts));
    return QStringLiteral("(SELECT COUNT(*) FROM ") + parts.from + QLatin1Char(')');
  }

  // One branch of the tagged list: the columns as text, padded with NULL to
  // the list's width, then the list's number (an expression when one branch
  // yields several lists, `partition` telling them apart) and the row's place
  // in its list.
  QString branch(data::QueryParts parts, const QString& list, const QString& partition = {}) {
    parts = take(std::move(parts));
    const QString over = partition.isEmpty() ? QString() : QStringLiteral("PARTITION BY %1 ").arg(partition);
    return QStringLiteral("SELECT ") +
           tagged(parts.columns, list,
                  QStringLiteral("ROW_NUMBER() OVER (%1ORDER BY %2)").arg(over, parts.orderBy)) +
           QStringLiteral(" FROM ") + parts.from;
  }

  // The select list of a branch: at most kListWidth `columns` (built with
  // this composer) as text, padded with NULL to that width, then the list and
  // the place.
  QString tagged(const QStringList& columns, const QString& list, const QString& place) const {
    QStringList out;
    for (const QString& c : columns) out << forms_.castToText(c);
    while (out.size() < kListWidth) out << QStringLiteral("NULL");
    out << list + QStringLiteral(" AS K_LISTA") << place + QStringLiteral(" AS K_ORDEN");
    return out.join(QLatin1Char(','));
  }

  data::Statement statement(const QString& text) {
    return data::Statement{forms_.render(text), std::move(binds_)};
  }

 private:
  const data::SqlForms& forms_;
  std::vector<std::pair<QString, QVariant>> binds_;
  int serial_ = 0;
};

}  // namespace

RefreshStatements::RefreshStatements(const data::SqlForms& forms, const LineRow& row,
                                     const ChildListDefinition* onTop) {
  const RefreshPlan plan = refreshPlan(row.nivel, row.fraccion, row.variant);
  if (!plan.details) return;
  const QString& code = row.fraccion;
  // The older browse takes the line's legend part from the row and has no
  // NICO part, no TIPAT list and lists its regulations itself.
  const bool older = row.variant == BrowseVariant::Older;
  const NicoCondition nico = nicoCondition(row);

  // The single values, texts first: they come in the first part, whose
  // pass-through columns C1 to C10 hold the longest texts. One composer for
  // the whole statement, so that every placeholder gets a name of its own.
  Composer composer(forms);
  QStringList expressions;  // of the row of single values
  auto value = [&](Value what, QString expression, Tab tab = Tab::Fracciones) {
    expressions << std::move(expression);
    valueColumns_.push_back({what, tab});
  };
  for (int c = 0; c < 3; ++c) {
    static constexpr Value kChapter[] = {Value::Seccion, Value::SeccionNombre, Value::CapituloNombre};
    value(kChapter[c], composer.first(chapterQuery(chapterOf(code)), c));
  }
  value(Value::HeadingDescription, composer.first(headingQuery(headingOf(code)), 0));
  if (code.size() == 8 && !older) {
    value(Value::LineFraccionPunto, composer.first(lineQuery(code), 0));
    value(Value::LineDescripcion, composer.first(lineQuery(code), 1));
  }
  if (!older && !row.nico.isEmpty()) {
    value(Value::NicoFraccionPunto, composer.first(nicoQuery(code, row.nico), 0));
    value(Value::NicoCode, composer.first(nicoQuery(code, row.nico), 1));
    value(Value::NicoDescripcion, composer.first(nicoQuery(code, row.nico), 2));
  }
  if (plan.generalInformation) {
    value(Value::FirstPicture, composer.first(imagePathsQuery(code), 0));
    value(Value::PictureCount, composer.count(imagePathsQuery(code)));
  }
  bool onTopCounted = false;  // the tab of the list on top is one whose count is read
  if (plan.countMeasures) {
    for (const MeasureCount& c : measureCounts(row.variant)) {
      if (c.tab == Tab::Tlc && code.size() != 8) continue;
      value(Value::MeasureCount, composer.count(measureCountQuery(c, code, nico)), c.tab);
      if (onTop && c.tab == onTop->tab) onTopCounted = true;
    }
  }

  QStringList branches;
  auto branch = [&](List list, data::QueryParts parts) {
    branches_.push_back({list, static_cast<int>(parts.columns.size())});
    branches << composer.branch(std::move(parts), QString::number(static_cast<int>(list)));
  };
  if (code.size() >= 6) branch(List::Subheadings, subheadingQuery(subheadingOf(code)));
  if (notesCountApplies(code)) branch(List::NationalNotes, notesQuery(forms, headingOf(code), true));
  if (plan.generalInformation) {
    // The three kinds in one pass over the table: a kind's list is its TIPOOPERACION + 1.
    static_assert(static_cast<int>(List::Imports) == 2 && static_cast<int>(List::Exports) == 3 &&
                  static_cast<int>(List::Observations) == 4);
    data::QueryParts info = generalInfoOfEveryKindQuery(code, nico);
    for (List kind : {List::Imports, List::Exports, List::Observations})
      branches_.push_back({kind, static_cast<int>(info.columns.size())});
    branches << composer.branch(std::move(info), QStringLiteral("TIPOOPERACION+1"),
                                QStringLiteral("TIPOOPERACION"));
  }
  if (plan.countMeasures) {
    if (code.size() != 6) {
      // Read only when the line has PROSEC rows of its own (the tab's count),
      // so that a line without any skips the search through sProsec.
      auto whenProsec = [&code](data::QueryParts parts) {
        parts.from += QStringLiteral(" AND EXISTS (SELECT 1 FROM {sProsec} WHERE FRACCION=:prosec)");
        parts.binds.emplace_back(QStringLiteral(":prosec"), code);
        return parts;
      };
      branch(List::ProsecLines, whenProsec(prosecLinesQuery(code, true)));
      // The sectors of the first PROSEC line, as its text is handed on.
      data::QueryParts sectors = prosecSectorsQuery(QString());
      sectors.binds.clear();
      sectors.from.replace(
          QStringLiteral(":code"),
          QStringLiteral("COALESCE(RTRIM(%1),'')").arg(composer.first(prosecLinesQuery(code, true), 0)));
      branch(List::ProsecSectors, whenProsec(std::move(sectors)));
    }
    if (code.size() == 8 && older) {
      branch(List::TreatyGrounds, treatyOrderGroundsQuery(code));
    } else if (code.size() == 8) {
      branch(List::TreatyGrounds, treatyGroundsQuery(code));
      branch(List::TipatGrounds, tipatGroundsQuery(forms, code));
    }
    branch(List::AladiAgreements, aladiAgreementsQuery(code));
    // The countries of the first agreement.
    data::QueryParts countries = aladiCountriesQuery(code, QString());
    const QString agreement =
        QStringLiteral("COALESCE(RTRIM(%1),'')").arg(composer.first(aladiAgreementsQuery(code), 0));
    countries.binds.pop_back();
    countries.from.replace(QStringLiteral(":acuerdo"), agreement);
    branch(List::AladiCountries, std::move(countries));
    if (!older) {
      branch(List::Regulations, regulationsQuery(code, row.nico));
      branch(List::Noms, nomsQuery(code, row.nico));
    }
  }
  // The list on top only where its count may switch its tab on: elsewhere
  // the tab stays off and the list unread.
  if (onTopCounted && static_cast<int>(onTop->columns.size()) <= kListWidth)
    branch(List::OnTop, childListQuery(*onTop, code, nico));
  // The single values last, as rows of the list's width taken one after the
  // other: they have no FROM of their own, and the statement's first FROM
  // ends its select list (Statement::columnCount).
  for (qsizetype first = 0, part = 1; first < expressions.size(); first += kListWidth, ++part) {
    branches << QStringLiteral("SELECT ") + composer.tagged(expressions.mid(first, kListWidth),
                                                            QString::number(static_cast<int>(List::Values)),
                                                            QString::number(part));
  }
  // Without an ORDER BY over the whole: the rows are put in order here, by
  // their list and place (an ORDER BY makes SQLite sort every branch again).
  statement_ = composer.statement(branches.join(QStringLiteral(" UNION ALL ")));
}

LineReadings RefreshStatements::read(const statements::TextRows& rows) const {
  // Each list's rows by their place in it.
  std::map<List, std::map<long long, QStringList>> placed;
  for (const QStringList& row : rows) {
    const auto list = static_cast<List>(row.value(kListWidth).toInt());
    const long long place = row.value(kListWidth + 1).toLongLong();
    if (list == List::Values) placed[list][place] = row.mid(0, kListWidth);
    for (const Branch& b : branches_) {
      if (b.list == list) placed[list][place] = row.mid(0, b.columns);
    }
  }
  std::map<List, statements::TextRows> lists;
  for (auto& [list, byPlace] : placed) {
    for (auto& [place, row] : byPlace) lists[list].push_back(std::move(row));
  }
  auto take = [&lists](List list) { return std::move(lists[list]); };

  QStringList values;  // the parts of the row of single values, one after the other
  for (const QStringList& part : take(List::Values)) values << part;

  LineReadings r;
  LegendData& legend = r.legend;
  for (size_t i = 0; i < valueColumns_.size(); ++i) {
    const QString text = values.value(static_cast<qsizetype>(i));
    switch (valueColumns_[i].value) {
      case Value::Seccion:
        legend.seccion = text;
        break;
      case Value::SeccionNombre:
        legend.seccionNombre = text;
        break;
      case Value::CapituloNombre:
        legend.capituloNombre = text;
        break;
      case Value::HeadingDescription:
        legend.headingDescription = text;
        break;
      case Value::LineFraccionPunto:
        legend.line.first = text;
        break;
      case Value::LineDescripcion:
        legend.line.second = text;
        break;
      case Value::NicoFraccionPunto:
        legend.nicoFraccionPunto = text;
        break;
      case Value::NicoCode:
        legend.nicoCode = text;
        break;
      case Value::NicoDescripcion:
        legend.nicoDescripcion = text;
        break;
      case Value::FirstPicture:
        r.firstPicture = rtrim(text);
        break;
      case Value::PictureCount:
        r.pictureCount = statements::firstNumber({{text}});
        break;
      case Value::MeasureCount:
        r.counts[valueColumns_[i].tab] = statements::firstNumber({{text}});
        break;
    }
  }

  for (const QStringList& s : take(List::Subheadings))
    legend.subheadings.emplace_back(s.value(0), s.value(1));
  r.notes = take(List::NationalNotes);
  r.notesCount = static_cast<long long>(r.notes.size());
  std::pair<List, std::vector<InfoEntry>*> info[] = {{List::Imports, &r.generalInfo.imports},
                                                     {List::Exports, &r.generalInfo.exports},
                                                     {List::Observations, &r.generalInfo.observations}};
  for (auto& [list, target] : info) {
    for (const QStringList& e : take(list)) target->push_back({e.value(0), e.value(1)});
  }
  const std::pair<List, StatementList> statementLists[] = {
      {List::ProsecLines, StatementList::ProsecLines},
      {List::ProsecSectors, StatementList::ProsecSectors},
      {List::TreatyGrounds, StatementList::TreatyGrounds},
      {List::TipatGrounds, StatementList::TipatGrounds},
      {List::AladiAgreements, StatementList::AladiAgreements},
      {List::AladiCountries, StatementList::AladiCountries},
      {List::Regulations, StatementList::Regulations},
      {List::Noms, StatementList::Noms},
  };
  for (const auto& [list, target] : statementLists) {
    for (const Branch& b : branches_) {
      if (b.list == list) r.lists[target] = take(list);
    }
  }
  for (const Branch& b : branches_) {
    if (b.list == List::OnTop) r.onTop = take(List::OnTop);
  }
  return r;
}

}  // namespace orvek::tariff
