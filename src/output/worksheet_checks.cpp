#include "output/worksheet_checks.h"

#include "data/data_context.h"
#include "data/table.h"
#include "output/worksheet_store.h"
#include "platform/clip.h"

namespace orvek::output {

namespace {

const QString kFraccion = QStringLiteral(" La fracción ");

// Opens `t` for one read and closes it again when it was not open before.
class OpenForRead {
 public:
  explicit OpenForRead(data::Table& t) : table_(t), ok_(t.open()) {}
  ~OpenForRead() {
    if (ok_) table_.close();
  }
  OpenForRead(const OpenForRead&) = delete;
  OpenForRead& operator=(const OpenForRead&) = delete;
  bool ok() const { return ok_; }

 private:
  data::Table& table_;
  bool ok_;
};

}  // namespace

QString worksheetCompanyCheck(const QString& empresa, bool known) {
  const QString key = platform::clipped(empresa);
  if (key.isEmpty()) return QStringLiteral("Favor de seleccionar la Empresa.");
  if (!known) return QStringLiteral("La empresa ") + key + QStringLiteral(" no existe.");
  return {};
}

Result<int> checkWorksheetLine(const QString& fraccion, bool inserting, const WorksheetLineFacts& facts) {
  const QString code = platform::clipped(fraccion);
  if (code.isEmpty() || !facts.fraccionExists(code))
    return Error{kFraccion + code + QStringLiteral(" no existe."), {}};
  if (!inserting) return 0;
  const Result<int> count = facts.duplicates(code);
  if (!count) return count.error();
  if (*count > 0)
    return Error{
        kFraccion + code +
            QStringLiteral(" ya existe en esta hoja de trabajo.\n Favor de seleccionar una distinta."),
        {}};
  return facts.nextLine();
}

WorksheetLineFacts worksheetLineFacts(data::DataContext& context, const QString& folio,
                                      const QString& empresa) {
  WorksheetLineFacts facts;
  facts.fraccionExists = [&context](const QString& fraccion) {
    data::Table& t = context.table(QStringLiteral("sFracciones"));
    OpenForRead open(t);
    if (!open.ok()) return false;
    t.clear();
    t.setValue(QStringLiteral("FRACCION"), fraccion);
    return t.tryFetch(QStringLiteral("SFRACC:AKFRACCION")).ok();
  };
  facts.duplicates = [&context, folio](const QString& fraccion) {
    return worksheetFraccionCount(context, folio, fraccion);
  };
  facts.nextLine = [&context, folio, empresa] { return nextWorksheetLine(context, folio, empresa); };
  return facts;
}

Status worksheetCompany(data::DataContext& context, const QString& empresa, QString* name) {
  const QString key = platform::clipped(empresa);
  if (key.isEmpty()) return Error{.kind = ErrorKind::NotFound};
  data::Table& t = context.table(QStringLiteral("sEmpresas"));
  OpenForRead open(t);
  if (!open.ok()) return Error{.kind = ErrorKind::NotOpen};
  t.clear();
  t.setValue(QStringLiteral("CLAVE_EMPRESA"), key);
  if (Status found = t.tryFetch(QStringLiteral("CATEMP:PK_CLAVEEMP")); !found) return found;
  if (name) *name = t.clipped(QStringLiteral("NOMBRE"));
  return {};
}

}  // namespace orvek::output
