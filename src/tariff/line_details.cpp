/*
 * Turns one tariff row into the texts, lists and tab states that a refresh shows. The loader
 * normally reads everything with one joined statement; if that fails while the connection holds,
 * it reads piece by piece. Both ways fill a LineReadings and end in assembleDetails(), which runs
 * no statement and decides what is shown. During the piecewise reading, lost_ is shared by the
 * pieces: once it is set, read() runs nothing more until a new load clears it.
 */
#include "tariff/line_details.h"

#include "data/messages.h"
#include "tariff/refresh_statements.h"

namespace orvek::tariff {

namespace {

// The message of a refresh that found the connection lost before any piece
// had its own message.
const QString kUnreadPrefix = QStringLiteral("Error al leer la fracción: ");

// Takes a field of the first row only; no rows, or a row too short, give empty text, so callers
// need not check for a failed reading.
QString column(const statements::TextRows& rows, int c) {
  if (rows.empty() || rows.front().size() <= c) return {};
  return rows.front().at(c);
}

// A statement list as read, or empty when the readings hold none.
statements::TextRows listOf(const LineReadings& r, StatementList list) {
  const auto it = r.lists.find(list);
  return it == r.lists.end() ? statements::TextRows{} : it->second;
}

}  // namespace

// In the current browse an empty NICO is still passed on as a value, which is not the same as
// having no condition.
NicoCondition nicoCondition(const LineRow& row) {
  if (row.variant == BrowseVariant::Older) return std::nullopt;
  return row.nico;
}

// Works in stages set by the plan: a row without details returns with just its switched-off tabs
// and errors, and one without measure counts returns before the measure lists. What a stage does
// not reach stays unset, which tells the window to leave it alone.
LineDetails assembleDetails(const LineRow& row, const LineReadings& r) {
  LineDetails d;
  const bool older = row.variant == BrowseVariant::Older;
  const RefreshPlan plan = refreshPlan(row.nivel, row.fraccion, row.variant);
  for (Tab t : plan.disable) d.tabEnabled[t] = false;
  d.errors = r.errors;
  if (!plan.details) return d;
  const QString& code = row.fraccion;

  // Set to an empty list first, so that a line without national notes clears those of the line
  // shown before it.
  d.nationalNotes = statements::TextRows{};
  if (!notesCountApplies(code)) {
    d.tabEnabled[Tab::NotasNacionales] = false;
  } else {
    d.tabEnabled[Tab::NotasNacionales] = r.notesCount != 0;
    d.nationalNotes = r.notes;
  }
  LegendData legend = r.legend;
  // Code and NICO come from the row, since the piecewise reading does not fill them in; both ways
  // of loading thus build the legend from the same values.
  legend.code = code;
  legend.nico = older ? QString() : row.nico;
  if (older) {
    // The line's own part comes from the row itself.
    legend.line = {row.fraccionPunto, row.descripcion};
    legend.lineGap = QStringLiteral("  ");
  }
  d.leyenda = r.unread ? QString::fromUtf16(data::kUnreadDetails) : buildLegend(legend);
  d.informacionGeneral = headLine(row.fraccionPunto, legend.nico, row.descripcion);
  if (plan.generalInformation) {
    GeneralInfoData info = r.generalInfo;
    // Marks all three lists as unread, so that a lost connection is not shown as a line that
    // simply has no entries.
    if (r.unread) info.importsUnread = info.exportsUnread = info.observationsUnread = true;
    d.informacionGeneral = buildGeneralInformation(d.informacionGeneral, info);
    d.picturesApply = true;
    d.pictureCount = r.pictureCount;
    if (d.pictureCount >= 1) d.firstPicture = r.firstPicture;
  }
  if (!plan.countMeasures) return d;

  for (const MeasureCount& count : measureCounts(row.variant)) {
    const auto it = r.counts.find(count.tab);
    // A tab whose count is absent is switched off just like one with count 0. That covers counts
    // that were never run, such as Tlc for a code that has not 8 digits, and all of them after a
    // lost connection.
    d.tabEnabled[count.tab] = it != r.counts.end() && it->second != 0;
  }
  // Lists of tabs whose count found nothing are emptied, so that no rows of
  // an earlier line remain behind a disabled tab.
  auto filled = [&](Tab tab, StatementList list) {
    return d.tabEnabled[tab] ? listOf(r, list) : statements::TextRows{};
  };
  d.prosecLines = filled(Tab::Prosec, StatementList::ProsecLines);
  d.prosecSectors = filled(Tab::Prosec, StatementList::ProsecSectors);
  d.treatyGrounds = filled(Tab::Tlc, StatementList::TreatyGrounds);
  if (!older) d.tipatGrounds = filled(Tab::Tlc, StatementList::TipatGrounds);
  for (auto* list : {&d.treatyGrounds, &d.tipatGrounds}) {
    // In the older browse the tipat list was never set, so it has to be passed over before it is
    // dereferenced.
    if (!list->has_value()) continue;
    for (QStringList& g : **list) {
      // Cuts the seventh field to 20 characters: a text of 25 keeps its first 20, a shorter one is
      // unchanged. Rows with six fields or fewer have nothing to cut.
      if (g.size() > 6) g[6] = g[6].left(20);
    }
  }
  d.aladiAgreements = filled(Tab::Aladi, StatementList::AladiAgreements);
  d.aladiCountries = filled(Tab::Aladi, StatementList::AladiCountries);
  // Returning here leaves the regulations and NOMS lists unset rather than empty, so the refresh
  // does not wipe what the older browse shows there.
  if (older) return d;
  d.regulations = filled(Tab::Regulaciones, StatementList::Regulations);
  d.noms = filled(Tab::Noms, StatementList::Noms);
  return d;
}

// The runner is kept by reference and must outlive the loader.
LineDetailsLoader::LineDetailsLoader(statements::StatementRunner& runner, data::SqlForms forms)
    : runner_(runner), forms_(std::move(forms)) {}

std::optional<statements::TextRows> LineDetailsLoader::read(const data::Statement& statement,
                                                            const QString& prefix, QStringList& errors) {
  // Skipping without a message keeps a lost connection down to the one message of the statement
  // that found it.
  if (lost_) return std::nullopt;
  auto result = runner_.run(statement);
  if (!result) {
    errors << prefix + result.error().detail;
    // Asked only after a failure: an ordinary SQL error leaves the flag false, and the following
    // pieces still run.
    lost_ = runner_.connectionLost();
    return std::nullopt;
  }
  return std::move(result.value());
}

statements::TextRows LineDetailsLoader::runOrReport(const data::Statement& statement, const QString& prefix,
                                                    QStringList& errors) {
  return read(statement, prefix, errors).value_or(statements::TextRows{});
}

LineDetails LineDetailsLoader::load(const LineRow& row) { return loadJoined(row, nullptr, nullptr); }

LineDetails LineDetailsLoader::load(const LineRow& row, const ChildListDefinition& onTop,
                                    std::optional<statements::TextRows>& onTopRows, QStringList& errors) {
  // Cleared first, so that rows of an earlier line cannot survive when the tab turns out to be
  // switched off.
  onTopRows.reset();
  std::optional<statements::TextRows> joined;
  LineDetails details = loadJoined(row, &onTop, &joined);
  const auto on = details.tabEnabled.find(onTop.tab);
  // A tab missing from the map counts as off here, because the refresh said nothing about it.
  if (on == details.tabEnabled.end() || !on->second) return details;
  // Joined rows arrive unformatted and get their decimals here; childRows() formats its own. After
  // a piecewise load joined is still empty, so the list is read by its own statement, or comes
  // back empty without one if the connection was lost.
  onTopRows = joined ? formatted(onTop, std::move(*joined)) : childRows(onTop, row, errors);
  return details;
}

LineDetails LineDetailsLoader::loadJoined(const LineRow& row, const ChildListDefinition* onTop,
                                          std::optional<statements::TextRows>* onTopRows) {
  lost_ = false;
  const RefreshStatements statement(forms_, row, onTop);
  statements::TextRows rows;
  // There may be no statement to run for the row; read() then works on an empty set of rows.
  if (statement.statement()) {
    auto result = runner_.run(*statement.statement());
    // A lost connection ends the refresh here, since reading piece by piece would only fail again.
    // Any other failure goes on to the piecewise load, and the joined statement's own error is
    // dropped because the pieces report theirs.
    if (!result && runner_.connectionLost()) {
      LineReadings r;
      r.unread = true;
      r.errors << kUnreadPrefix + result.error().detail;
      return assembleDetails(row, r);
    }
    if (!result) return loadStepByStep(row);
    rows = std::move(result.value());
  }
  LineReadings readings = statement.read(rows);
  // The rows can be moved out before assembling, as assembleDetails() does not use them.
  if (onTopRows) *onTopRows = std::move(readings.onTop);
  return assembleDetails(row, readings);
}

LineDetails LineDetailsLoader::loadStepByStep(const LineRow& row) {
  // Cleared here as well, because this load can also be called directly and not just from
  // loadJoined().
  lost_ = false;
  LineReadings r;
  const RefreshPlan plan = refreshPlan(row.nivel, row.fraccion, row.variant);
  if (plan.details) {
    readLegend(row, r);
    // A legend left short by a lost connection says it was not read; the
    // pieces after it say so each (the general information) or stay empty.
    r.unread = lost_;
    if (plan.generalInformation) {
      readGeneralInformation(row, r);
      r.pictureCount = pictureCount(row.fraccion, r.errors);
      if (r.pictureCount >= 1) r.firstPicture = picturePath(row.fraccion, 1, r.errors);
    }
    if (plan.countMeasures) readMeasures(row, r);
  }
  return assembleDetails(row, r);
}

void LineDetailsLoader::readLegend(const LineRow& row, LineReadings& r) {
  const QString& code = row.fraccion;
  LegendData& data = r.legend;
  // The chapter statement goes straight to the runner to keep its failures silent, so it needs its
  // own check of lost_, which read() makes for the other pieces.
  if (!lost_) {
    auto chapter = runner_.run(chapterStatement(forms_, chapterOf(code)));
    // A chapter that cannot be read leaves its names empty without a message,
    // unless the connection is lost: that is said once.
    if (!chapter && runner_.connectionLost()) {
      lost_ = true;
      r.errors << kUnreadPrefix + chapter.error().detail;
    }
    if (chapter && !chapter->empty()) {
      data.seccion = column(*chapter, 0);
      data.seccionNombre = column(*chapter, 1);
      data.capituloNombre = column(*chapter, 2);
    }
  }
  if (notesCountApplies(code)) {
    r.notesCount = statements::firstNumber(runOrReport(notesCountStatement(forms_, headingOf(code)),
                                                       QStringLiteral("Error cuenta notas: "), r.errors));
    r.notes = runOrReport(notesListStatement(forms_, headingOf(code)),
                          QStringLiteral("Error al Construir notas: "), r.errors);
  }
  data.headingDescription = column(runOrReport(headingStatement(forms_, headingOf(code)),
                                               QStringLiteral("Error al tomar Partida: "), r.errors),
                                   0);
  // Codes shorter than 6 digits have no subheading to look up. Each row found becomes one pair in
  // the legend, in the order the statement gives them.
  if (code.size() >= 6) {
    const auto subs = runOrReport(subheadingStatement(forms_, subheadingOf(code)),
                                  QStringLiteral("Error al tomar subpartida: "), r.errors);
    for (const QStringList& s : subs) data.subheadings.emplace_back(s.value(0), s.value(1));
  }
  // The older browse takes the line's part from the row and has no NICO part.
  if (row.variant == BrowseVariant::Older) return;
  if (code.size() == 8) {
    const auto line = runOrReport(lineStatement(forms_, code), QStringLiteral("ERROR EN SUB"), r.errors);
    data.line = {column(line, 0), column(line, 1)};
  }
  if (!row.nico.isEmpty()) {
    const auto nico =
        runOrReport(nicoStatement(forms_, code, row.nico), QStringLiteral("ERROR EN SUB"), r.errors);
    data.nicoFraccionPunto = column(nico, 0);
    data.nicoCode = column(nico, 1);
    data.nicoDescripcion = column(nico, 2);
  }
}

void LineDetailsLoader::readGeneralInformation(const LineRow& row, LineReadings& r) {
  GeneralInfoData& info = r.generalInfo;
  // Indexed by tipo - 1, so the order matters: tipo 1 fills the imports, 2 the exports and 3 the
  // observations, each with its own unread flag.
  const std::pair<std::vector<InfoEntry>*, bool*> targets[] = {
      {&info.imports, &info.importsUnread},
      {&info.exports, &info.exportsUnread},
      {&info.observations, &info.observationsUnread}};
  for (int tipo = 1; tipo <= 3; ++tipo) {
    const auto [entries, unread] = targets[tipo - 1];
    // Uses read() and not runOrReport(), because a failed reading must set the unread flag while a
    // reading without rows must not.
    const auto rows =
        read(generalInfoStatement(forms_, row.fraccion, nicoCondition(row), tipo), QString(), r.errors);
    *unread = !rows;
    if (!rows) continue;
    for (const QStringList& e : *rows) entries->push_back({e.value(0), e.value(1)});
  }
}

// Counts each measure first and reads its lists only when the count is not 0, which spares the
// list statements for measures the line does not have. The counts also decide in assembleDetails()
// which tabs are on.
void LineDetailsLoader::readMeasures(const LineRow& row, LineReadings& r) {
  const QString& code = row.fraccion;
  const bool older = row.variant == BrowseVariant::Older;
  for (const MeasureCount& count : measureCounts(row.variant)) {
    if (count.tab == Tab::Tlc && code.size() != 8) continue;
    const long long n = statements::firstNumber(runOrReport(
        measureCountStatement(forms_, count, code, nicoCondition(row)), count.errorPrefix, r.errors));
    r.counts[count.tab] = n;
    if (n == 0) continue;
    switch (count.tab) {
      case Tab::Prosec:
        // For a 6-digit code neither PROSEC list is read, so both come out empty whatever the
        // count.
        if (code.size() != 6) {
          // The reference stays valid while the sectors are added below, since inserting into a
          // std::map does not move its other elements.
          statements::TextRows& lines = r.lists[StatementList::ProsecLines];
          lines = runOrReport(prosecLinesStatement(forms_, code),
                              QStringLiteral("Error al listar fracciones prosec: "), r.errors);
          if (!lines.empty())
            r.lists[StatementList::ProsecSectors] = prosecSectors(lines.front().value(0), r.errors);
        }
        break;
      case Tab::Tlc:
        if (older) {
          r.lists[StatementList::TreatyGrounds] =
              runOrReport(treatyOrderGroundsStatement(forms_, code),
                          QStringLiteral("Error al listar fundamentos: "), r.errors);
          break;
        }
        r.lists[StatementList::TreatyGrounds] = runOrReport(
            treatyGroundsStatement(forms_, code), QStringLiteral("Error al listar fundamentos: "), r.errors);
        r.lists[StatementList::TipatGrounds] =
            runOrReport(tipatGroundsStatement(forms_, code),
                        QStringLiteral("Error al listar fundamentos fecha: "), r.errors);
        break;
      case Tab::Aladi: {
        statements::TextRows& agreements = r.lists[StatementList::AladiAgreements];
        agreements = runOrReport(aladiAgreementsStatement(forms_, code),
                                 QStringLiteral("Error al listar acuerdos Aladi: "), r.errors);
        if (!agreements.empty())
          r.lists[StatementList::AladiCountries] =
              aladiCountries(code, agreements.front().value(0), r.errors);
        break;
      }
      case Tab::Regulaciones:
        // Only the count is needed in the older browse, to switch the tab on or off.
        if (older) break;
        r.lists[StatementList::Regulations] =
            runOrReport(regulationsStatement(forms_, code, row.nico), QString(), r.errors);
        break;
      case Tab::Noms:
        r.lists[StatementList::Noms] = runOrReport(nomsStatement(forms_, code, row.nico),
                                                   QStringLiteral("Error al Contar NOMS: "), r.errors);
        break;
      // The remaining tabs need just their count here; the list of a measure tab is read through
      // childRows().
      default:
        break;
    }
  }
}

statements::TextRows LineDetailsLoader::prosecSectors(const QString& code, QStringList& errors) {
  return runOrReport(prosecSectorsStatement(forms_, rtrim(code)), QStringLiteral("Error Fracciones Prosec: "),
                     errors);
}

statements::TextRows LineDetailsLoader::aladiCountries(const QString& code, const QString& acuerdo,
                                                       QStringList& errors) {
  return runOrReport(aladiCountriesStatement(forms_, code, rtrim(acuerdo)),
                     QStringLiteral("Error al listar ALADI: "), errors);
}

long long LineDetailsLoader::pictureCount(const QString& code, QStringList& errors) {
  return statements::firstNumber(
      runOrReport(imageCountStatement(forms_, code), QStringLiteral("sImagenes: "), errors));
}

QString LineDetailsLoader::picturePath(const QString& code, int index, QStringList& errors) {
  // Reads all the paths again on each call and picks one by its place, counted from 1. With two
  // paths, index 2 gives the second and index 3 gives empty text, as does a failed reading.
  const auto rows = runOrReport(imagePathsStatement(forms_, code), QStringLiteral("sImagenes: "), errors);
  if (index < 1 || index > static_cast<int>(rows.size())) return {};
  return rtrim(rows.at(index - 1).value(0));
}

statements::TextRows LineDetailsLoader::childRows(const ChildListDefinition& spec, const LineRow& row,
                                                  QStringList& errors) {
  return formatted(spec, runOrReport(childListStatement(forms_, spec, row.fraccion, nicoCondition(row)),
                                     QString(), errors));
}

statements::TextRows LineDetailsLoader::formatted(const ChildListDefinition& spec,
                                                  statements::TextRows rows) {
  for (QStringList& r : rows) {
    // Stops at the shorter of definition and row, so fields without a column definition stay as
    // read. A negative number of places marks a column that is not a decimal and is left alone.
    for (size_t i = 0; i < spec.columns.size() && i < static_cast<size_t>(r.size()); ++i) {
      if (spec.columns[i].places >= 0) r[i] = formatDecimalText(r[i], spec.columns[i].places);
    }
  }
  return rows;
}

}  // namespace orvek::tariff
