#pragma once

#include <functional>

#include <QObject>
#include <QSize>
#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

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

// The controls both SAT list windows are made of.
struct SatListControls {
  QTableView* list = nullptr;
  QLineEdit* search = nullptr;
  QPushButton* close = nullptr;
  // The heading and a stretch; a window adds its own filters after them.
  QHBoxLayout* top = nullptr;
};

// Makes the controls in `window`, in this order: the catalogue's heading
// (bold), the list (set up as setUpSatList does), the search entry (99
// characters) and the close button captioned `closeCaption`.
SatListControls makeSatListControls(QWidget* window, const SatCatalogueDef& def, SatRowsModel* model,
                                    const QString& closeCaption, std::function<void(int column)> sortBy);
// Ends the top row with "Buscar:" and the search entry and lays the window
// out: the top row, the list, the close button at the right; then resizes it.
void layOutSatWindow(QWidget* window, const SatListControls& controls, QSize size);

// Calls `activate` on double click and on Enter in the list.
void onSatRowActivated(QTableView* view, QObject* owner, std::function<void()> activate);

}  // namespace orvek::quotation
