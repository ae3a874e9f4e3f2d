#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "tariff/line_details.h"

namespace orvek::tariff {

// The refresh of a row of the Mexican tariff browse in two statements instead
// of one per piece, so that a row change costs two round trips to the server:
//  - values: one row of single values: the chapter's names, the heading's
//    description, the line and its NICO row, the first picture, the picture
//    count and every measure count (scalar sub-queries);
//  - lists: every row list of the refresh (subheadings, national notes, the
//    general information, the PROSEC lines and the sectors of the first one,
//    the treaty and TIPAT grounds, the ALADI agreements and the countries of
//    the first one, the regulations and the NOMs), one branch each of a
//    UNION ALL; every column is text, and each row carries its list and its
//    place in that list in two last columns, by which they are put in order.
// Each branch yields the rows and columns of its statement of tariff_sql.h,
// in the same order, so that the readings equal those of the statements run
// one by one. Pieces the row does not need (by level, code length and NICO)
// are left out of the text, so a row has at most the statements the present
// plan needs for it. The national-notes count is the size of its list (the
// same condition).
class RefreshStatements {
 public:
  RefreshStatements(const SqlForms& forms, const LineRow& row);

  // Empty when the row needs none.
  const std::optional<Statement>& values() const { return values_; }
  const std::optional<Statement>& lists() const { return lists_; }

  // The readings of the row from the rows of both statements (empty rows for
  // a statement that was not needed).
  LineReadings read(const TextRows& values, const TextRows& lists) const;

 private:
  enum class Value {
    Seccion,
    SeccionNombre,
    CapituloNombre,
    HeadingDescription,
    LineFraccionPunto,
    LineDescripcion,
    NicoFraccionPunto,
    NicoCode,
    NicoDescripcion,
    FirstPicture,
    PictureCount,
    MeasureCount,
  };
  enum class List {
    Subheadings,
    NationalNotes,
    Imports,
    Exports,
    Observations,
    ProsecLines,
    ProsecSectors,
    TreatyGrounds,
    TipatGrounds,
    AladiAgreements,
    AladiCountries,
    Regulations,
    Noms,
  };
  struct ValueColumn {
    Value value;
    Tab tab;  // for MeasureCount
  };
  struct Branch {
    List list;
    int columns;
  };

  std::optional<Statement> values_;
  std::optional<Statement> lists_;
  std::vector<ValueColumn> valueColumns_;
  std::vector<Branch> branches_;
};

}  // namespace orvek::tariff
