/*
 * Drives the tariff browse by keeping the current row, its details and the shared hand-over in
 * step. loadList reads through the runner and passes the rows to setList, which moves to the first
 * row but leaves the old details in place. Details follow by one of two paths: setCurrentRow loads
 * them at once through refresh, while selectRow only hands the code over and leaves them to a
 * later setDetails. Repositioning and restore go through setCurrentRow.
 */
#include "tariff/browse_fracciones_mexicanas_new.h"

namespace orvek::tariff {

BrowseFraccionesMexicanasNew::BrowseFraccionesMexicanasNew(statements::StatementRunner& runner,
                                                           data::SqlForms forms,
                                                           FraccionSeleccionada& selected)
    : runner_(runner), forms_(forms), selected_(selected), loader_(runner, forms) {}

Status BrowseFraccionesMexicanasNew::loadList() {
  auto read = runner_.run(mainListStatement(forms_));
  // Returning before setList is what keeps the old list and current row after a failed read.
  if (!read) return Error{QStringLiteral("Error al listar fracciones: "), read.error().detail};
  setList(std::move(read.value()));
  return {};
}

void BrowseFraccionesMexicanasNew::setList(statements::TextRows rows) {
  model_.setRows(std::move(rows));
  current_ = model_.size() > 0 ? 0 : -1;
}

bool BrowseFraccionesMexicanasNew::selectRow(int row) {
  if (row < 0 || row >= model_.size()) return false;
  current_ = row;
  selected_.set(currentLine().fraccion);
  return true;
}

const LineDetails& BrowseFraccionesMexicanasNew::setCurrentRow(int row) {
  // An invalid row returns the details already held, without loading anything.
  if (!selectRow(row)) return details_;
  return refresh();
}

const LineDetails& BrowseFraccionesMexicanasNew::refresh() {
  if (current_ < 0) return details_;
  const LineRow line = currentLine();
  details_ = loader_.load(line);
  selected_.set(line.fraccion);
  return details_;
}

std::optional<int> BrowseFraccionesMexicanasNew::takeHandedOverRow() {
  if (selected_.isEmpty()) return std::nullopt;
  return model_.locate(rtrim(selected_.take()));
}

bool BrowseFraccionesMexicanasNew::repositionOnSelectedLine() {
  const auto row = takeHandedOverRow();
  if (!row) return false;
  // Taking the code emptied the hand-over; the refresh in setCurrentRow fills it again. For -1 it
  // stays empty, yet the result is still true because a code was taken.
  if (*row >= 0) setCurrentRow(*row);
  return true;
}

int BrowseFraccionesMexicanasNew::rowOfSysId(data::SysId sysId) const {
  for (int row = 0; row < model_.size(); ++row) {
    if (model_.lineRow(row).sysId == sysId) return row;
  }
  return -1;
}

bool BrowseFraccionesMexicanasNew::takeRereadRow(data::SysId sysId, const std::optional<QStringList>& fresh) {
  const int row = rowOfSysId(sysId);
  // A row that is not in the list needs no full reread, hence true.
  if (row < 0) return true;
  if (!fresh) {
    model_.eraseRow(row);
    // Keeps current_ on the same line when an earlier row goes: current 3 becomes 2 after row 1 is
    // erased. If the current row itself goes, the next one takes its index, or the previous one
    // when it was last; erasing the only row gives -1. The details are not reloaded here.
    if (current_ > row || current_ >= model_.size()) --current_;
    return true;
  }
  const QString code = rtrim(fresh->value(static_cast<int>(MainColumn::Fraccion)));
  // Compared before replaceRow, so that a changed code leaves the list untouched.
  if (code != model_.lineRow(row).fraccion) return false;
  model_.replaceRow(row, *fresh);
  return true;
}

void BrowseFraccionesMexicanasNew::positionOn(const QString& code) {
  const int row = rowOf(code);
  if (row >= 0) setCurrentRow(row);
}

void BrowseFraccionesMexicanasNew::takeHandOverOfSecondStart() {
  if (selected_.isEmpty()) return;
  const int row = model_.locate(rtrim(selected_.take()));
  if (row >= 0) selected_.set(model_.lineRow(row).fraccion);
}

TariffBrowseState BrowseFraccionesMexicanasNew::state() const {
  const LineRow line = currentLine();
  return {line.sysId, line.fraccion, nicoShown_};
}

void BrowseFraccionesMexicanasNew::restore(const TariffBrowseState& state) {
  nicoShown_ = state.nicoShown;
  const int row = rowOfSysId(state.sysId);
  // SYSID and code must both match; a row whose code has changed since is passed over, and the
  // kept code decides the position instead.
  if (row >= 0 && model_.lineRow(row).fraccion == state.fraccion) {
    setCurrentRow(row);
    return;
  }
  positionOn(state.fraccion);
}

}  // namespace orvek::tariff
