/*
 * Writes the sector listing as a text file and composes the statements and titles for the sector
 * data. generateProsecListing drives the listing: it settles the file name, reads the description
 * and the entries, lays them out with prosecListingLines and passes the lines to
 * writeProsecListing. The statement functions only build text and binds; running them is left to a
 * runner. The listing and the report both read sProsec but derive the article key differently: the
 * listing appends "to" to the article it is given, while the report maps it to "4to" or "5to".
 */
#include "measures/prosec.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "kits/forms/window_codes.h"
#include "platform/clip.h"
#include "platform/program_paths.h"
#include "platform/text_line_writer.h"

namespace orvek::measures {

namespace {

using platform::clipped;

// Gives exactly `width` characters: longer text is cut and shorter text filled with blanks, which
// keeps the columns after it in place.
QString padded(const QString& text, int width) {
  return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// Refuses control characters and the ones Windows does not allow in file names. The two slashes
// are among them, so a sector key cannot add a folder level to the name.
bool allowedInFileName(QChar c) {
  if (c.unicode() < 32) return false;
  return !QStringLiteral("<>:\"/\\|?*").contains(c);
}

// The folder below `base` (each component matched without regard to case), made
// when missing.
Result<QString> ensureFolder(const QString& base, const QString& relative) {
  QString path = base;
  for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    const Result<QString> existing = platform::resolveExisting(path, part);
    // The walk continues with the spelling found on disk, so a folder that exists in another
    // letter case is reused instead of getting a twin on a case-sensitive file system. A plain
    // file of that name does not count as a folder.
    if (existing && QFileInfo(*existing).isDir()) {
      path = *existing;
      continue;
    }
    const QString made = path + QLatin1Char('/') + part;
    if (!QDir().mkpath(made)) return Error{QStringLiteral("no se pudo crear la carpeta "), made};
    path = made;
  }
  return path;
}

}  // namespace

Result<QString> prosecListingFileName(const QString& article, const QString& sector) {
  const QString key = clipped(sector);
  // One refused character is enough to turn the result false for good. A blank sector passes, as
  // the loop then has nothing to test.
  bool allowed = !key.contains(QStringLiteral(".."));
  for (QChar c : key) allowed = allowed && allowedInFileName(c);
  if (!allowed) {
    return Error{
        QStringLiteral("La clave del sector \"%1\" no puede formar el nombre del listado: ").arg(key),
        QStringLiteral("lleva caracteres que un nombre de archivo no admite")};
  }
  // Article "4" and sector "XV" give "Art4_SecXV.txt".
  return QStringLiteral("Art") + clipped(article) + QStringLiteral("_Sec") + key + QStringLiteral(".txt");
}

data::Statement prosecListingStatement(const data::SqlForms& forms, const QString& article,
                                       const QString& sector) {
  // The article must come as the bare number: "4" is bound as "4to". prosecListingLines reads the
  // columns by position, so their order here is part of its contract.
  return {forms.render(QStringLiteral("SELECT FRACCION,SECTOR,DOF,TASATXT FROM {sProsec} "
                                      "WHERE ARTICULO=:articulo AND SECTOR=:sector ORDER BY FRACCION")),
          {{QStringLiteral(":articulo"), clipped(article) + QStringLiteral("to")},
           {QStringLiteral(":sector"), clipped(sector)}}};
}

QStringList prosecListingLines(const QString& article, const QString& sector, const QString& description,
                               const statements::TextRows& rows) {
  QStringList lines{
      QString(),
      QString(),
      QStringLiteral("         ARTICULO: ") + clipped(article) + QStringLiteral("to         SECTOR:") +
          clipped(sector) + blanks(4) + padded(description, 150),
      QString(),
      QString(),
      QStringLiteral("            FRACCION                SECTOR                  TASA                  DOF"),
      QString()};
  for (const QStringList& row : rows) {
    const QString fraccion = clipped(row.value(0));
    int gap = 0;
    switch (fraccion.size()) {
      case 8:
        gap = 18;
        break;
      case 6:
        gap = 22;
        break;
      case 4:
        gap = 26;
        break;
      default:
        // Inside the switch, `continue` acts on the enclosing loop: a row whose code is not 8, 6
        // or 4 characters long, an empty one included, gets no line.
        continue;
    }
    // The printed order is not the query's: TASATXT (position 3) comes before DOF (position 2), as
    // in the heading. For an 8-character code the sector starts at offset 13 + 8 + 18 = 39, the
    // rate at 68 and the date at 93.
    lines << blanks(13) + fraccion + blanks(gap) + padded(row.value(1), 8) + blanks(21) +
                 padded(row.value(3), 5) + blanks(20) + row.value(2);
  }
  return lines;
}

Result<QString> writeProsecListing(const QString& programFolder, const QString& fileName,
                                   const QStringList& lines) {
  auto failed = [&](const QString& reason) {
    return Error{QStringLiteral("No se pudo escribir el listado \"%1\": ").arg(fileName), reason};
  };
  const Result<QString> folder = ensureFolder(programFolder, kProsecListingFolder);
  if (!folder) return failed(folder.error().text());
  const Result<QString> path = platform::resolveForWriting(*folder, fileName);
  if (!path) return failed(path.error().text());
  QByteArray bytes;
  for (const QString& line : lines) bytes += platform::textFileLine(line);
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
  // before that leaves an earlier listing of the same name as it was.
  QSaveFile file(*path);
  if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
  if (file.write(bytes) != bytes.size()) {
    // The reason is copied before cancelWriting() acts on the file object, so the message
    // describes the failed write.
    const QString reason = file.errorString();
    file.cancelWriting();
    return failed(reason);
  }
  if (!file.commit()) return failed(file.errorString());
  return *path;
}

Result<QString> generateProsecListing(statements::StatementRunner& runner, const data::SqlForms& forms,
                                      const QString& programFolder, const QString& article,
                                      const QString& sector,
                                      const std::function<void(const QString& message)>& report) {
  // Checked before anything else, so a sector that cannot form a file name stops the run with no
  // statement executed and no folder created.
  const Result<QString> fileName = prosecListingFileName(article, sector);
  if (!fileName) return fileName.error();
  QString description;
  // A failed or empty lookup is not reported; the heading then shows blanks in place of the
  // description.
  if (const auto rows = runner.run(sectorDescriptionStatement(forms, sector)); rows && !rows->empty())
    description = rows->front().value(0);
  statements::TextRows entries;
  if (auto rows = runner.run(prosecListingStatement(forms, article, sector)); rows) {
    entries = std::move(*rows);
  } else if (report) {
    // A refused query does not stop the run: its text goes to `report`, when one is given, and the
    // file is still written with the heading and no entries.
    report(rows.error().text());
  }
  return writeProsecListing(programFolder, *fileName,
                            prosecListingLines(article, sector, description, entries));
}

data::Statement sectorsStatement(const data::SqlForms& forms) {
  return {forms.render(QStringLiteral("SELECT CLAVE,DESCRIPCION FROM {wSectores} ORDER BY CLAVE")), {}};
}

data::Statement firstSectorStatement(const data::SqlForms& forms) {
  // CLAVE breaks ties between equal descriptions, so the same sector comes first on each call.
  return {forms.render(forms.dialect().selectTop(
              1, QStringLiteral("CLAVE,DESCRIPCION FROM {wSectores} ORDER BY DESCRIPCION,CLAVE"))),
          {}};
}

data::Statement sectorDescriptionStatement(const data::SqlForms& forms, const QString& clave) {
  return {forms.render(QStringLiteral("SELECT DESCRIPCION FROM {wSectores} WHERE CLAVE=:clave")),
          {{QStringLiteral(":clave"), clipped(clave)}}};
}

data::Statement prosecPublicationsStatement(const data::SqlForms& forms) {
  return {forms.render(QStringLiteral("SELECT SYSID,FECHA,NOTA,ARCHIVO FROM {sDocProsec} ORDER BY SYSID")),
          {}};
}

QString updateDocProsecTitle(int request) {
  switch (request) {
    case forms::RequestView:
      return QStringLiteral("View Record");
    case forms::RequestInsert:
    case forms::RequestChange:
      return QStringLiteral("Publicación");
    default:
      return {};
  }
}

QString prosecReportArticle(const QString& article) {
  // Expects the bare number, with or without blanks around it. toInt() gives 0 for other text, so
  // a blank article, or one already written as "4to", comes out as "5to".
  return article.trimmed().toInt() == 4 ? QStringLiteral("4to") : QStringLiteral("5to");
}

QString repProsecTitle(const QString& article, const QString& sector, const QString& description,
                       bool allLines, const QString& lower, const QString& upper) {
  constexpr int kTitle = 99;
  QString title = (QStringLiteral("ART. ") + clipped(article) + QStringLiteral(" SECTOR: ") +
                   clipped(sector) + QStringLiteral(" - ") + clipped(description))
                      .left(kTitle);
  if (allLines) {
    title += QStringLiteral(" [Todas las fracciones]");
  } else {
    title += QStringLiteral(" [Fracciones entre: ") + clipped(lower) + QLatin1Char('-') + clipped(upper) +
             QLatin1Char(']');
  }
  // The bracketed part counts toward the same limit: after a start of 90 characters only its first
  // 9 remain, and a start that already fills 99 leaves none of it.
  return title.left(kTitle);
}

data::Statement repProsecStatement(const data::SqlForms& forms, const QString& article, const QString& sector,
                                   bool allLines, const QString& lower, const QString& upper) {
  // The LEFT JOIN keeps entries whose sector has no wSectores row; their DESCRIPCION is then null.
  QString text = QStringLiteral(
      "SELECT A.SECTOR,B.DESCRIPCION,A.FRACCION,A.TASATXT FROM {sProsec} A "
      "LEFT JOIN {wSectores} B ON A.SECTOR=B.CLAVE WHERE A.SECTOR=:sector AND A.ARTICULO=:articulo");
  std::vector<std::pair<QString, QVariant>> binds = {
      {QStringLiteral(":sector"), clipped(sector)},
      {QStringLiteral(":articulo"), prosecReportArticle(article)}};
  // Both bounds are inclusive. The condition and its two binds are added in the same branch, so
  // the parameters in the text and the bound values stay matched.
  if (!allLines) {
    text += QStringLiteral(" AND A.FRACCION>=:desde AND A.FRACCION<=:hasta");
    binds.emplace_back(QStringLiteral(":desde"), clipped(lower));
    binds.emplace_back(QStringLiteral(":hasta"), clipped(upper));
  }
  text += QStringLiteral(" ORDER BY A.FRACCION");
  return {forms.render(text), std::move(binds)};
}

}  // namespace orvek::measures
