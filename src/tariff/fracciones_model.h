#pragma once

#include <optional>

#include <QAbstractTableModel>
#include <QColor>

#include "kits/statements/statement_runner.h"
#include "tariff/line_details.h"
#include "tariff/tariff_sql.h"

namespace orvek::tariff {

// The main list of the tariff browse: every sFracciones row in key order,
// one column per MainColumn. Rows are coloured by level (1 dark blue, 2
// purple, 3 blue; the "Sub" column keeps the default colour) and the
// description's tooltip is wrapped. Belongs to the GUI thread.
class FraccionesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit FraccionesModel(QObject* parent = nullptr);

  void setRows(statements::TextRows rows);
  // Replaces one row in place (its place in key order unchanged).
  void replaceRow(int row, QStringList values);
  void eraseRow(int row);
  int size() const { return static_cast<int>(rows_.size()); }
  QString text(int row, MainColumn column) const;
  LineRow lineRow(int row) const;
  // The first row whose code is at or after `code` (case-sensitive); the last
  // row when every code is before it; -1 when the list is empty.
  int locate(const QString& code) const;

  // Normal text colour of a level, if it has one of its own.
  static std::optional<QColor> levelColour(int nivel);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  statements::TextRows rows_;
};

}  // namespace orvek::tariff
