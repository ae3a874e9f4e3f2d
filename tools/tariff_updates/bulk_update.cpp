#include "bulk_update.h"

#include <QDir>
#include <QSaveFile>

#include "admin/bulk_data_file.h"
#include "admin/bulk_format.h"
#include "admin/update_record_reader.h"
#include "admin/update_record_writer.h"
#include "admin/update_tables.h"
#include "data/dictionary.h"
#include "platform/day_numbers.h"

namespace orvek::tools {

namespace {

// The value of a record's text for a field of the format's native type.
admin::BulkValue valueOf(const data::FieldDef& field, const QString& text) {
  using data::FieldType;
  if (text.isEmpty()) return admin::BulkValue::null();
  switch (field.type) {
    case FieldType::Char:
    case FieldType::Text:
      return admin::BulkValue::ofText(text);
    case FieldType::Date:
      return admin::BulkValue::ofDate(platform::dateFromDayNumber(text.toInt()));
    case FieldType::Time:
      return admin::BulkValue::ofDateTime(QDate(1900, 1, 1), platform::timeFromClock(text.toInt()));
    default:
      return admin::BulkValue::ofNumber(text.trimmed());
  }
}

bool save(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    *error = f.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool writeBulkUpdate(const QString& folder, const BulkUpdate& update, QString* error) {
  const data::TableDef* def = data::orvekDictionary().table(update.table);
  const admin::UpdateTarget* target = admin::findUpdateTarget(update.table.toLower());
  if (!def || !target || !update.content) {
    *error = QStringLiteral("tabla desconocida: ") + update.table;
    return false;
  }
  const admin::BulkFormat format = admin::localBulkFormat(*def, {});
  const admin::BulkFormatCheck check = admin::checkBulkFormat(format, int(def->fields.size()));
  if (!check.error.isEmpty()) {
    *error = check.error;
    return false;
  }
  admin::BulkDataWriter writer(check.fields);
  QByteArray data;
  const int keyIndex = def->fieldIndex(target->keyColumn);
  for (const QString& text : update.content->records) {
    const admin::UpdateRecord r = admin::parseUpdateRecord(text);
    if (r.operation != admin::UpdateOperation::Insert && r.operation != admin::UpdateOperation::Edit)
      continue;
    std::vector<admin::BulkValue> row(def->fields.size());
    row[size_t(keyIndex)] = valueOf(def->fields[size_t(keyIndex)], r.key);
    for (const auto& [name, value] : r.pairs) {
      const int i = def->fieldIndex(name);
      if (i >= 0) row[size_t(i)] = valueOf(def->fields[size_t(i)], value);
    }
    data += writer.row(row);
  }
  const QString dataName = update.table + QStringLiteral(".dat");
  const QString formatName = update.table + QStringLiteral(".fmt");
  if (!save(QDir(folder).filePath(dataName), data, error) ||
      !save(QDir(folder).filePath(formatName), admin::writeBulkFormat(format), error))
    return false;
  UpdateFileContent file;
  file.name = update.name;
  file.records.push_back(QStringLiteral("<\\sentenciasql>DELETE FROM %1<sentenciasql/>").arg(def->label));
  file.records.push_back(
      QStringLiteral("<\\bulk insert sql><tabla><%1><datos><%2><formato><%3><bulk insert sql/>")
          .arg(def->label, dataName, formatName));
  return writeUpdateFile(folder, file, error);
}

}  // namespace orvek::tools
