#include "admin/update_tables.h"

#include <QHash>

namespace orvek::admin {

const std::vector<UpdateTarget>& updateTargets() {
  static const std::vector<UpdateTarget> targets = {
      {QStringLiteral("gpaises"), QStringLiteral("gPaises"), QStringLiteral("PAIS:PKCLAVEM3"), QStringLiteral("CLAVEM3"), QStringLiteral("")},
      {QStringLiteral("gpaisesgrupo"), QStringLiteral("gPaisesGrupo"), QStringLiteral("PAIG:PKGRUPOPAIS"), QStringLiteral("GRUPO"), QStringLiteral("PAIS")},
      {QStringLiteral("gumtarifa"), QStringLiteral("gUMTarifa"), QStringLiteral("UMA:PKCLAVE"), QStringLiteral("CLAVE"), QStringLiteral("")},
      {QStringLiteral("wsectores"), QStringLiteral("wSectores"), QStringLiteral("SEC:PKCLAVE"), QStringLiteral("CLAVE"), QStringLiteral("")},
      {QStringLiteral("sconfiguracion"), QStringLiteral("sConfiguracion"), QStringLiteral("SCONF:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sabreviaturasusa"), QStringLiteral("sAbreviaturasUSA"), QStringLiteral("SAB:PKTIPOABREVIATURA"), QStringLiteral("ABREVIATURA"), QStringLiteral("TIPO")},
      {QStringLiteral("scapsecusa"), QStringLiteral("sCapSecUSA"), QStringLiteral("SCA:PKCAPITULO"), QStringLiteral("CAPITULO"), QStringLiteral("")},
      {QStringLiteral("sfracciones_usa"), QStringLiteral("sFracciones_USA"), QStringLiteral("SFR:PKID"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("sbitacora"), QStringLiteral("sBitacora"), QStringLiteral("SBI:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sfracciones"), QStringLiteral("sFracciones"), QStringLiteral("SFRACC:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("scapituloseccion"), QStringLiteral("sCapituloSeccion"), QStringLiteral("SCAPSEC:PKCAPITULO"), QStringLiteral("CAPITULO"), QStringLiteral("")},
      {QStringLiteral("sfraccionesanteriores"), QStringLiteral("sFraccionesAnteriores"), QStringLiteral("SFRACANT:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("shistoricofracciones"), QStringLiteral("sHistoricoFracciones"), QStringLiteral("SHISFRACC:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sinformaciongeneral"), QStringLiteral("sInformacionGeneral"), QStringLiteral("SINFGEN:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sapendices"), QStringLiteral("sApendices"), QStringLiteral("SAPEN:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sleyes"), QStringLiteral("sLeyes"), QStringLiteral("SLE:PKID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sprosec"), QStringLiteral("sProsec"), QStringLiteral("SPROC:AKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sdocprosec"), QStringLiteral("sDocProsec"), QStringLiteral("SDOCPROS:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("stlcs"), QStringLiteral("sTLCS"), QStringLiteral("STLC:AKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sfundamentostlc"), QStringLiteral("sFundamentosTLC"), QStringLiteral("SFUN:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("saladi2"), QStringLiteral("sAladi2"), QStringLiteral("SALA:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sdocaladi"), QStringLiteral("sDocAladi"), QStringLiteral("SDOCALA:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("scupos"), QStringLiteral("sCupos"), QStringLiteral("SCUP:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sdoccupos"), QStringLiteral("sDocCupos"), QStringLiteral("SDOCCUP:PKNUMERO"), QStringLiteral("NUMERO"), QStringLiteral("")},
      {QStringLiteral("spreciosestimados2"), QStringLiteral("sPreciosEstimados2"), QStringLiteral("SPREEST2:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("shistoricopreciosestimados"), QStringLiteral("sHistoricoPreciosEstimados"), QStringLiteral("SHISPREEST:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("svehiculosmarcas"), QStringLiteral("sVehiculosMarcas"), QStringLiteral("SVEHMAR:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("svehiculosmodelos"), QStringLiteral("sVehiculosModelos"), QStringLiteral("SVEHMOD:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("srequisitoprevio"), QStringLiteral("sRequisitoPrevio"), QStringLiteral("SREQPRE:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sdocrequisitoprevio"), QStringLiteral("sDocRequisitoPrevio"), QStringLiteral("SDOCREQPRE:PKNUMERO"), QStringLiteral("NUMERO"), QStringLiteral("")},
      {QStringLiteral("scuotas2"), QStringLiteral("sCuotas2"), QStringLiteral("SCUO2:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sreit"), QStringLiteral("sREIT"), QStringLiteral("SREIT:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("simagenes"), QStringLiteral("sImagenes"), QStringLiteral("SIM:PKCONSECUTIVO"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("sieps"), QStringLiteral("sIEPS"), QStringLiteral("SIE:PKCONSECUTIVO"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("sreglasorigen"), QStringLiteral("sReglasOrigen"), QStringLiteral("SREGORG:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("scomercializadora"), QStringLiteral("sComercializadora"), QStringLiteral("SCOMER:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("srcg2"), QStringLiteral("sRCG2"), QStringLiteral("SRCG2:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sdescripcionanexos"), QStringLiteral("sDescripcionAnexos"), QStringLiteral("SDESANE:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sregulaciones"), QStringLiteral("sRegulaciones"), QStringLiteral("SREG:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sdocregulaciones"), QStringLiteral("sDocRegulaciones"), QStringLiteral("SDOCREG:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sempresas"), QStringLiteral("sEmpresas"), QStringLiteral("CATEMP:PK_CLAVEEMP"), QStringLiteral("CLAVE_EMPRESA"), QStringLiteral("")},
      {QStringLiteral("sl_permis"), QStringLiteral("sI_permis"), QStringLiteral("I_P:PKCONSECUTIVO"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("spermisosecon"), QStringLiteral("sPermisoSECON"), QStringLiteral("PERSEC:PK_SYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("stipotasa"), QStringLiteral("sTipoTasa"), QStringLiteral("STIPTAS:PKCLAVE"), QStringLiteral("CLAVE"), QStringLiteral("")},
      {QStringLiteral("sfraccionesresumidas"), QStringLiteral("sFraccionesResumidas"), QStringLiteral("FRR:PKLINEA"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("sactualizacioneskavel"), QStringLiteral("sActualizacionesKavel"), QStringLiteral("SAC:PKCONSECUTIVO"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("sfraccionescortas"), QStringLiteral("sFraccionesCortas"), QStringLiteral("SFR1:PKCONSECUTIVO"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("sanexo1"), QStringLiteral("sAnexo1"), QStringLiteral("SAN:PKCONSECUTIVO"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("sdocumentos"), QStringLiteral("sDocumentos"), QStringLiteral("SDO:PKCONSECUTIVO"), QStringLiteral("CONSECUTIVO"), QStringLiteral("")},
      {QStringLiteral("sconversiones"), QStringLiteral("sConversiones"), QStringLiteral("CON:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("stasasdta"), QStringLiteral("sTasasDTA"), QStringLiteral("STA:PKSTASASDTA"), QStringLiteral("TASADTA"), QStringLiteral("")},
      {QStringLiteral("sanosreglasce"), QStringLiteral("sAnosReglasCE"), QStringLiteral("ANO:PKSYSID"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("wboletines"), QStringLiteral("wBoletines"), QStringLiteral("WBO:PK_BOLETINESID"), QStringLiteral("ID"), QStringLiteral("")},
      {QStringLiteral("sproductosservicios"), QStringLiteral("sProductosServicios"), QStringLiteral("SPR:PKSYSIDPS"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("smaterialespeligrosos"), QStringLiteral("sMaterialesPeligrosos"), QStringLiteral("SMAPEL:PKSYSIDMPE"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("sembalaje"), QStringLiteral("sEmbalaje"), QStringLiteral("SEM:PKSYSIDEM"), QStringLiteral("SYSID"), QStringLiteral("")},
      {QStringLiteral("snoms"), QStringLiteral("sNoms"), QStringLiteral("SNOMS:PKSYSIDNOMS"), QStringLiteral("SYSID"), QStringLiteral("")},
  };
  return targets;
}

const UpdateTarget* findUpdateTarget(const QString& item) {
  static const QHash<QString, const UpdateTarget*> byItem = [] {
    QHash<QString, const UpdateTarget*> h;
    for (const UpdateTarget& t : updateTargets()) h.insert(t.item, &t);
    return h;
  }();
  return byItem.value(item.toLower(), nullptr);
}

}  // namespace orvek::admin
