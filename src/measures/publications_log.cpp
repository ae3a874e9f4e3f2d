/*
 * Builds the text file that lists a month's publications, together with the queries that feed it.
 * generateMonthFile drives the rest: year and month give a file name and a range of days, the
 * range query gives the entries, and monthFileLines turns them into lines for the caller's writer.
 * Failures go to the callback and do not stop the run, so the path comes back in either case.
 */
#include "measures/publications_log.h"

#include <QFile>
#include <QFileInfo>

#include "platform/clip.h"
#include "platform/day_numbers.h"
#include "platform/program_paths.h"

namespace orvek::measures {

QString publicationMonthName(int month) { return platform::spanishMonthName(month); }

QString monthFileName(int year, int month) {
  const QString name = publicationMonthName(month);
  // Without this test a month outside 1 to 12 would give a name made of the year alone, such as
  // 2024.txt.
  if (name.isEmpty()) return {};
  return name + QString::number(year) + QStringLiteral(".txt");
}

std::optional<data::rules::DayRange> rangoDelMes(int year, int month) {
  return data::rules::monthRange(year, month);
}

data::Statement publicationYearsStatement(const data::SqlForms& forms) {
  return {forms.render(QStringLiteral("SELECT ANO FROM {sAnosBitacoraPublicacion} ORDER BY ANO,SYSID")), {}};
}

data::Statement monthEntriesStatement(const data::SqlForms& forms, const data::rules::DayRange& range) {
  // Both bounds are included because range.last is itself a day of the month; with a plain < its
  // entries would be lost.
  return {forms.render(
              QStringLiteral("SELECT FECHA,SECRETARIA,PUBLICACION FROM {sBitacora} "
                             "WHERE FECHA>=:primero AND FECHA<=:ultimo ORDER BY FECHA,SECRETARIA,SYSID")),
          {{QStringLiteral(":primero"), range.first}, {QStringLiteral(":ultimo"), range.last}}};
}

QStringList monthFileLines(int year, int month, const statements::TextRows& entries) {
  QStringList lines{QString(),
                    QStringLiteral("         PUBLICACIONES DEL MES DE ") +
                        publicationMonthName(month).toUpper() + QStringLiteral(" DEL AÑO ") +
                        QString::number(year),
                    QString()};
  for (const QStringList& entry : entries) {
    // Text that is no number becomes day 0, so the entry is still written.
    const int day = entry.value(0).trimmed().toInt();
    lines << QString()
          << QStringLiteral("  FECHA ") +
                 platform::formatDate(day, platform::DatePicture::DayMonthAbbrYear2) +
                 QString(6, QLatin1Char(' ')) + entry.value(1).toUpper()
          << QString() << QStringLiteral("        PUBLICACION -  ") + platform::clipped(entry.value(2));
  }
  return lines;
}

QString generateMonthFile(statements::StatementRunner& runner, const data::SqlForms& forms,
                          const QString& programFolder, int year, int month, platform::TextLinesFile& file,
                          const std::function<void(const QString& message)>& report) {
  auto say = [&](const QString& message) {
    if (report) report(message);
  };
  const Result<QString> folder = platform::resolveExisting(programFolder, kPublicationsFolder);
  const QString base = folder ? *folder : programFolder + QLatin1Char('/') + kPublicationsFolder;
  const QString path = base + QLatin1Char('/') + monthFileName(year, month);
  if (QFileInfo::exists(path)) QFile::remove(path);

  // The writer belongs to the caller and may still be open on another month, so it is closed
  // before its path changes.
  file.close();
  file.setPath(path);
  if (const auto error = file.create()) say(QStringLiteral("Error al crear archivo: ") + error->text());
  if (const auto error = file.open()) say(QStringLiteral("Error al abrir TXT: ") + error->text());
  auto add = [&](const QString& line) {
    if (const auto error = file.add(line)) say(QStringLiteral("Error al agregar en TXT:") + error->text());
  };
  const QStringList heading = monthFileLines(year, month, {});
  for (const QString& line : heading) add(line);

  statements::TextRows entries;
  if (const auto range = rangoDelMes(year, month)) {
    if (auto rows = runner.run(monthEntriesStatement(forms, *range)); rows) {
      entries = std::move(*rows);
    } else {
      say(rows.error().text());
    }
  }
  const QStringList lines = monthFileLines(year, month, entries);
  // Both calls of monthFileLines begin with the same three heading lines, already written before
  // the query. With two entries the second list has 3 + 2 * 4 = 11 lines, and indexes 3 to 10 are
  // added here.
  for (qsizetype i = heading.size(); i < lines.size(); ++i) add(lines.at(i));
  file.close();
  return path;
}

}  // namespace orvek::measures
