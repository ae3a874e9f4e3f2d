#pragma once

#include <functional>

#include <QObject>

class QTableView;

namespace orvek::quotation {

class SatRowsModel;
struct SatCatalogueDef;
struct SatView;

// Shows a SAT catalogue's rows in `view`: SYSID hidden (and kept hidden),
// one row selected at a time, read-only; clicking a heading that sorts calls
// `sortBy` with its column (index into the definition's columns) and the
// heading shows the order. GUI thread.
void setUpSatList(QTableView* view, SatRowsModel* model, const SatCatalogueDef& def,
                  std::function<void(int column)> sortBy);
// Shows the order of the model's view on the headings.
void showSatOrder(QTableView* view, const SatRowsModel* model);

// Lists `shown` in the model and makes its first row current. A restriction
// the backend refuses is shown with `message` ("Error en Filtro ...") and the
// list shows the whole table instead; any other refusal with the driver's text.
void displaySatView(QTableView* view, SatRowsModel* model, const SatView& shown,
                    const std::function<void(const QString&)>& message);

// Calls `activate` on double click and on Enter in the list.
void onSatRowActivated(QTableView* view, QObject* owner, std::function<void()> activate);

}  // namespace orvek::quotation
