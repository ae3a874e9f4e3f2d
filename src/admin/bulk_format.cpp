/*
 * Reads, merges, writes and checks format files, and derives one from a table definition. Text
 * goes in through readBulkFormat(); mergeBulkFormats() then joins a shipped format with the one
 * describing the local table, such as localBulkFormat() builds. Up to that point every column
 * stays text as written, faulty or not. checkBulkFormat() is where it becomes numbers, types and
 * terminator bytes, the BulkField list by which data files are decoded. The functions share no
 * changing state; the order of kFormatWidths ties the reading and writing of columns together.
 */
#include "admin/bulk_format.h"

#include <set>

#include "platform/windows1252.h"

namespace orvek::admin {

namespace {

QString column(const QString& text, int index) { return text.left(kFormatWidths[index]); }

// Cuts as well as pads, so a long value cannot push the later columns out of place.
QString padded(const QString& text, int index) {
  return text.left(kFormatWidths[index]).leftJustified(kFormatWidths[index], QLatin1Char(' '));
}

// The bytes a quoted terminator stands for ("\t", "\r\n", ","); nullopt when it is not quoted.
std::optional<QByteArray> terminatorBytes(const QString& quoted) {
  // The size test stops a single quote character from counting as both the opening and the closing
  // one. An empty pair of quotes is valid and yields no bytes, meaning no terminator.
  if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) || !quoted.endsWith(QLatin1Char('"')))
    return std::nullopt;
  const QByteArray inner = platform::toWindows1252(QStringView(quoted).mid(1, quoted.size() - 2));
  QByteArray out;
  for (qsizetype i = 0; i < inner.size(); ++i) {
    const char c = inner.at(i);
    // A backslash at the very end has nothing to escape and is kept as a plain character.
    if (c != '\\' || i + 1 == inner.size()) {
      out += c;
      continue;
    }
    switch (inner.at(++i)) {
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case '0':
        out += '\0';
        break;
      case '\\':
        out += '\\';
        break;
      // An unknown escape keeps its backslash, so "\x" stands for two bytes.
      default:
        out += '\\';
        out += inner.at(i);
    }
  }
  return out;
}

struct NativeType {
  const char* name;
  int prefix;
  int length;
};

// Each type gets a length prefix, so null can be told from a value and no terminator is needed.
NativeType nativeTypeOf(const data::FieldDef& f) {
  using data::FieldType;
  switch (f.type) {
    case FieldType::UInt8:
      return {"SQLTINYINT", 1, 1};
    case FieldType::Int16:
      return {"SQLSMALLINT", 1, 2};
    // The server's integers of 2 and 4 bytes are signed, so the unsigned types move up one size:
    // 65535 does not fit SQLSMALLINT but fits SQLINT.
    case FieldType::UInt16:
    case FieldType::Int32:
      return {"SQLINT", 1, 4};
    case FieldType::UInt32:
      return {"SQLBIGINT", 1, 8};
    case FieldType::Float32:
      return {"SQLFLT4", 1, 4};
    case FieldType::Float64:
      return {"SQLFLT8", 1, 8};
    case FieldType::Decimal:
      return {"SQLDECIMAL", 1, 19};
    case FieldType::Char:
    case FieldType::Text:
      // Above 8000 the length is given as 0, which turns off the reader's check against the field
      // length and leaves the 8-byte prefix to tell the size.
      return f.size > 8000 ? NativeType{"SQLCHAR", 8, 0} : NativeType{"SQLCHAR", 2, f.size};
    case FieldType::Date:
      return {"SQLDATE", 1, 3};
    case FieldType::Time:
      return {"SQLDATETIME", 1, 8};
  }
  return {"SQLCHAR", 2, f.size};
}

}  // namespace

BulkFormat readBulkFormat(const QByteArray& bytes) {
  BulkFormat format;
  const QString text = platform::fromWindows1252(bytes);
  const QStringList lines = text.split(QLatin1Char('\n'));
  int lineNo = 0;
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Counted before blank lines are skipped: the first two lines have their meaning by position,
    // even when empty.
    ++lineNo;
    if (lineNo == 1) {
      format.version = line.trimmed();
      continue;
    }
    if (lineNo == 2) {
      format.fieldCount = line.trimmed();
      continue;
    }
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) continue;
    BulkFormatField f;
    // Same order as kFormatWidths, since the index picks both the target and its width. A line
    // with fewer than eight parts leaves the remaining columns empty.
    QString* cols[8] = {&f.columna1,  &f.tipoDato, &f.longitud1, &f.longitud2,
                        &f.separador, &f.columna2, &f.nombre,    &f.tipoSql};
    for (int i = 0; i < 8 && i < parts.size(); ++i) *cols[i] = column(parts.at(i), i);
    format.fields.push_back(f);
  }
  return format;
}

// Only shipped fields appear in the result, because they describe what the data file contains; a
// local column without a shipped field is left out. As the count comes from the local file,
// checkBulkFormat() refuses the merge when the two differ in number, say 12 local columns and 11
// shipped fields.
BulkFormat mergeBulkFormats(const BulkFormat& shipped, const BulkFormat& local) {
  BulkFormat merged;
  merged.version = local.version;
  merged.fieldCount = local.fieldCount;
  for (const BulkFormatField& s : shipped.fields) {
    BulkFormatField f = s;
    // The shipped order belongs to another table layout. Left empty for want of a match, it makes
    // checkBulkFormat() report the missing column.
    f.columna2.clear();
    f.tipoSql.clear();
    for (const BulkFormatField& l : local.fields) {
      // The first local field of that name wins. If EMAIL is shipped as column 2 and is column 5
      // locally, the field keeps its place and host type but loads into 5.
      if (l.nombre.compare(s.nombre, Qt::CaseInsensitive) == 0) {
        f.columna2 = l.columna2;
        f.nombre = l.nombre;
        f.tipoSql = l.tipoSql;
        break;
      }
    }
    merged.fields.push_back(f);
  }
  return merged;
}

QByteArray writeBulkFormat(const BulkFormat& format) {
  QString text = format.version + QStringLiteral("\r\n") + format.fieldCount + QStringLiteral("\r\n");
  for (const BulkFormatField& f : format.fields) {
    text += padded(f.columna1, 0) + padded(f.tipoDato, 1) + padded(f.longitud1, 2) + padded(f.longitud2, 3) +
            padded(f.separador, 4) + padded(f.columna2, 5) + padded(f.nombre, 6) + padded(f.tipoSql, 7) +
            QStringLiteral("\r\n");
  }
  // Windows-1252 has one byte per character, so widths counted in characters hold in the file too.
  return platform::toWindows1252(text);
}

// Both lists go by field position and may be shorter than the table: a missing name falls back to
// the field's sqlName(), a missing collation to a pair of quotes.
BulkFormat localBulkFormat(const data::TableDef& table, const QStringList& columnNames,
                           const QStringList& collations) {
  BulkFormat format;
  format.version = QStringLiteral("14.0");
  format.fieldCount = QString::number(table.fields.size());
  for (size_t i = 0; i < table.fields.size(); ++i) {
    const data::FieldDef& field = table.fields[i];
    const NativeType t = nativeTypeOf(field);
    BulkFormatField f;
    f.columna1 = QString::number(i + 1);
    f.tipoDato = QString::fromLatin1(t.name);
    f.longitud1 = QString::number(t.prefix);
    f.longitud2 = QString::number(t.length);
    f.separador = QStringLiteral("\"\"");
    f.columna2 = QString::number(i + 1);
    // Cut to the same width as names read from a file, so that long names still match in the
    // merge.
    f.nombre = column(qsizetype(i) < columnNames.size() ? columnNames.at(qsizetype(i)) : field.sqlName(), 6);
    const QString collation = qsizetype(i) < collations.size() ? collations.at(qsizetype(i)) : QString();
    f.tipoSql = collation.isEmpty() ? QStringLiteral("\"\"") : column(collation, 7);
    format.fields.push_back(f);
  }
  return format;
}

std::optional<BulkField::Type> bulkFieldType(const QString& tipoDato) {
  using T = BulkField::Type;
  static const std::pair<const char*, T> kTypes[] = {
      {"SQLCHAR", T::Char},         {"SQLVARYCHAR", T::Char},
      {"SQLNCHAR", T::NChar},       {"SQLNVARCHAR", T::NChar},
      {"SQLTINYINT", T::TinyInt},   {"SQLSMALLINT", T::SmallInt},
      {"SQLINT", T::Int},           {"SQLBIGINT", T::BigInt},
      {"SQLBIT", T::Bit},           {"SQLFLT4", T::Float4},
      {"SQLFLT8", T::Float8},       {"SQLDECIMAL", T::Decimal},
      {"SQLNUMERIC", T::Decimal},   {"SQLDATE", T::Date},
      {"SQLDATETIME", T::DateTime}, {"SQLDATETIM4", T::DateTime4},
  };
  for (const auto& [name, type] : kTypes)
    if (tipoDato.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return type;
  return std::nullopt;
}

// The result 0 tells readField() to take the size from the field's length, and checkBulkFormat()
// to insist on a prefix, terminator or length. A type left out of the switch counts as variable.
int bulkFieldSize(BulkField::Type type) {
  using T = BulkField::Type;
  switch (type) {
    case T::TinyInt:
    case T::Bit:
      return 1;
    case T::SmallInt:
      return 2;
    case T::Int:
    case T::Float4:
    case T::DateTime4:
      return 4;
    case T::BigInt:
    case T::Float8:
    case T::DateTime:
      return 8;
    case T::Date:
      return 3;
    case T::Char:
    case T::NChar:
    case T::Decimal:
      return 0;
  }
  return 0;
}

// Stops at the first fault, with the fields accepted so far still in the result; callers have to
// go by error, not by whether fields is filled.
BulkFormatCheck checkBulkFormat(const BulkFormat& format, int columnCount) {
  BulkFormatCheck check;
  bool countOk = false;
  const int count = format.fieldCount.toInt(&countOk);
  if (!countOk || count != int(format.fields.size())) {
    check.error = QStringLiteral("el archivo de formato declara %1 campos y describe %2")
                      .arg(format.fieldCount)
                      .arg(format.fields.size());
    return check;
  }
  std::set<int> taken;
  for (size_t i = 0; i < format.fields.size(); ++i) {
    const BulkFormatField& f = format.fields[i];
    const QString where = QStringLiteral("campo %1 (%2)").arg(i + 1).arg(f.nombre);
    BulkField field;
    field.name = f.nombre;
    const auto type = bulkFieldType(f.tipoDato);
    if (!type) {
      check.error = where + QStringLiteral(": tipo de dato desconocido \"%1\"").arg(f.tipoDato);
      return check;
    }
    field.type = *type;
    bool ok = false;
    field.prefix = f.longitud1.toInt(&ok);
    if (!ok || (field.prefix != 0 && field.prefix != 1 && field.prefix != 2 && field.prefix != 4 &&
                field.prefix != 8)) {
      check.error = where + QStringLiteral(": longitud de prefijo no válida \"%1\"").arg(f.longitud1);
      return check;
    }
    field.length = f.longitud2.toInt(&ok);
    if (!ok || field.length < 0) {
      check.error = where + QStringLiteral(": longitud de dato no válida \"%1\"").arg(f.longitud2);
      return check;
    }
    const auto terminator = terminatorBytes(f.separador);
    if (!terminator) {
      check.error = where + QStringLiteral(": separador no válido %1").arg(f.separador);
      return check;
    }
    field.terminator = *terminator;
    // Nothing would tell where such a value ends. SQLCHAR with length 0 is refused here, while
    // SQLINT passes because its 4 bytes are known.
    if (field.prefix == 0 && field.terminator.isEmpty() && field.length == 0 &&
        bulkFieldSize(field.type) == 0) {
      check.error = where + QStringLiteral(": sin prefijo, separador ni longitud fija");
      return check;
    }
    // Tested apart from the number check below, so that a column absent from the table gets its
    // own message.
    if (f.columna2.isEmpty()) {
      check.error = where + QStringLiteral(": la tabla no tiene esa columna");
      return check;
    }
    field.column = f.columna2.toInt(&ok);
    if (!ok || field.column < 0 || field.column > columnCount) {
      check.error = where + QStringLiteral(": columna de la tabla no válida \"%1\"").arg(f.columna2);
      return check;
    }
    // Column 0 is left out of the set, so several fields may be skipped, while a second field for
    // column 3 is refused.
    if (field.column > 0 && !taken.insert(field.column).second) {
      check.error = where + QStringLiteral(": la columna %1 recibe dos campos").arg(field.column);
      return check;
    }
    check.fields.push_back(field);
  }
  return check;
}

// Only the paths are quoted: a path l'x.dat becomes 'l''x.dat'. The table name goes in as given,
// so it must already have the form the statement needs.
QString bulkInsertStatement(const QString& sqlTable, const QString& dataPath, const QString& formatPath) {
  auto quoted = [](QString s) {
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
  };
  return QStringLiteral("BULK INSERT ") + sqlTable + QStringLiteral(" FROM ") + quoted(dataPath) +
         QStringLiteral(" WITH ( FORMATFILE = ") + quoted(formatPath) + QStringLiteral(" )");
}

}  // namespace orvek::admin
