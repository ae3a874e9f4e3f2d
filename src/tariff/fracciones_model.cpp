/*
 * Backs the browse's table view with rows of plain text. A full load resets the view, while a
 * change or removal of one row signals that row alone. Cell texts, colours, tooltips and the
 * LineRow handed to a refresh are taken through text(), whose range checks turn a stale row number
 * into empty text.
 */
#include "tariff/fracciones_model.h"

#include <QBrush>

#include "tariff/tariff_texts.h"

namespace orvek::tariff {

FraccionesModel::FraccionesModel(QObject* parent) : QAbstractTableModel(parent) {}

void FraccionesModel::setRows(statements::TextRows rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void FraccionesModel::replaceRow(int row, QStringList values) {
  if (row < 0 || row >= size()) return;
  rows_[row] = std::move(values);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void FraccionesModel::eraseRow(int row) {
  if (row < 0 || row >= size()) return;
  // Qt needs the removal announced before the data changes and closed after it, or the view's
  // indexes no longer match the rows.
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

QString FraccionesModel::text(int row, MainColumn column) const {
  if (row < 0 || row >= size()) return {};
  // value() gives empty text for a row with fewer fields than the column asks for; a missing level
  // then reads as 0 and gets no colour.
  return rows_[row].value(static_cast<int>(column));
}

LineRow FraccionesModel::lineRow(int row) const {
  // The variant keeps its default, Current, because the rows do not say which browse shows them.
  LineRow r;
  if (row < 0 || row >= size()) return r;
  r.sysId = text(row, MainColumn::SysId).toInt();
  r.fraccion = rtrim(text(row, MainColumn::Fraccion));
  r.fraccionPunto = text(row, MainColumn::FraccionPunto);
  r.nico = rtrim(text(row, MainColumn::Nico));
  r.descripcion = text(row, MainColumn::Descripcion);
  r.nivel = text(row, MainColumn::Nivel).toInt();
  return r;
}

int FraccionesModel::locate(const QString& code) const {
  if (rows_.empty()) return -1;
  for (int i = 0; i < size(); ++i) {
    // Relies on ascending codes: among 0101, 0102 and 0201, a search for 0150 stops at 0201, row
    // 2. Stored trailing blanks do no harm, as a longer text sorts after its own beginning.
    if (QString::compare(text(i, MainColumn::Fraccion), code, Qt::CaseSensitive) >= 0) return i;
  }
  return size() - 1;
}

std::optional<QColor> FraccionesModel::levelColour(int nivel) {
  switch (nivel) {
    case 1:
      return QColor(0, 0, 160);
    case 2:
      return QColor(128, 0, 128);
    case 3:
      return QColor(0, 0, 255);
    default:
      return std::nullopt;
  }
}

int FraccionesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

int FraccionesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(mainListColumns().size());
}

QVariant FraccionesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<MainColumn>(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return text(index.row(), column);
    case Qt::ToolTipRole:
      if (column == MainColumn::Descripcion) return descriptionTooltip(text(index.row(), column));
      return {};
    case Qt::ForegroundRole: {
      if (column == MainColumn::Nico) return {};
      const auto colour = levelColour(text(index.row(), MainColumn::Nivel).toInt());
      return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    default:
      return {};
  }
}

QVariant FraccionesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The range check also guards the heading lookup below, which indexes the column list directly.
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return mainListColumns()[section].heading;
  if (role == Qt::ToolTipRole && static_cast<MainColumn>(section) == MainColumn::Nico)
    return QStringLiteral("Subdivisión de Fracción Arancelaria");
  return {};
}

}  // namespace orvek::tariff
