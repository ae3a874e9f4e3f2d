#pragma once

#include <vector>

#include <QString>

#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// The computers of the installation (sComputadoras). Reads through the context's sComputadoras table object;
// belongs to the context's thread.
namespace orvek::admin {

struct Computer {
  QString nombre;  // NOMBRECOMPUTADORA
  QString ip;
  int derechoAct = 0;
  QString carpeta;  // CARPETAKAVEL
};

// Every computer in name order.
Result<std::vector<Computer>> listComputers(data::DataContext& context);

// The update right of a computer: hasUpdateRight (admin/update_right.h).

}  // namespace orvek::admin
