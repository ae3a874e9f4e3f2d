#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "tariff/line_details.h"

namespace orvek::tariff {

// The refresh of a row of the Mexican tariff browse in one statement instead
// of one per piece, so that a row change costs one round trip to the server
// (and the server one plan, one run). The statement is a UNION ALL whose
// columns are all text; each row carries its list and its place in that list
// in two last columns, by which the rows are put in order here:
//  - one branch per row list of the refresh (subheadings, national notes, the
//    general information, the PROSEC lines and the sectors of the first one,
//    the treaty and TIPAT grounds, the ALADI agreements and the countries of
//    the first one, the regulations and the NOMs);
//  - last, the single values (scalar sub-queries) in rows of the lists'
//    width: the chapter's names, the heading's description, the line and its
//    NICO row, the first picture, the picture count and every measure count.
// Each list branch yields the rows and columns of its statement of
// tariff_sql.h, in the same order, so that the readings equal those of the
// statements run one by one. Pieces the row does not need (by level, code
// length and NICO) are left out of the text, so a row has at most the
// statements the present plan needs for it. The national-notes count is the
// size of its list (the same condition).
//
// With `onTop` (the list a browse shows on its measure tab on top) the rows of
// that list for the row come in one more branch, so that a row change with
// its visible list is still one round trip; whether they are shown is decided
// by the tab's count, as when the list is read on its own.
class RefreshStatements {
 public:
  RefreshStatements(const data::SqlForms& forms, const LineRow& row,
                    const ChildListDefinition* onTop = nullptr);

  // Empty when the row needs none.
  const std::optional<data::Statement>& statement() const { return statement_; }

  // The readings of the row from the rows of the statement (empty rows when
  // it was not needed).
  LineReadings read(const statements::TextRows& rows) const;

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
    Values,  // the single values, in parts
    OnTop,   // the list of the tab on top
  };
  struct ValueColumn {
    Value value;
    Tab tab;  // for MeasureCount
  };
  struct Branch {
    List list;
    int columns;
  };

  std::optional<data::Statement> statement_;
  std::vector<ValueColumn> valueColumns_;
  std::vector<Branch> branches_;
};

}  // namespace orvek::tariff
