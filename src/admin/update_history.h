#pragma once

#include <vector>

#include <QString>

#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// The update history: the rows of sActualizacionesKavel, one per data update that reached the
// installation, and the change note of each.
namespace orvek::admin {

struct UpdateHistoryRow {
  int consecutivo = 0;
  int fecha = 0;  // day number
  QString actualizacion;
  QString modulo;
  QString cambios;
  QString ruta;
  bool operator==(const UpdateHistoryRow&) const = default;
};

// Every row, newest first: FECHA descending, then MODULO descending (the order of the key
// SAC:AKFECHAMODULO, the same on every backend). Belongs to the context's thread.
Result<std::vector<UpdateHistoryRow>> readUpdateHistory(data::DataContext& context);

// The change note's file name within "Documentos\Actualizacion\": the sequence in decimal without
// leading zeros or blanks, then ".rtf" (7 -> "7.rtf").
QString updateNoteFileName(int consecutivo);

// The area folder of the change notes below "Documentos".
inline constexpr const char* kUpdateNotesArea = "Actualizacion";

}  // namespace orvek::admin
