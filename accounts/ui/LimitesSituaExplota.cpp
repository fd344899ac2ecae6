/*
 * Asks for a code and a date and shows one of two reports, chosen by the tag: "E" for profit and
 * loss, any other value for the balance sheet. The base class calls Validaciones and then Listar,
 * which passes the tag to OpListado; there the command PC1 is opened for a range of account groups
 * and its data becomes the report.
 */
#include "accounts/ui/LimitesSituaExplota.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

#include "accounts/ui/ListadosContables.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/base/FormatoEs.h"
#include "core/informes/EntornoDatos.h"
#include "records/AccesoContribuyentes.h"
#include "records/ui/PresentarInforme.h"

LimitesSituaExplota::LimitesSituaExplota(AccesoContribuyentes &contribuyentes, QWidget *padre)
    : LimitesContables(QStringLiteral("LimitesSituaExplota"), contribuyentes, padre)
{
    anadirCampo(QStringLiteral("Código"), 9);
    anadirCampo(QStringLiteral("Fecha"), 10);
    m_chPagina = new QCheckBox(QStringLiteral("Saltar de página al cambiar de nivel de cuenta"), this);
    m_chPagina->setObjectName(QStringLiteral("ChPagina"));
    m_chPagina->setChecked(true);
    // Third row, as the two fields take rows 0 and 1: 16 + 2 * 32 = 80. The base doesn't know
    // about this box, so without saltarFila the counter label would be placed over it.
    m_chPagina->setGeometry(16, 16 + 2 * 32, 380, 22);
    saltarFila(); // la fila de la casilla
    anadirBotones();
}

void LimitesSituaExplota::alCargar()
{
    // The tag must be set before the window loads, or the title will be the balance sheet's.
    setWindowTitle(tag() == QLatin1String("E") ? QStringLiteral("Pérdidas y ganancias")
                                               : QStringLiteral("Balance de situación"));
}

void LimitesSituaExplota::alActivarPrimeraVez()
{
    m_cmp[1]->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    // The base goes last: it presents the window, loads the last code and leaves the focus on it.
    LimitesContables::alActivarPrimeraVez();
}

bool LimitesSituaExplota::Validaciones()
{
    QStringList faltas;
    int primero = -1;
    const QString codigo = m_cmp[0]->text().trimmed();
    if (codigo.isEmpty()) {
        faltas << QStringLiteral("- Se ha de informar un Código.");
        primero = 0;
    } else if (!m_contribuyentes.ExisteCodigo(codigo)) {
        faltas << QStringLiteral("- No existe el código ") + codigo + QStringLiteral(".");
        primero = 0;
    }
    const QString fecha = m_cmp[1]->text().trimmed();
    // The date may be left empty; only a text that can't be read as a date is a fault.
    if (!fecha.isEmpty() && !LeerFechaEs(fecha, QDate::currentDate())) {
        faltas << QStringLiteral("- La fecha es incorrecta.");
        // The focus goes to the first fault: with no code and a bad date both are listed, but
        // `primero` stays 0.
        if (primero < 0)
            primero = 1;
    }
    if (faltas.isEmpty())
        return true;
    mostrarFaltas(faltas, primero);
    return false;
}

void LimitesSituaExplota::OpListado(const QString &tipo)
{
    RelojArena reloj;
    const bool perdidas = tipo == QLatin1String("E");
    ComandoDatos &comando = deKel().comando(QStringLiteral("PC1"));
    try {
        // The second and third parameters bound the groups: "6" and "7" for type "E", "1" and "5"
        // otherwise.
        const OrigenDatos &datos =
            comando.abrir({m_cmp[0]->text().trimmed(), perdidas ? QStringLiteral("6") : QStringLiteral("1"),
                           perdidas ? QStringLiteral("7") : QStringLiteral("5")});
        // These values come from the current record of TbContribuyentes, not from the typed code,
        // so this must run after Validaciones.
        const CabeceraBalance cabecera{datoContribuyente(QStringLiteral("Codigo")),
                                       datoContribuyente(QStringLiteral("Apellido1")),
                                       datoContribuyente(QStringLiteral("Nif")), m_cmp[1]->text()};
        const Informe informe = InformeSituaExplo(datos, cabecera, perdidas ? QStringLiteral("E") : QStringLiteral("S"),
                                                  m_chPagina->isChecked());
        PunteroNormal();
        MostrarListado(informe, this);
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(objectName(), QStringLiteral("ListadoSituacion()"), e);
    }
    // Reached after a listing and after a handled ErrorVelmora alike, so PC1 is closed before the
    // next request opens it with other groups.
    comando.cerrar();
}
