#include "shell/frame_menu.h"

namespace orvek::shell {

namespace {

const QString kArchivo = QStringLiteral("Archivo");
const QString kTarifaMx = QStringLiteral("Tarifa Arancelaria Mexicana");
const QString kHerramientas = QStringLiteral("Herramientas");

MenuEntry item(QStringList path, const char* text, MenuAction action, const char* target = "",
               const char* shortcut = "") {
  return MenuEntry{std::move(path), QString::fromUtf8(text), action, QString::fromUtf8(target),
                   QString::fromUtf8(shortcut)};
}

}  // namespace

const std::vector<MenuEntry>& frameMenu() {
  using A = MenuAction;
  static const std::vector<MenuEntry> menu = {
      item({kArchivo}, "Configuración de la Impresora", A::PrinterSetup),
      item({kArchivo}, "Lista de Correos", A::Start, "BrowseEmails"),
      item({kArchivo, QStringLiteral("Programas Auxiliares")}, "Tx Register", A::ShellOpen, "TxRegister.exe"),
      item({kArchivo, QStringLiteral("Interfaces")}, "Generar Archivo", A::Start,
           "VentGenerarArchivoVastera"),
      item({kArchivo}, "Salir", A::CloseFrame),
      item({QStringLiteral("Configuración")}, "Configuración del Sistema Orvek", A::Start,
           "UpdateConfiguracion"),
      item({kTarifaMx}, "Consulta de Fracciones Arancelarias Mexicanas", A::Start,
           "BrowseFraccionesMexicanasNew"),
      item({kTarifaMx}, "Sinónimos de Fracciones F5", A::Call, "BrowseSinonimos", "F5"),
      item({kTarifaMx}, "Capítulos y Secciones", A::Start, "BrowseCapituloSeccion"),
      item({kTarifaMx}, "Consultar Reglas para Comercio Exterior y Anexos.", A::Start, "VentApendices2"),
      item({kTarifaMx}, "Consultar Reglas de Economía", A::Start, "VentReglasdeEconomia"),
      item({kTarifaMx}, "Consultar PROSEC", A::Start, "VentProsec"),
      item({kTarifaMx}, "Consultar IMMEX", A::Start, "VentIMMEX"),
      item({kTarifaMx}, "Consultar Legislación", A::Start, "VentLeyes"),
      item({kTarifaMx}, "Consultar dos  Legislaciones", A::Start, "VentCorLeyes"),
      item({kTarifaMx}, "Mostrar Documentos", A::Start, "VentMostrarDocumentosExtras"),
      item({kHerramientas}, "Actualizar Sistema", A::Start, "VentGActualizacionSistema"),
      item({kHerramientas}, "Imágenes de Fracciones (F10)", A::Start, "BrowseImagenes"),
      item({kHerramientas}, "Cotizador de Impuestos", A::Start, "VentCotizador"),
      item({kHerramientas}, "Hojas de Trabajo", A::Start, "BrowsesHojasTrabajo"),
      item({kHerramientas}, "Convertidor de Unidades (F12)", A::Start, "VentConversiones"),
      item({kHerramientas}, "Impresión de Tarifa Arancelaria", A::Start, "VentPrintTarifa"),
      item({kHerramientas}, "Subir Sinónimos desde archivo CSV.", A::Start, "VentSubirInfo"),
      item({QStringLiteral("Bitácora")}, "Bitácora de Publicaciones", A::Start, "VentBitacoraPublicaciones"),
      item({QStringLiteral("&NOTAS NACIONALES")}, "Consultar Notas Nacionales", A::Start, "VentIndice"),
      item({QStringLiteral("Tarifa Arancelaria USA")}, "Consulta de Fracciones Arancelarias USA", A::Start,
           "BrowseFraccionesUSA"),
      item({QStringLiteral("Tarifa Arancelaria USA")}, "Capítulos y Secciones", A::Start, "BrowseCapSecUSA"),
      item({QStringLiteral("Manuales")}, "Consultar Manuales", A::None),
      item({QStringLiteral("Documentos en Línea")}, "Consultar Documentos en Línea", A::None),
      item({QStringLiteral("Versiones")}, "Historial", A::Start, "BrowseActualizaciones"),
      item({QStringLiteral("Versiones")}, "Historico De Versiones", A::ShellOpen, kVersionHistoryPath),
      item({}, "Acerca de", A::Start, "VentAcercaDeKavel"),
  };
  return menu;
}

QStringList frameMenuTitles() {
  QStringList titles;
  for (const MenuEntry& e : frameMenu()) {
    const QString top = e.menuPath.isEmpty() ? e.text : e.menuPath.first();
    if (!titles.contains(top)) titles << top;
  }
  return titles;
}

const std::vector<FrameKey>& frameKeys() {
  static const std::vector<FrameKey> keys = {
      {QStringLiteral("F10"), QStringLiteral("BrowseImagenes")},
      {QStringLiteral("F12"), QStringLiteral("VentConversiones")},
  };
  return keys;
}

const std::vector<LauncherButton>& launcherButtons() {
  using A = MenuAction;
  static const std::vector<LauncherButton> buttons = {
      {1, QStringLiteral("CFDI 3.3"), A::Popup, {}},
      {2, QStringLiteral("Fracciones"), A::Call, QStringLiteral("BrowseFraccionesMexicanasNew")},
      {3, QString::fromUtf8("Capítulos y Secciones"), A::Start, QStringLiteral("BrowseCapituloSeccion")},
      {4, QStringLiteral("Reglas RCG y Anexos"), A::Start, QStringLiteral("VentApendices2")},
      {5, QString::fromUtf8("Reglas de Economía"), A::Start, QStringLiteral("VentReglasdeEconomia")},
      {6, QStringLiteral("Prosec"), A::Start, QStringLiteral("VentProsec")},
      {7, QString::fromUtf8("Legislación"), A::Start, QStringLiteral("VentLeyes")},
      {8, QStringLiteral("Actualizar Sistema"), A::Start, QStringLiteral("VentGActualizacionSistema")},
      {9, QString::fromUtf8("Bitácora de Publicaciones"), A::Start,
       QStringLiteral("VentBitacoraPublicaciones")},
      {10, QStringLiteral("Cotizador de Impuestos"), A::Call, QStringLiteral("VentCotizador")},
      {11, QString::fromUtf8("Imágenes Arancelarias"), A::Call, QStringLiteral("BrowseImagenes")},
      {12, QStringLiteral("Fracciones U.S.A."), A::Call, QStringLiteral("BrowseFraccionesUSA")},
      {13, QString::fromUtf8("Capítulos y Secciones"), A::Call, QStringLiteral("BrowseCapSecUSA")},
      {14, QStringLiteral("SALIR"), A::CloseFrame, {}},
      {20, QString::fromUtf8("Conexión Remota"), A::Call, QStringLiteral("VentEmailSupport")},
      {26, QStringLiteral("Contactanos"), A::Start, QStringLiteral("VentContactanos")},
  };
  return buttons;
}

const std::vector<PopupChoice>& launcherCataloguePopup() {
  static const std::vector<PopupChoice> choices = {
      {QStringLiteral("Productos / Servicios"), QStringLiteral("VentProductosServicios")},
      {QStringLiteral("Materiales Peligrosos"), QStringLiteral("VentMaterialesPeligrosos")},
      {QStringLiteral("Embalajes"), QStringLiteral("VentEmbalajes")},
  };
  return choices;
}

}  // namespace orvek::shell
