#pragma once

#include <QString>
#include <QStringView>

// Rules of the administration tables: the default configuration row, the
// vendor's contact text and which runs of the access log are still open.
namespace orvek::data::rules {

// The configuration row that start-up creates in an empty sConfiguracion.
inline constexpr int kConfigurationSysId = 1;
inline const char kUndefinedCompany[] = "***** NO DEFINIDA *****";
// CONNECTIONTYPE as start-up leaves it: "Local" when blank, else unchanged.
QString connectionTypeOrLocal(const QString& connectionType);

// A network folder as the configuration and computer forms accept it: a path
// beginning with two backslashes (\\server\share).
bool isNetworkPath(QStringView path);

// DERECHOACT of a computer saved in sComputadoras: 1 for the first computer
// entered (the table still empty), 0 for the later ones.
int updateRightForNewComputer(bool tableIsEmpty);

// Fields 36 to 46 of the configuration row.
struct VendorContact {
  QString claveEmpresa, nombreEmpresa, direccion, coloniaEmpresa, ciudadEmpresa, estadoEmpresa, paisEmpresa,
      telefono1, telefono2, horario, correoAtencion;
};
// The contact window's text, lines separated by CR LF.
QString contactText(const VendorContact& c);

// One row of gAccesos as the update window reads it (day numbers and clock values).
struct AccessRun {
  int consecutivo = 0;
  int fechaInicial = 0;
  int horaInicial = 0;
  QString estado;  // char(20): compared without trailing blanks
};
inline const char kRunOpen[] = "ABIERTO";
inline const char kRunClosed[] = "CERRADO";
// Another run still open: not this session's own row, not "CERRADO", and
// started no later than the present day and time.
bool isOtherOpenRun(const AccessRun& run, int ownConsecutivo, int todayDayNumber, int nowClock);

}  // namespace orvek::data::rules
