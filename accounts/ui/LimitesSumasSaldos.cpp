/*
 * Asks for the limits of a trial balance, fills a temporary table with it and lists the result.
 * Validaciones hands the six texts to ComprobarSumasSaldos and writes the corrected period and
 * level back to the fields, from which the later steps read them. Listar then fills the data
 * through LlenarSumasSaldosTMP and, only if that succeeds, opens PGCGrupos for the report.
 */
#include "accounts/ui/LimitesSumasSaldos.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "accounts/SumasSaldos.h"
#include "accounts/ui/ListadosContables.h"
#include "core/BasesDatos.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/informes/EntornoDatos.h"
#include "officialforms/FormatearFecha.h"
#include "records/AccesoContribuyentes.h"
#include "records/ui/PresentarInforme.h"

namespace
{

QString Hoy(const char *patron)
{
    return QDate::currentDate().toString(QLatin1String(patron));
}

} // namespace

LimitesSumasSaldos::LimitesSumasSaldos(AccesoContribuyentes &contribuyentes, QWidget *padre)
    : LimitesContables(QStringLiteral("LimitesSumasSaldos"), contribuyentes, padre)
{
    setWindowTitle(QStringLiteral("Balance de Sumas y Saldos"));
    // The order of these calls fixes the indices used below: 0 code, 1 period, 2 and 3 the date
    // range, 4 level and 5 the listing date. Inserting a field means renumbering them.
    anadirCampo(QStringLiteral("Código"), 9);
    anadirCampo(QStringLiteral("Periodo"), 1, QStringLiteral("de 1 a 4"));
    anadirCampo(QStringLiteral("Fecha:   Desde"), 10);
    anadirCampo(QStringLiteral("Hasta"), 10);
    anadirCampo(QStringLiteral("Nivel de cuenta"), 1, QStringLiteral("3, 4 ó D (detalle)"));
    anadirCampo(QStringLiteral("Fecha del listado"), 10);
    anadirBotones();
}

void LimitesSumasSaldos::alActivarPrimeraVez()
{
    m_cmp[1]->setText(QStringLiteral("1"));
    // The range starts as the whole current calendar year: in 2025 it would be 01-01-2025 to
    // 31-12-2025.
    m_cmp[2]->setText(QStringLiteral("01-01-") + Hoy("yyyy"));
    m_cmp[3]->setText(QStringLiteral("31-12-") + Hoy("yyyy"));
    m_cmp[4]->setText(QStringLiteral("D"));
    m_cmp[5]->setText(Hoy("dd-MM-yyyy"));
    LimitesContables::alActivarPrimeraVez();
}

void LimitesSumasSaldos::alSalirCampo(int indice)
{
    // Only the three date fields are rewritten on leaving them; the code, period and level stay as
    // typed until Validaciones.
    if (indice == 2 || indice == 3 || indice == 5)
        m_cmp[indice]->setText(FormatearFecha(m_cmp[indice]->text()));
}

bool LimitesSumasSaldos::Validaciones()
{
    const CamposSumasSaldos campos{m_cmp[0]->text(), m_cmp[1]->text(), m_cmp[2]->text(),
                                   m_cmp[3]->text(), m_cmp[4]->text(), m_cmp[5]->text()};
    const ComprobacionSumasSaldos c = ComprobarSumasSaldos(
        campos, [this](const QString &codigo) { return m_contribuyentes.ExisteCodigo(codigo); }, QDate::currentDate());
    // Written back before looking at the result, so the user sees the period and level as they
    // were understood even when there are faults.
    m_cmp[1]->setText(c.periodo);
    m_cmp[4]->setText(c.nivel);
    if (c.correcta())
        return true;
    mostrarFaltas(c.faltas, c.primerCampo);
    return false;
}

bool LimitesSumasSaldos::LlenarSumasSaldosTMP()
{
    RelojArena reloj;
    // The command must not stay open from an earlier listing while the data is refilled; Listar
    // opens it again afterwards.
    deKel().comando(QStringLiteral("PGCGrupos")).cerrar();
    try {
        // toInt would give 0 for a text that isn't a number, so this relies on the period
        // Validaciones left in the field. The two range dates aren't passed here: they go only to
        // the report.
        LlenarSumasSaldos(BDEjercicio(), BDTemporal(), m_cmp[0]->text().trimmed(), m_cmp[1]->text().trimmed().toInt(),
                          m_cmp[4]->text().trimmed(), [this](const QString &cuenta) {
                              m_lbCont->setText(cuenta);
                              // The filling runs without returning to the event loop, so setText
                              // alone would not show the account in progress; repaint() draws it
                              // at once.
                              m_lbCont->repaint();
                          });
    } catch (const ErrorVelmora &e) {
        m_lbCont->clear();
        PunteroNormal();
        TratarError(objectName(), QStringLiteral("LlenarSumasSaldosTMP()"), e);
        // The error has already been shown, so false only tells Listar to stop.
        return false;
    }
    m_lbCont->clear();
    return true;
}

void LimitesSumasSaldos::Listar()
{
    if (!LlenarSumasSaldosTMP())
        return;
    ComandoDatos &comando = deKel().comando(QStringLiteral("PGCGrupos"));
    try {
        const OrigenDatos &datos = comando.abrir();
        const CabeceraBalance cabecera{datoContribuyente(QStringLiteral("Codigo")),
                                       datoContribuyente(QStringLiteral("Apellido1")),
                                       datoContribuyente(QStringLiteral("Nif")), m_cmp[5]->text()};
        // The period and the range dates are passed as the text in the fields, with the dates
        // already formatted by alSalirCampo.
        const Informe informe =
            InformeSumasSaldos(datos, cabecera, m_cmp[1]->text(), m_cmp[2]->text(), m_cmp[3]->text());
        PunteroNormal();
        MostrarListado(informe, this);
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(objectName(), QStringLiteral("ListarSumasSaldos()"), e);
    }
    // Closed after success and after a handled error, once MostrarListado has returned.
    comando.cerrar();
}
