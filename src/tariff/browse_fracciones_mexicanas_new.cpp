#include "tariff/browse_fracciones_mexicanas_new.h"

#include "tariff/tariff_texts.h"

namespace orvek::tariff {

BrowseFraccionesMexicanasNew::BrowseFraccionesMexicanasNew(StatementRunner& runner, SqlForms forms,
                                                           FraccionSeleccionada& selected)
    : runner_(runner), forms_(forms), selected_(selected), loader_(runner, forms) {}

Status BrowseFraccionesMexicanasNew::loadList() {
  auto rows = runner_.run(mainListStatement(forms_));
  if (!rows) {
    model_.setRows({});
    current_ = -1;
    return Error{QStringLiteral("Error al listar fracciones: "), rows.error().detail};
  }
  setList(std::move(rows.value()));
  return {};
}

void BrowseFraccionesMexicanasNew::setList(TextRows rows) {
  model_.setRows(std::move(rows));
  current_ = model_.size() > 0 ? 0 : -1;
}

const LineDetails& BrowseFraccionesMexicanasNew::setCurrentRow(int row) {
  if (row < 0 || row >= model_.size()) return details_;
  current_ = row;
  return refresh();
}

const LineDetails& BrowseFraccionesMexicanasNew::refresh() {
  if (current_ < 0) return details_;
  const LineRow line = currentLine();
  details_ = loader_.load(line);
  selected_.set(line.fraccion);
  return details_;
}

bool BrowseFraccionesMexicanasNew::repositionOnSelectedLine() {
  if (selected_.isEmpty()) return false;
  const QString code = rtrim(selected_.take());
  const int row = model_.locate(code);
  if (row >= 0) setCurrentRow(row);
  return true;
}

void BrowseFraccionesMexicanasNew::positionOn(const QString& code) {
  const int row = model_.locate(rtrim(code));
  if (row >= 0) setCurrentRow(row);
}

TariffBrowseState BrowseFraccionesMexicanasNew::state() const {
  const LineRow line = currentLine();
  return {line.sysId, line.fraccion, nicoShown_};
}

void BrowseFraccionesMexicanasNew::restore(const TariffBrowseState& state) {
  nicoShown_ = state.nicoShown;
  for (int row = 0; row < model_.size(); ++row) {
    if (model_.lineRow(row).sysId == state.sysId && model_.lineRow(row).fraccion == state.fraccion) {
      setCurrentRow(row);
      return;
    }
  }
  positionOn(state.fraccion);
}

}  // namespace orvek::tariff
