#pragma once

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

// What the page headers of the program's reports say about who publishes
// them, from one source for every report.
namespace orvek::report {

struct SupplierIdentity {
  QString brand;               // the maker's brand
  QString product;             // the product's name
  QStringList addressLines;    // the postal address, up to three lines
  QStringList telephoneLines;  // the telephone numbers, up to three lines
  QImage logo;                 // drawn behind every page

  // The address lines, then the telephone lines.
  QStringList contactLines() const { return addressLines + telephoneLines; }
};

// The installation's identity. Made once, on first use (the logo too), and
// shared by every report and page after that. Needs the application object
// (the logo's lettering).
const SupplierIdentity& supplierIdentity();

// A date as the report headers write it: "Jueves, 17 de Diciembre de 2026";
// empty for an invalid date.
QString longDate(const QDate& date);

}  // namespace orvek::report
