/*
 * Holds what the entry windows need to know about their records: table, listing type, starting
 * values and keyboard shortcuts, looked up by window name or key. It also runs two searches,
 * NumContri over the general database and ExisteRepresentante over the year's one. Both pass
 * database errors to TratarError, but only the second heeds its answer and can retry. The starting
 * values are column and value pairs that PonerValores writes into a record.
 */
#include "records/OperacionesRegistro.h"

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/TratarError.h"

namespace
{
const QString kModulo = QStringLiteral("Rutinas de Mantenimiento");
}

QString TablaDeFormulario(const QString &ventana)
{
    // Both taxpayer windows edit the same table; TipoFichaDeFormulario is what tells them apart,
    // as 0 and 1.
    if (ventana == QLatin1String("EntradaDatos") || ventana == QLatin1String("EntradaDatosNR"))
        return QStringLiteral("Contribuyentes");
    if (ventana == QLatin1String("Representantes"))
        return QStringLiteral("Representantes");
    if (ventana == QLatin1String("TipoRenta210"))
        return QStringLiteral("TipoRenta");
    if (ventana == QLatin1String("IngresoDev"))
        return QStringLiteral("IngresoDevolucion");
    return {};
}

// The numbers must match those in the table behind BuscarTipoSubFicha, which returns nullptr for
// the -1 given here to an unknown window.
int TipoFichaDeFormulario(const QString &ventana)
{
    if (ventana == QLatin1String("EntradaDatos"))
        return 0;
    if (ventana == QLatin1String("EntradaDatosNR"))
        return 1;
    if (ventana == QLatin1String("Representantes"))
        return 10;
    if (ventana == QLatin1String("IngresoDev"))
        return 11;
    if (ventana == QLatin1String("TipoRenta210"))
        return 12;
    return -1;
}

QList<QPair<QString, QVariant>> ValoresNuevoRegistro(const QString &ventana)
{
    if (ventana == QLatin1String("Representantes"))
        return {{QStringLiteral("TipoVia"), QStringLiteral("CALLE")},
                {QStringLiteral("Clase"), QStringLiteral("2-Representante")},
                {QStringLiteral("Representante"), QStringLiteral("No")},
                {QStringLiteral("ParticipacionB1"), QStringLiteral("No")},
                {QStringLiteral("ParticipacionB2"), QStringLiteral("No")}};
    if (ventana == QLatin1String("TipoRenta210"))
        return {{QStringLiteral("TipoRenta"), QStringLiteral("210 I")},
                {QStringLiteral("Clase"), QStringLiteral("02-Rentas imputadas de inmuebles urbanos y/o rústicos")},
                {QStringLiteral("Periodo"), QStringLiteral("0A")},
                {QStringLiteral("Agrupacion"), QStringLiteral("No")},
                {QStringLiteral("TipoVia"), QStringLiteral("CALLE")},
                {QStringLiteral("TipoGravamen"), 24},
                {QStringLiteral("Revisado"), QStringLiteral("No")}};
    // An empty list makes PonerValores do nothing, so other windows need no special case.
    return {};
}

QList<QPair<QString, QVariant>> ValoresNuevoContribuyente()
{
    // Apl4 at 1 is what makes NumContri count the new row and SituarContribuyente stop on it;
    // without it the taxpayer would be passed over.
    return {{QStringLiteral("IvaTrimestre4"), QStringLiteral("C")},
            {QStringLiteral("Siglas"), QStringLiteral("CL")},
            {QStringLiteral("SociedadCivil"), QStringLiteral("No")},
            {QStringLiteral("CuentaCorrienteTributaria"), QStringLiteral("No")},
            {QStringLiteral("Moneda"), QStringLiteral("E")},
            {QStringLiteral("GravamenSociedades"), QStringLiteral("01-Carácter general")},
            {QStringLiteral("Apl4"), 1}};
}

void PonerValores(Recordset &rs, const QList<QPair<QString, QVariant>> &valores)
{
    for (const auto &[columna, valor] : valores)
        if (const int i = rs.fieldIndex(columna); i >= 0)
            rs.setValue(i, valor);
}

std::optional<AccionMnt> AccionTeclaMnt(int tecla, Qt::KeyboardModifiers mods)
{
    // Only Shift, Control and Alt are kept, so other flags, such as the keypad one, do not spoil
    // the comparison. Control+Shift+A then differs from plain Control and gives no action.
    const Qt::KeyboardModifiers teclas = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (teclas == Qt::ControlModifier) {
        switch (tecla) {
        case Qt::Key_A:
            return AccionMnt{false, 6};
        case Qt::Key_B:
            return AccionMnt{true, 2};
        case Qt::Key_E:
            return AccionMnt{false, 1};
        case Qt::Key_F:
            return AccionMnt{false, 4};
        case Qt::Key_G:
            return AccionMnt{false, 2};
        case Qt::Key_N:
            return AccionMnt{false, 3};
        default:
            break;
        }
    }
    // Control with a key not listed above also gets here: Control+F5 acts like F5, and Control+X
    // ends in nullopt.
    switch (tecla) {
    case Qt::Key_F5:
        return AccionMnt{true, 0};
    case Qt::Key_F6:
        return AccionMnt{true, 1};
    case Qt::Key_F7:
        return AccionMnt{true, 3};
    case Qt::Key_F8:
        return AccionMnt{true, 4};
    default:
        return std::nullopt;
    }
}

int NumContri()
{
    try {
        Recordset rs = BDGeneral().openRecordset(QStringLiteral("SELECT Codigo FROM Contribuyentes WHERE Apl4 = 1"),
                                                 RecordsetType::Snapshot, {}, true);
        // Leaves before moveLast, which needs a row to land on.
        if (rs.recordCount() == 0)
            return 0;
        rs.moveLast();
        return rs.recordCount();
    } catch (const ErrorVelmora &e) {
        TratarError(kModulo, QStringLiteral("NumContri%()"), e);
        // There is no second attempt here, so a 0 can mean either no taxpayers or a failed query.
        return 0;
    }
}

// Looks for another row with the same code and NIF. While row 7 is being edited, passing 7 as
// salvoContador keeps it from matching itself, yet a row 9 with the same NIF still gives true. The
// NIF is trimmed, but codigo is bound just as it comes.
bool ExisteRepresentante(const QString &codigo, const QString &nif, qint64 salvoContador, Database *db)
{
    if (nif.trimmed().isEmpty())
        return false;
    // BDEjercicio is called only when no database was passed.
    Database &base = db ? *db : BDEjercicio();
    const QString sql =
        QStringLiteral("SELECT Codigo FROM Representantes WHERE Codigo = ? AND Nif = ? AND Contador <> ?");
    // Goes round again only when TratarError answers Reintentar, opening a new recordset each
    // time; any result or other answer leaves the function.
    for (;;) {
        try {
            Recordset rs = base.openRecordset(sql, RecordsetType::Snapshot, {codigo, nif.trimmed(), salvoContador}, true);
            return rs.recordCount() > 0;
        } catch (const ErrorVelmora &e) {
            if (TratarError(kModulo, QStringLiteral("ExisteRepresentante%()"), e, QStringLiteral("Representantes")) !=
                RespuestaError::Reintentar)
                return false;
        }
    }
}

QString LeerApellido1(const Recordset &rs)
{
    return rs.value(QStringLiteral("Apellido1")).toString().trimmed();
}

void OpcionNoDisponible()
{
    MsgInformacion(QStringLiteral("Esta opción no está disponible en estos momentos."),
                   QStringLiteral("Zov Información"));
}
