#include "shell/ui/window_catalogue.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "admin/mail_settings.h"
#include "admin/ui/browse_actualizaciones.h"
#include "admin/ui/browse_emails.h"
#include "admin/ui/configuration_context.h"
#include "admin/ui/mail_window_context.h"
#include "admin/ui/update_configuracion.h"
#include "admin/ui/vent_acerca_de_kavel.h"
#include "admin/ui/vent_contactanos.h"
#include "admin/ui/vent_email.h"
#include "admin/ui/vent_email_support.h"
#include "admin/ui/vent_g_actualizacion_sistema.h"
#include "data/data_context.h"
#include "data/table.h"
#include "measures/law_documents.h"
#include "measures/ui/browse_capitulo_seccion.h"
#include "measures/ui/fixed_document_viewer.h"
#include "measures/ui/measure_form_context.h"
#include "measures/ui/update_cuotas.h"
#include "measures/ui/update_cupos.h"
#include "measures/ui/update_emp_comercial.h"
#include "measures/ui/update_fracciones.h"
#include "measures/ui/update_precios_estimados.h"
#include "measures/ui/update_rcg.h"
#include "measures/ui/update_reglas_origen.h"
#include "measures/ui/update_regulaciones.h"
#include "measures/ui/update_reit.h"
#include "measures/ui/update_requisito_previo.h"
#include "measures/ui/vent_apendices2.h"
#include "measures/ui/vent_bitacora_publicaciones.h"
#include "measures/ui/vent_leyes.h"
#include "measures/ui/vent_mostrar_aladi.h"
#include "measures/ui/vent_mostrar_cap_sec_nota_exp.h"
#include "measures/ui/vent_mostrar_documentos_extras.h"
#include "measures/ui/vent_mostrar_fundamento.h"
#include "measures/ui/vent_prosec.h"
#include "measures/ui/viewer_context.h"
#include "output/ui/browses_hojas_trabajo.h"
#include "output/ui/rep_fraccion_runner.h"
#include "output/ui/vent_generar_archivo_vastera.h"
#include "output/ui/vent_print_tarifa.h"
#include "platform/computer_identity.h"
#include "platform/program_paths.h"
#include "platform/ui/called_window.h"
#include "platform/ui/field_history.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/shell_open.h"
#include "quotation/sat_catalogues.h"
#include "quotation/ui/catalogue_browse.h"
#include "quotation/ui/sat_catalogue_window.h"
#include "quotation/ui/update_empresas.h"
#include "quotation/ui/vent_conversiones.h"
#include "quotation/ui/vent_cotizador.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_placement.h"
#include "shell/ui/window_registry.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/ui/browse_cap_sec_usa.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/browse_fracciones_mexicanas_window.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/ui/browse_imagenes.h"
#include "tariff/ui/browse_sinonimos.h"
#include "tariff/ui/select_fracciones_mex.h"
#include "tariff/ui/select_imagenes.h"
#include "tariff/ui/tariff_window_context.h"
#include "tariff/ui/vent_subir_info.h"

namespace orvek::shell {

namespace {

// The tariff browses' line report: RepFraccion through the report runner.
class RepFraccionReporter : public tariff::LineReporter {
 public:
  report::ReportOutcome showLineReport(data::DataContext& data, data::SysId sysId, const QString& picture,
                                       const report::ReportRequest& request, QWidget* parent) const override {
    return output::runRepFraccion(data, sysId, request, nullptr, parent, picture);
  }
};

MailSetup& mailSetup() {
  static MailSetup setup;
  return setup;
}

// What the mail window and the address book are opened with, on the request's
// data context.
admin::MailWindowContext mailContext(const WindowRequest& request, WindowPositions* positions) {
  admin::MailWindowContext c;
  c.data = request.context;
  c.draft = mailSetup().draft;
  const QString folder =
      mailSetup().workingFolder.isEmpty() ? platform::programFolder() : mailSetup().workingFolder;
  c.iniPath = QDir(folder).filePath(QString::fromLatin1(admin::kIniFileName));
  c.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
    showUserMessage(parent, title, text, QMessageBox::NoIcon);
  };
  c.ask = [](QWidget* parent, const QString& title, const QString& text) {
    return askUser(parent, title, text);
  };
  c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
    keepWindowPlacement(window, procedure, positions);
  };
  return c;
}

// What the configuration form is opened with, on the request's data context.
// Ctrl+H of its fields and of the computer form lasts for the program's run.
admin::ConfigurationContext configurationContext(const WindowRequest& request, WindowPositions* positions) {
  static const auto history = std::make_shared<platform::FieldHistoryRecord>();
  static const auto computerHistory = std::make_shared<platform::FieldHistoryRecord>();
  admin::ConfigurationContext c;
  c.data = request.context;
  c.workingFolder =
      mailSetup().workingFolder.isEmpty() ? platform::programFolder() : mailSetup().workingFolder;
  c.webHost = qEnvironmentVariable("ORVEK_WEB_HOST", QStringLiteral("https://www.orvek.com.mx"));
  c.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
    showUserMessage(parent, title, text, QMessageBox::NoIcon);
  };
  c.ask = [](QWidget* parent, const QString& title, const QString& text) {
    return askUser(parent, title, text);
  };
  c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
    keepWindowPlacement(window, procedure, positions);
  };
  c.history = history;
  c.computerHistory = computerHistory;
  return c;
}

// The mail call handed to the windows that mail a written report: VentEmail,
// modal over the caller, on the caller's data context.
report::MailCall mailCall(const WindowRequest& request, WindowPositions* positions) {
  return [request, positions](QWidget* parent, const report::MailRequest& mail) {
    admin::VentEmail::run(mailContext(request, positions), mail, parent);
  };
}

// A picker of the quotation catalogues (SelectEmpresa, BrowseGPaises) called
// by a tariff form on the form's data context.
std::function<int(data::DataContext&, QWidget*)> cataloguePicker(quotation::Catalogue which,
                                                                 WindowPositions* positions) {
  return [which, positions](data::DataContext& data, QWidget* parent) {
    quotation::QuotationWindowContext c;
    // The caller owns its context; the picker only borrows it.
    c.data = std::shared_ptr<data::DataContext>(&data, [](data::DataContext*) {});
    c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
      keepWindowPlacement(window, procedure, positions);
    };
    return quotation::CatalogueBrowse::run(c, which, forms::RequestSelect, parent);
  };
}

// "Ver " of the image browse: the older tariff browse, called on the image
// browse's context, opens beside `from` in the frame's window area (on its own
// when `from` is not in one).
void openOlderTariffBrowse(const std::shared_ptr<data::DataContext>& context, QWidget* from) {
  const QString procedure = QStringLiteral("BrowseFraccionesMexicanas");
  WindowRegistry& registry = WindowRegistry::instance();
  if (!registry.has(procedure)) return;
  QWidget* window = registry.create(WindowRequest{procedure, false, context});
  if (!window || window->parentWidget()) return;  // none, or it placed itself
  window->setAttribute(Qt::WA_DeleteOnClose);
  QMdiArea* area = nullptr;
  for (QWidget* w = from; w && !area; w = w->parentWidget()) area = qobject_cast<QMdiArea*>(w);
  if (!area) {
    window->show();
    return;
  }
  const QSize own = MainFrame::ownSize(window);
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(window, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
  sub->show();
  MainFrame::placeNewWindow(area, sub, own);
}

// Calls the registered window of `procedure` on the caller's data context,
// modally over `parent`; returns when it closed.
void callRegisteredWindow(const QString& procedure, data::DataContext& data, QWidget* parent,
                          WindowPositions* positions) {
  // The call is modal: the caller's context outlives the window, which only borrows it.
  const std::shared_ptr<data::DataContext> borrowed(&data, [](data::DataContext*) {});
  QWidget* window = WindowRegistry::instance().create(WindowRequest{procedure, false, borrowed});
  if (!window || window->parentWidget()) return;  // none, or a single window brought forward
  platform::runCalledWindow(window, parent, [procedure, positions](QWidget* dialog) {
    if (!MainFrame::keepsOwnPlacement(procedure)) keepWindowPlacement(dialog, procedure, positions);
  });
}

// Starts the registered window of `procedure` on a data context of its own:
// in the frame when `from` is inside it, as the frame's menu does; otherwise
// as a window of its own over a connection opened like the caller's.
void startRegisteredWindow(const QString& procedure, data::DataContext& data, QWidget* from) {
  for (QWidget* w = from; w; w = w->parentWidget()) {
    if (auto* frame = qobject_cast<MainFrame*>(w)) {
      frame->openWindow(procedure, true);
      return;
    }
  }
  static int serial = 0;
  auto own = data.forThread(QStringLiteral("%1-%2").arg(procedure).arg(++serial));
  if (!own) {
    showUserMessage(from, QString(), own.error().text(), QMessageBox::Warning);
    return;
  }
  QWidget* window = WindowRegistry::instance().create(
      WindowRequest{procedure, true, std::shared_ptr<data::DataContext>(std::move(own.value()))});
  if (!window || window->parentWidget()) return;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

tariff::TariffWindowContext plainTariffContext(const WindowRequest& request,
                                               tariff::FraccionSeleccionada& selected,
                                               WindowPositions* positions) {
  tariff::TariffWindowContext c;
  if (request.context) {
    c.db = request.context->database();
    c.schema = request.context->schema();
    c.trace = request.context->sharedTrace();
  }
  c.selected = &selected;
  c.showNotice = [](QWidget* parent, const QString& title, const QString& text) {
    showUserMessage(parent, title, text, title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Information);
  };
  c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
    keepWindowPlacement(window, procedure, positions);
  };
  c.mail = mailCall(request, positions);
  c.pickCompany = cataloguePicker(quotation::Catalogue::Empresas, positions);
  c.pickCountry = cataloguePicker(quotation::Catalogue::Paises, positions);
  c.openOlderBrowse = [context = request.context](QWidget* from) { openOlderTariffBrowse(context, from); };
  c.hasWindow = [](const QString& procedure) { return WindowRegistry::instance().has(procedure); };
  c.callWindow = [positions](const QString& procedure, data::DataContext& data, QWidget* parent) {
    callRegisteredWindow(procedure, data, parent, positions);
  };
  c.startWindow = &startRegisteredWindow;
  c.lineReporter = std::make_shared<RepFraccionReporter>();
  return c;
}

// What a document viewer, PROSEC or the publications log is opened with: the
// window's data context and, for VentProsec, the tariff-line picker.
measures::ViewerContext viewerContext(const WindowRequest& request, tariff::FraccionSeleccionada& selected,
                                      WindowPositions* positions) {
  measures::ViewerContext c;
  c.data = request.context;
  c.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
    showUserMessage(parent, title, text, QMessageBox::NoIcon);
  };
  c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
    keepWindowPlacement(window, procedure, positions);
  };
  c.pickLine = [picker = plainTariffContext(request, selected, positions)](QWidget* parent,
                                                                           const QString& typed) {
    return tariff::SelectFraccionesMex::chooseLine(picker, typed, parent);
  };
  return c;
}

tariff::TariffWindowContext tariffContext(const WindowRequest& request,
                                          tariff::FraccionSeleccionada& selected,
                                          WindowPositions* positions) {
  tariff::TariffWindowContext c = plainTariffContext(request, selected, positions);
  c.dispatch = measureFormDispatch(selected, c.keepPlacement);
  // The chapter, section and note viewer runs on the browse's data context.
  c.dispatch.documentViewer = [viewer = viewerContext(request, selected, positions), &selected](
                                  QWidget* parent, const QString& word, const QString& fraccionPunto) {
    measures::VentMostrarCapSecNotaExp::run(viewer, word, selected.value(), fraccionPunto, parent);
  };
  return c;
}

// The window keeps the data context (and so its connection) alive.
QWidget* keepContext(QWidget* window, const WindowRequest& request) {
  QObject::connect(window, &QObject::destroyed, [context = request.context] { Q_UNUSED(context); });
  return window;
}

// How a registered window is opened beyond being made on the request's context.
struct WindowOpening {
  // The window keeps the data context it is made on.
  bool keepsContext = false;
  // The window opens without a data context too (else such a request opens nothing).
  bool withoutContext = false;
  // Asked first, before the context is looked at: the open window of a window
  // that exists once, brought forward; null when there is none to bring.
  WindowRegistry::Factory bringForward = {};
};

// Registers the window of `procedure`, made by `make` on the request's data
// context as `opening` says; a request without a context opens nothing unless
// the opening allows it. `make` may answer null (nothing opens).
void addWindow(WindowRegistry& registry, const QString& procedure, WindowRegistry::Factory make,
               WindowOpening opening = {}) {
  registry.add(
      procedure,
      [make = std::move(make), opening = std::move(opening)](const WindowRequest& request) -> QWidget* {
        if (opening.bringForward) {
          if (QWidget* open = opening.bringForward(request)) return open;
        }
        if (!request.context && !opening.withoutContext) return nullptr;
        QWidget* window = make(request);
        return window && opening.keepsContext ? keepContext(window, request) : window;
      });
}

// The same for a window that keeps the data context it is made on.
void addKeptWindow(WindowRegistry& registry, const QString& procedure, WindowRegistry::Factory make) {
  addWindow(registry, procedure, std::move(make), {.keepsContext = true});
}

// Registers a started viewer that needs only its viewer context.
template <typename Window>
void addViewer(WindowRegistry& registry, const QString& procedure, tariff::FraccionSeleccionada& selected,
               WindowPositions* positions) {
  addWindow(registry, procedure, [&selected, positions](const WindowRequest& request) -> QWidget* {
    return new Window(viewerContext(request, selected, positions));
  });
}

void registerDocumentViewers(WindowRegistry& registry, tariff::FraccionSeleccionada& selected,
                             WindowPositions* positions) {
  addViewer<measures::BrowseCapituloSeccion>(registry, QStringLiteral("BrowseCapituloSeccion"), selected,
                                             positions);
  addViewer<measures::VentLeyes>(registry, QStringLiteral("VentLeyes"), selected, positions);
  addViewer<measures::VentCorLeyes>(registry, QStringLiteral("VentCorLeyes"), selected, positions);
  addViewer<measures::VentApendices2>(registry, QStringLiteral("VentApendices2"), selected, positions);
  addViewer<measures::VentMostrarDocumentosExtras>(registry, QStringLiteral("VentMostrarDocumentosExtras"),
                                                   selected, positions);
  addViewer<measures::VentProsec>(registry, QStringLiteral("VentProsec"), selected, positions);
  addWindow(registry, QStringLiteral("VentBitacoraPublicaciones"),
            [&selected, positions](const WindowRequest& request) -> QWidget* {
              return new measures::VentBitacoraPublicaciones(viewerContext(request, selected, positions));
            });
  for (const char* procedure : {"VentIndice", "VentReglasdeEconomia", "VentIMMEX"}) {
    const auto document = measures::fixedDocument(QString::fromLatin1(procedure));
    addWindow(registry, QString::fromLatin1(procedure),
              [&selected, positions, document = *document](const WindowRequest& request) -> QWidget* {
                return new measures::FixedDocumentViewer(viewerContext(request, selected, positions),
                                                         document);
              });
  }
}

quotation::QuotationWindowContext quotationContext(const WindowRequest& request, WindowPositions* positions) {
  quotation::QuotationWindowContext c;
  c.data = request.context;
  c.pickTariffLine = [data = request.context, positions](QWidget* parent) {
    tariff::TariffWindowContext picker;
    picker.db = data->database();
    picker.schema = data->schema();
    picker.keepPlacement = [positions](QWidget* window, const QString& procedure) {
      keepWindowPlacement(window, procedure, positions);
    };
    return tariff::SelectFraccionesMex::run(picker, forms::RequestSelect, *data, parent);
  };
  c.pickImage = [data = request.context, positions](QWidget* parent) {
    tariff::TariffWindowContext picker;
    picker.db = data->database();
    picker.schema = data->schema();
    picker.keepPlacement = [positions](QWidget* window, const QString& procedure) {
      keepWindowPlacement(window, procedure, positions);
    };
    return tariff::SelectImagenes::run(picker, *data, forms::RequestSelect, parent);
  };
  c.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
    showUserMessage(parent, title, text, title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Information);
  };
  c.askQuestion = [](QWidget* parent, const QString& title, const QString& text) {
    return askUser(parent, title, text);
  };
  c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
    keepWindowPlacement(window, procedure, positions);
  };
  c.mail = mailCall(request, positions);
  // The company form of the quotation window's "EMPRESAS", on the same context.
  c.companyForm = [c](QWidget* parent, int formRequest) {
    return quotation::UpdateEmpresas::run(c, formRequest, parent);
  };
  return c;
}

// The quotation window: started from the menu on a context of its own, called
// by the launcher on the frame's. It keeps its context alive while it is open.
void registerQuotationWindow(WindowRegistry& registry, WindowPositions* positions) {
  addKeptWindow(registry, QString::fromLatin1(quotation::VentCotizador::kProcedure),
                [positions](const WindowRequest& request) {
                  return new quotation::VentCotizador(quotationContext(request, positions));
                });
}

// The address book, started from the menu on a context of its own.
void registerMailWindows(WindowRegistry& registry, WindowPositions* positions) {
  addKeptWindow(registry, QString::fromLatin1(admin::BrowseEmails::kProcedure),
                [positions](const WindowRequest& request) {
                  return new admin::BrowseEmails(mailContext(request, positions));
                });
}

// The update history ("Versiones" > "Historial") and the update window, each
// started on a context of its own that it keeps.
void registerUpdateWindows(WindowRegistry& registry) {
  addWindow(registry, QString::fromLatin1(admin::BrowseActualizaciones::kProcedure),
            [](const WindowRequest& request) -> QWidget* {
              return new admin::BrowseActualizaciones(
                  request.context, {}, [](QWidget* parent, const QString& title, const QString& text) {
                    showUserMessage(parent, title, text, QMessageBox::NoIcon);
                  });
            });
  // The update window, started from the menu and launcher button 8 on a
  // context of its own; one at a time (a second start brings it forward).
  static QPointer<admin::VentGActualizacionSistema> open;
  addWindow(registry, QString::fromLatin1(admin::VentGActualizacionSistema::kProcedure),
            [](const WindowRequest& request) -> QWidget* {
              const UpdateWindowSetup& setup = updateWindowSetup();
              if (!setup.queues) return nullptr;
              admin::UpdateWindowContext c;
              c.data = request.context;
              c.programFolder =
                  setup.workingFolder.isEmpty() ? platform::programFolder() : setup.workingFolder;
              c.queues = setup.queues;
              c.accessNumber = setup.accessNumber;
              c.hostName = platform::GetLocalHostName().left(19);
              c.updated = setup.updated;
              c.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
                showUserMessage(parent, title, text, QMessageBox::Information);
              };
              open = new admin::VentGActualizacionSistema(c);
              return open;
            },
            {.keepsContext = true, .bringForward = [](const WindowRequest&) -> QWidget* {
               if (!open) return nullptr;
               if (QWidget* sub = open->parentWidget()) {
                 sub->show();
                 sub->raise();
               }
               open->activateWindow();
               return open;
             }});
}

// The configuration form, started from the menu on a context of its own.
void registerConfiguration(WindowRegistry& registry, WindowPositions* positions) {
  addKeptWindow(registry, QString::fromLatin1(admin::UpdateConfiguracion::kProcedure),
                [positions](const WindowRequest& request) {
                  return new admin::UpdateConfiguracion(configurationContext(request, positions));
                });
}

// The windows that reach the vendor: the about box (menu), the contact window
// (launcher) and the support request the launcher calls after the
// remote-access program.
void registerSupportWindows(WindowRegistry& registry, WindowPositions* positions) {
  // The about box and the support request open without a data context too.
  const WindowOpening anyContext{.keepsContext = true, .withoutContext = true};
  addWindow(
      registry, QString::fromLatin1(admin::VentAcercaDeKavel::kProcedure),
      [positions](const WindowRequest& request) {
        return new admin::VentAcercaDeKavel(mailContext(request, positions));
      },
      anyContext);
  addKeptWindow(registry, QString::fromLatin1(admin::VentContactanos::kProcedure),
                [positions](const WindowRequest& request) {
                  return new admin::VentContactanos(mailContext(request, positions));
                });
  addWindow(
      registry, QString::fromLatin1(admin::VentEmailSupport::kProcedure),
      [positions](const WindowRequest& request) {
        return new admin::VentEmailSupport(mailContext(request, positions));
      },
      anyContext);
}

// The unit converter: started from the menu on a context of its own, called
// by the frame's F12 on the frame's.
void registerUnitConverter(WindowRegistry& registry, WindowPositions* positions) {
  addWindow(registry, QStringLiteral("VentConversiones"),
            [positions](const WindowRequest& request) -> QWidget* {
              return new quotation::VentConversiones(quotationContext(request, positions));
            });
}

// The SAT catalogues, called from the launcher's "CFDI 3.3" popup on the
// caller's context. The product catalogue calls VentProductosItems on its own
// context, placed under that procedure name.
void registerSatCatalogues(WindowRegistry& registry, WindowPositions* positions) {
  for (const auto which :
       {quotation::SatCatalogue::ProductosServicios, quotation::SatCatalogue::MaterialesPeligrosos,
        quotation::SatCatalogue::Embalajes}) {
    addWindow(registry, quotation::satCatalogue(which).procedure,
              [which, positions](const WindowRequest& request) -> QWidget* {
                return new quotation::SatCatalogueWindow(which, quotationContext(request, positions));
              });
  }
}

// The image browse: started from the menu on a context of its own, called by
// the frame's F10 and the launcher's image button.
void registerImageBrowse(WindowRegistry& registry, tariff::FraccionSeleccionada& selected,
                         WindowPositions* positions) {
  addKeptWindow(registry, QString::fromLatin1(tariff::BrowseImagenes::kProcedure),
                [&selected, positions](const WindowRequest& request) {
                  return new tariff::BrowseImagenes(tariffContext(request, selected, positions));
                });
}

// The synonym maintenance (menu "Sinónimos de Fracciones F5" and the frame's
// F5, on the frame's connection) and the synonym CSV import (started on a
// connection of its own).
void registerSynonymWindows(WindowRegistry& registry, tariff::FraccionSeleccionada& selected,
                            WindowPositions* positions) {
  addKeptWindow(registry, QStringLiteral("BrowseSinonimos"),
                [&selected, positions](const WindowRequest& request) {
                  return new tariff::BrowseSinonimos(tariffContext(request, selected, positions));
                });
  addKeptWindow(registry, QStringLiteral("VentSubirInfo"),
                [&selected, positions](const WindowRequest& request) {
                  return new tariff::VentSubirInfo(tariffContext(request, selected, positions));
                });
}

// The quotation catalogues. The follow-up catalogue is started (the quotation
// window opens it on a context of its own); the fee and note browses, the
// company picker and the country picker are called on their caller's context.
void registerQuotationCatalogues(WindowRegistry& registry, WindowPositions* positions) {
  addWindow(registry, QStringLiteral("BrowseSeguimientoCot"),
            [positions](const WindowRequest& request) -> QWidget* {
              return new quotation::CatalogueBrowse(quotationContext(request, positions),
                                                    quotation::Catalogue::SeguimientoCot);
            });
  for (const auto which : {quotation::Catalogue::Honorarios, quotation::Catalogue::Notas,
                           quotation::Catalogue::Empresas, quotation::Catalogue::Paises}) {
    addWindow(registry, quotation::catalogue(which).browseProcedure,
              [which, positions](const WindowRequest& request) -> QWidget* {
                return new quotation::CatalogueBrowse(quotationContext(request, positions), which);
              });
  }
}

// The US tariff browse and its chapters: started from the menu on a context of
// their own, called by the launcher on the frame's; the browse opens on the
// first line.
void registerUsTariffWindows(WindowRegistry& registry, tariff::FraccionSeleccionada& selected,
                             WindowPositions* positions) {
  addKeptWindow(registry, QStringLiteral("BrowseFraccionesUSA"),
                [&selected, positions](const WindowRequest& request) {
                  return new tariff::BrowseFraccionesUSA(tariffContext(request, selected, positions));
                });
  addKeptWindow(registry, QStringLiteral("BrowseCapSecUSA"),
                [&selected, positions](const WindowRequest& request) {
                  return new tariff::BrowseCapSecUSA(tariffContext(request, selected, positions));
                });
}

// The printed tariff, started from the menu on a context of its own; its line
// fields look lines up in the tariff-line picker.
void registerPrintedTariff(WindowRegistry& registry, tariff::FraccionSeleccionada& selected,
                           WindowPositions* positions) {
  addWindow(
      registry, QStringLiteral("VentPrintTarifa"),
      [&selected, positions](const WindowRequest& request) -> QWidget* {
        output::PrintTarifaContext c;
        c.data = request.context;
        const tariff::TariffWindowContext lines = tariffContext(request, selected, positions);
        c.selectLine = [lines](QWidget* parent, const QString& start) -> std::optional<QString> {
          tariff::SelectFraccionesMex picker(lines, forms::RequestSelect, parent);
          // The picker starts on the field's line, as its locator finds a typed one.
          picker.entry()->setText(start);
          picker.entry()->setModified(true);
          if (!start.isEmpty()) QMetaObject::invokeMethod(picker.entry(), &QLineEdit::editingFinished);
          picker.exec();
          tariff::FraccionRecord record;
          if (picker.response() != forms::ResponseCompleted || !picker.highlighted(record))
            return std::nullopt;
          return record.fraccion;
        };
        c.showMessage = [](QWidget* parent, const QString& title, const QString& text, bool information) {
          showUserMessage(parent, title, text, information ? QMessageBox::Information : QMessageBox::Warning);
        };
        c.askQuestion = [](QWidget* parent, const QString& title, const QString& text) {
          return askUser(parent, title, text);
        };
        return new output::VentPrintTarifa(std::move(c));
      });
}

// The window "Interfaces": started from the menu on a context of its own; the
// two pickers are opened on that context's connection.
void registerInterfaceWindow(WindowRegistry& registry, tariff::FraccionSeleccionada& selected,
                             WindowPositions* positions) {
  addKeptWindow(registry, QString::fromLatin1(output::VentGenerarArchivoVastera::kProcedure),
                [&selected, positions](const WindowRequest& request) -> QWidget* {
                  const tariff::TariffWindowContext picker = plainTariffContext(request, selected, positions);
                  output::InterfaceWindowContext c;
                  c.data = request.context;
                  // The picker opens on the first line at or after the bound.
                  c.pickMexLine = [picker](QWidget* parent, const QString& bound) {
                    return tariff::SelectFraccionesMex::chooseLine(picker, bound, parent);
                  };
                  c.pickUsLine = [picker](QWidget* parent, const QString& bound) -> std::optional<QString> {
                    const auto line = tariff::BrowseFraccionesUSA::select(picker, bound, parent);
                    if (!line) return std::nullopt;
                    return line->fraccionSinPunto;
                  };
                  c.saveFileName = [](QWidget* parent, const QString& title, const QString& filter,
                                      const QString& proposed, const QString& folder) {
                    // "*.txt|*.txt" as a Qt filter; no suffix is added and the
                    // current folder is left as it is.
                    const QString pattern = filter.section(QLatin1Char('|'), 0, 0);
                    return platform::askFile(parent, {title, QStringLiteral("%1 (%1)").arg(pattern),
                                                      proposed.isEmpty() ? folder : proposed,
                                                      platform::FileDialogMode::Save, false});
                  };
                  c.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
                    showUserMessage(parent, title, text,
                                    title.isEmpty() ? QMessageBox::Warning : QMessageBox::Information);
                  };
                  c.openFile = [](QWidget* parent, const QString& fileName) {
                    platform::OpenWithShell(parent, fileName);
                  };
                  c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
                    keepWindowPlacement(window, procedure, positions);
                  };
                  c.exportFolder = QDir(platform::programFolder()).filePath(QStringLiteral("Archivos TXTs"));
                  return new output::VentGenerarArchivoVastera(std::move(c));
                });
}

// The work sheets ("Herramientas" > "Hojas de Trabajo"), started on a context
// of their own that the forms and both pickers share; each picker opens on the
// entry's value.
void registerWorksheetWindows(WindowRegistry& registry, tariff::FraccionSeleccionada& selected,
                              WindowPositions* positions) {
  addKeptWindow(
      registry, QString::fromLatin1(output::BrowsesHojasTrabajo::kProcedure),
      [&selected, positions](const WindowRequest& request) -> QWidget* {
        output::WorksheetWindowContext c;
        c.data = request.context;
        const quotation::QuotationWindowContext companies = quotationContext(request, positions);
        c.pickCompany = [companies](QWidget* parent, const QString& primed) -> std::optional<QString> {
          data::Table& t = companies.data->table(QStringLiteral("sEmpresas"));
          t.clear();
          t.setValue(QStringLiteral("CLAVE_EMPRESA"), primed);
          if (quotation::CatalogueBrowse::run(companies, quotation::Catalogue::Empresas, forms::RequestSelect,
                                              parent) != forms::ResponseCompleted)
            return std::nullopt;
          return t.clipped(QStringLiteral("CLAVE_EMPRESA"));
        };
        c.pickTariffLine = viewerContext(request, selected, positions).pickLine;
        c.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
          showUserMessage(parent, title, text,
                          title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Information);
        };
        c.askQuestion = [](QWidget* parent, const QString& title, const QString& text) {
          return askUser(parent, title, text);
        };
        c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
          keepWindowPlacement(window, procedure, positions);
        };
        return new output::BrowsesHojasTrabajo(std::move(c));
      });
}

}  // namespace

tariff::UpdateDispatch measureFormDispatch(
    tariff::FraccionSeleccionada& selected,
    std::function<void(QWidget* window, const QString& procedure)> keepPlacement,
    std::function<void(QWidget* parent, const QString& text)> showMessage) {
  using Call = tariff::FormCall;
  const auto formContext = [keepPlacement, showMessage](const Call& call) {
    measures::MeasureFormContext c;
    c.data = call.context;
    c.parent = call.parent;
    c.keepPlacement = keepPlacement;
    c.showMessage = showMessage;
    return c;
  };
  // A form of the measures library: (context, request, sysId) -> response.
  const auto form = [formContext](int (*run)(const measures::MeasureFormContext&, int, data::SysId)) {
    return [formContext, run](const Call& call) { return run(formContext(call), call.request, call.sysId); };
  };
  tariff::UpdateDispatch d;
  d.procedures[1] = form(&measures::UpdateFracciones::run);
  d.procedures[2] = form(&measures::UpdateCupos::run);
  d.procedures[3] = form(&measures::UpdatePreciosEstimados::run);
  d.procedures[4] = form(&measures::UpdateRequisitoPrevio::run);
  d.procedures[5] = form(&measures::UpdateRCG::run);
  d.procedures[6] = form(&measures::UpdateCuotas::run);
  d.procedures[7] = form(&measures::UpdateReit::run);
  d.procedures[8] = form(&measures::UpdateReglasOrigen::run);
  d.procedures[9] = form(&measures::UpdateEmpComercial::run);
  using Kind = measures::UpdateRegulaciones::Kind;
  // The older browse's regulations list opens the form as number 10.
  d.procedures[10] = [formContext](const Call& call) {
    return measures::UpdateRegulaciones::run(formContext(call), Kind::Regulacion, call.request, call.sysId);
  };
  d.regulationForm = [formContext](const Call& call) {
    measures::UpdateRegulaciones::run(formContext(call), Kind::Regulacion, call.request, call.sysId);
  };
  d.nomForm = [formContext](const Call& call) {
    measures::UpdateRegulaciones::run(formContext(call), Kind::Nom, call.request, call.sysId);
  };
  d.aladiViewer = [formContext, &selected](const Call& call) {
    measures::VentMostrarAladi::run(formContext(call), call.request, call.sysId, selected.value());
  };
  d.groundViewer = [formContext, &selected](const Call& call) {
    measures::VentMostrarFundamento::run(formContext(call), call.request, call.sysId, selected.value());
  };
  return d;
}

void registerProgramWindows(tariff::FraccionSeleccionada& selected, WindowPositions* positions,
                            const MailSetup& mail) {
  mailSetup() = mail;
  WindowRegistry& registry = WindowRegistry::instance();
  // Each Mexican tariff browse exists once: a second start brings the open
  // one forward, with or without a data context.
  addWindow(
      registry, QStringLiteral("BrowseFraccionesMexicanasNew"),
      [&selected, positions](const WindowRequest& request) -> QWidget* {
        return new tariff::BrowseFraccionesMexicanasNewWindow(tariffContext(request, selected, positions));
      },
      {.keepsContext = true,
       .bringForward = [&selected, positions](const WindowRequest& request) -> QWidget* {
         if (!tariff::BrowseFraccionesMexicanasNewWindow::instance()) return nullptr;
         return tariff::BrowseFraccionesMexicanasNewWindow::open(tariffContext(request, selected, positions));
       }});
  // The older browse, called by the image browse's "Ver " on the caller's
  // data context.
  addWindow(registry, QString::fromLatin1(tariff::BrowseFraccionesMexicanasWindow::kProcedure),
            [&selected, positions](const WindowRequest& request) -> QWidget* {
              return new tariff::BrowseFraccionesMexicanasWindow(tariffContext(request, selected, positions),
                                                                 request.context);
            },
            {.bringForward = [&selected, positions](const WindowRequest& request) -> QWidget* {
              if (!tariff::BrowseFraccionesMexicanasWindow::instance()) return nullptr;
              return tariff::BrowseFraccionesMexicanasWindow::open(
                  tariffContext(request, selected, positions), request.context);
            }});
  registerUnitConverter(registry, positions);
  registerSatCatalogues(registry, positions);
  registerQuotationCatalogues(registry, positions);
  registerQuotationWindow(registry, positions);
  registerDocumentViewers(registry, selected, positions);
  registerSynonymWindows(registry, selected, positions);
  registerImageBrowse(registry, selected, positions);
  registerMailWindows(registry, positions);
  registerUsTariffWindows(registry, selected, positions);
  registerInterfaceWindow(registry, selected, positions);
  registerPrintedTariff(registry, selected, positions);
  registerWorksheetWindows(registry, selected, positions);
  registerUpdateWindows(registry);
  registerSupportWindows(registry, positions);
  registerConfiguration(registry, positions);
}

UpdateWindowSetup& updateWindowSetup() {
  static UpdateWindowSetup setup;
  return setup;
}

}  // namespace orvek::shell
