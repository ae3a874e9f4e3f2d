/*
 * Runs the synonym statements and turns their outcome into texts for the user. A call builds its
 * statement from forms_, passes it to runner_ and maps a failure to an error, a Notice or false;
 * add is the one that runs two statements, the maximum before the insert. runner_ is a reference,
 * so the runner must outlive the store.
 */
#include "tariff/synonym_store.h"

#include "tariff/synonym_sql.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

SynonymStore::SynonymStore(statements::StatementRunner& runner, data::SqlForms forms)
    : runner_(runner), forms_(std::move(forms)) {}

Result<statements::TextRows> SynonymStore::list() {
  auto rows = runner_.run(synonymListStatement(forms_));
  // The error is rebuilt so that its text names the operation; the statement's own detail is kept.
  if (!rows) return Error{QStringLiteral("Error al listar sinónimos: "), rows.error().detail};
  return rows;
}

Result<long long> SynonymStore::count() {
  auto rows = runner_.run(synonymCountStatement(forms_));
  if (!rows) return Error{QStringLiteral("Error al contar sinónimos: "), rows.error().detail};
  return statements::firstNumber(*rows);
}

bool SynonymStore::lineExists(const QString& fraccion) {
  // Trailing blanks are cut before the comparison, so "8471 " is looked up as "8471".
  auto rows = runner_.run(lineExistsStatement(forms_, rtrim(fraccion)));
  return rows && statements::firstNumber(*rows) > 0;
}

SynonymStore::Outcome SynonymStore::add(const QString& fraccion, const QString& sinonimo,
                                        const QString& parte) {
  auto max = runner_.run(synonymMaxSysIdStatement(forms_));
  if (!max) return {false, Notice{QString(), QStringLiteral("Error al numerar SysID")}};
  // With a highest SysID of 41 the new row gets 42; an empty table counts as 0 and gives 1.
  const data::SysId sysId = static_cast<data::SysId>(statements::firstNumber(*max)) + 1;
  if (!runner_.run(synonymInsertStatement(forms_, sysId, fraccion, sinonimo, rtrim(parte))))
    return {false, Notice{kSistema, QStringLiteral("No se pudo agregar el sinónimo.")}};
  return {true, Notice{kSistema, QStringLiteral("Sinónimo agregado.")}, sysId};
}

SynonymStore::Outcome SynonymStore::remove(const QString& fraccion, data::SysId sysId) {
  // Success means that the statement ran; the number of rows deleted is not looked at.
  if (!runner_.run(synonymDeleteStatement(forms_, fraccion, sysId)))
    return {false, Notice{kSistema, QStringLiteral("Error al borrar el sinónimo.")}};
  return {true, Notice{kSistema, QStringLiteral("Sinónimo borrado.")}};
}

SynonymStore::Outcome SynonymStore::update(data::SysId sysId, const QString& fraccion,
                                           const QString& sinonimo, const QString& parte) {
  if (!runner_.run(synonymUpdateStatement(forms_, sysId, fraccion, rtrim(sinonimo), rtrim(parte))))
    return {false, Notice{kSistema, QStringLiteral("Error al editar el sinónimo.")}};
  return {true, std::nullopt};
}

}  // namespace orvek::tariff
