/*
 * Carries the data of a range of codes from last year's databases into this year's, one
 * transaction per code. AbrirBDTras has to succeed first: it opens three databases separately, for
 * table definitions and simple queries, and a combined connection through which the writing is
 * done. OpTraspaso picks the codes and hands them one by one to TraspasarFicheros, which repeats
 * the transactional copy until it commits or the user stops retrying. Clashes found in the annual
 * accounts gather in m_choques over the whole pass and are shown at its end.
 */
#include "accounts/TraspasoEjercicio.h"

#include <QFileInfo>
#include <cmath>

#include "accounts/CopiaCodigo.h"
#include "accounts/CuentasAnualesAnterior.h"
#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/base/FormatoEs.h"

namespace
{
const QString kModulo = QStringLiteral("TraspasoEjer");
const QString kEjercicio = QStringLiteral("ejercicio_actual");
const QString kAnterior = QStringLiteral("ejercicio_anterior");
const QString kGeneralAnterior = QStringLiteral("general_anterior");

bool Es(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
} // namespace

// Works by exclusion: a table not listed here is transferable, so a table added to the yearly
// database is copied without touching this code. CODIGOSTRASPASADOS has to stay listed, because
// the transfer writes its own row there for the current year.
bool TablaTraspasable(const QString &tabla)
{
    for (const char *t : {"CODIGOSTRASPASADOS", "ACTIVOPASIVO", "PERDIDASGANANCIAS", "DISTRIBUCION RESULTADOS",
                          "DEDUCCIONES", "IMPORTES PENDIENTES", "COOPERATIVAS"})
        if (Es(tabla, t))
            return false;
    return true;
}

// The first entry whose table matches decides, and a table without an entry keeps nothing. The
// column is uppercased before the search, so the lists must stay in capitals: "Nominal" is kept in
// REPRESENTANTES but not in TRANSPARENCIAFISCAL.
bool CampoAceptadoTE(const QString &tabla, const QString &columna)
{
    static const struct {
        const char *tabla;
        QStringList columnas;
    } kConservadas[] = {
        {"TRANSPARENCIAFISCAL",
         {"PORCENTAJEIMPUTACION", "PORCENTAJEPARTICIPACION1", "PORCENTAJEPARTICIPACION2", "PORCENTAJEPARTICIPACION3",
          "PORCENTAJEPARTICIPACION4", "PORCENTAJEINTERNACIONAL1", "PORCENTAJEINTERNACIONAL2",
          "PORCENTAJEINTERNACIONAL3", "PORCENTAJEINTERNACIONAL4"}},
        {"TRANSPARENCIAFISCALSOCIOS", {"PORCENTAJEPARTICIPACION"}},
        {"REPRESENTANTES",
         {"PORCENTAJEPARTICIPACION", "PARTICIPACIONESESPECIAL", "PARTICIPACIONESINFERIOR", "NOMINAL"}},
    };
    for (const auto &c : kConservadas)
        if (Es(tabla, c.tabla))
            return c.columnas.contains(columna.toUpper());
    return false;
}

// 1000 pesetas give 6.0101..., which scales to 601.01, rounds to 601 and returns 6.01. std::round
// takes halves away from zero, so a negative amount gives the same figure with its sign changed.
double PesetasAEuros(double pesetas)
{
    const double e = pesetas / 166.386;
    return std::round(e * 100.0) / 100.0;
}

QString DiaHoraTraspaso(const QDateTime &momento)
{
    // Without an AM/PM mark "hh" runs from 00 to 23, so seven minutes past ten at night is written
    // 22:07.
    return FechaLargaEs(momento.date()) + QStringLiteral(" a las ") + momento.time().toString(QStringLiteral("hh:mm"));
}

TraspasoEjercicio::Ficheros TraspasoEjercicio::FicherosCarpetaDatos()
{
    const QString datos = Estado().PathDatos;
    const QString ano = EstadoAplicacion::kAnoAnterior2;
    // Filled by position, so the order must follow the fields of Ficheros: last year's general,
    // last year's yearly, current yearly, current general. The last one is taken from the general
    // database the application already has open instead of being composed from the folder.
    return {RutaSinMayusculas(datos, QStringLiteral("GEN") + ano + QStringLiteral(".MDB")),
            RutaSinMayusculas(datos, Estado().IdAplicacion.left(3) + ano + QStringLiteral(".MDB")),
            RutaSinMayusculas(datos, Estado().IdAplicacion + QStringLiteral(".MDB")), BDGeneral().name()};
}

TraspasoEjercicio::TraspasoEjercicio(Ficheros ficheros, Servicios servicios)
    : m_f(std::move(ficheros)), m_s(std::move(servicios))
{
    // The transaction calls ahora without testing it, and an empty std::function would throw
    // there. mostrarCodigo may stay empty because OpTraspaso tests it before each call.
    if (!m_s.ahora)
        m_s.ahora = [] { return QDateTime::currentDateTime(); };
}

// Defined here because the header only declares ConexionCombinada, and unique_ptr needs the
// complete type to destroy it.
TraspasoEjercicio::~TraspasoEjercicio()
{
    CerrarBDTras();
}

bool TraspasoEjercicio::AbrirBDTras()
{
    const QString clave = ContrasenaBasesDatos();
    QString fichero;
    // The block can run more than once, so each step first looks at whether its database is
    // already open and a new attempt goes on from the one that failed.
    const ResultadoPaso r = ConReintento(kModulo, QStringLiteral("AbrirBDTras%()"), QString(), [&] {
        // Las del año pasado sólo se leen.
        fichero = m_f.generalAnterior;
        if (!m_generalAnterior.isOpen())
            m_generalAnterior = Database::open(fichero, OpenOptions(clave, true));
        fichero = m_f.ejercicioAnterior;
        if (!m_ejercicioAnterior.isOpen())
            m_ejercicioAnterior = Database::open(fichero, OpenOptions(clave, true));
        fichero = m_f.ejercicioActual;
        if (!m_ejercicioActual.isOpen())
            m_ejercicioActual = Database::open(fichero, OpenOptions(clave));
        fichero = m_f.generalActual;
        if (!m_con) {
            // Built in a local and moved to m_con only after the three attachments. If one of them
            // throws, m_con stays null and the next attempt builds the connection again from the
            // start.
            auto con = std::make_unique<ConexionCombinada>(m_f.generalActual);
            con->adjuntar(kEjercicio, m_f.ejercicioActual);
            con->adjuntar(kAnterior, m_f.ejercicioAnterior);
            con->adjuntar(kGeneralAnterior, m_f.generalAnterior);
            m_con = std::move(con);
        }
        // Asked for inside the guarded step, so an error raised here counts as a failure to open
        // and closes everything.
        m_generalAnterior.tableDef(QStringLiteral("Contribuyentes"));
    });
    if (!r) {
        CerrarBDTras();
        return false;
    }
    return true;
}

void TraspasoEjercicio::CerrarBDTras()
{
    m_con.reset();
    m_generalAnterior.close();
    m_ejercicioAnterior.close();
    m_ejercicioActual.close();
}

// Needs m_ejercicioActual open. diaHora is left untouched when the code has no row, so the caller
// should start from an empty string.
bool TraspasoEjercicio::CodigoTraspasado(const QString &codigo, QString *diaHora)
{
    bool hay = false;
    m_ejercicioActual.readRows(QStringLiteral("SELECT DiaHora FROM CodigosTraspasados WHERE Codigo = ?"), {codigo},
                               [&](const RowReader &r) {
                                   hay = true;
                                   if (diaHora)
                                       *diaHora = r.text(0);
                               });
    return hay;
}

void TraspasoEjercicio::OpTraspaso(const QString &desde, const QString &hasta, bool aviso)
{
    const QString d = desde.trimmed(), h = hasta.trimmed();
    if (d.isEmpty() && h.isEmpty()) {
        MsgInformacion(QStringLiteral("Se ha de informar algún valor entre los límites."));
        return;
    }
    // Emptied per pass, so choques() speaks only of the latest one.
    m_choques.clear();
    QStringList codigos;
    {
        RelojArena reloj;
        if (!ConReintento(kModulo, QStringLiteral("OpTraspaso()"), m_f.generalAnterior, [&] {
                // A retry runs the query again; without this the codes read before the error would
                // appear twice. The list is complete before the first transfer, so no read is in
                // progress while rows are written.
                codigos.clear();
                m_generalAnterior.readRows(
                    QStringLiteral("SELECT Codigo FROM [Contribuyentes] WHERE Apl4 = 1 AND Codigo BETWEEN ? AND ? "
                                   "ORDER BY Codigo"),
                    {d, h}, [&](const RowReader &r) { codigos << r.text(0); });
            }))
            return;
    }
    if (codigos.isEmpty()) {
        MsgInformacion(QStringLiteral("No existen códigos entre los límites seleccionados."));
        return;
    }
    for (const QString &codigo : codigos) {
        if (m_s.mostrarCodigo)
            m_s.mostrarCodigo(codigo);
        QString diaHora;
        bool recogido = false;
        // With aviso false the query is skipped altogether and the code is transferred again
        // without asking.
        if (!ConReintento(kModulo, QStringLiteral("OpTraspaso()"), m_f.ejercicioActual,
                          [&] { recogido = aviso && CodigoTraspasado(codigo, &diaHora); }))
            break;
        if (recogido) {
            PunteroNormal();
            Mensaje m;
            m.texto = QStringLiteral("El código ") + codigo +
                      QStringLiteral(" ya existe.\rEste código se traspasó el ") + diaHora +
                      QStringLiteral("\r\r¿Desea traspasarlo otra vez?");
            m.icono = Icono::Pregunta;
            m.botones = Botones::SiNoCancelar;
            const Respuesta r = dialogos().mensaje(m);
            // Cancelling leaves the loop, but the codes already done stay transferred, since each
            // one had its own transaction.
            if (r == Respuesta::Cancelar)
                break;
            if (r == Respuesta::No)
                continue; // queda anotado con la fecha del traspaso que se hizo
        }
        TraspasarFicheros(codigo);
    }
    PunteroNormal();
    if (!m_choques.isEmpty())
        MsgInformacion(QStringLiteral("Estos campos de las cuentas anuales venían repetidos del ejercicio anterior; "
                                      "se ha traspasado el primero:\r") +
                       m_choques.join(QLatin1Char('\r')));
    MsgInformacion(QStringLiteral("El traspaso de datos del ejercicio anterior ha finalizado."));
    if (m_s.mostrarCodigo)
        m_s.mostrarCodigo(QString());
}

bool TraspasoEjercicio::TraspasarFicheros(const QString &codigo)
{
    RelojArena reloj;
    for (;;) {
        // Declared anew on each attempt so that nothing from a rolled back one survives, and
        // outside the try so that the handler can name the table being processed when the error
        // came.
        QString tabla;
        QStringList faltan, choques;
        try {
            traspasarEnTransaccion(codigo, tabla, faltan, choques);
            m_choques.append(choques); // los de un intento deshecho no cuentan
            // Missing tables don't stop the transfer. They are reported after the commit, so no
            // transaction stays open while a message waits for the user.
            for (const QString &t : faltan)
                MsgInformacion(QStringLiteral("No existe la tabla '") + t + QStringLiteral("' en la base de datos ") +
                               m_f.ejercicioActual);
            return true;
        } catch (const ErrorVelmora &e) {
            if (TratarError(kModulo, QStringLiteral("TraspasarFicheros()"), e, tabla) != RespuestaError::Reintentar)
                return false;
        }
    }
}

void TraspasoEjercicio::traspasarEnTransaccion(const QString &codigo, QString &tabla, QStringList &faltan,
                                               QStringList &choques)
{
    ConexionCombinada &con = *m_con;
    Database &db = con.db();
    con.enTransaccion([&] {
        // Last year's tables drive the loop, so one that exists only in the current database is
        // left as it is. System, hidden and linked tables are skipped.
        for (const TableDef &t : m_ejercicioAnterior.tableDefs()) {
            if (t.attributes != 0 || t.isLinked() || t.name.startsWith(QLatin1String("MSys")))
                continue;
            if (!TablaTraspasable(t.name))
                continue;
            tabla = t.name;
            if (!ExisteTabla(m_ejercicioActual, t.name)) {
                faltan << t.name;
                continue;
            }
            const TablaCopia destino = ConexionCombinada::tabla(kEjercicio, m_ejercicioActual, t.name);
            const TablaCopia origen{kAnterior, t};
            if (Es(t.name, "Liquidaciones")) {
                // Liquidaciones is keyed by the code with an E in front: code 123 is looked up as
                // E123. Only models 050E and 051E are deleted and refilled; rows of other models
                // stay.
                const QString clave = QStringLiteral("E") + codigo;
                for (const QString &modelo : {QStringLiteral("050E"), QStringLiteral("051E")}) {
                    db.execute(QStringLiteral("DELETE FROM ") + destino.nombreSql() +
                                   QStringLiteral(" WHERE Codigo = ? AND Modelo = ?"),
                               {clave, modelo});
                    (modelo == QLatin1String("050E") ? Traspasar050 : Traspasar051)(
                        db, clave, modelo, origen.nombreSql(), destino.nombreSql(), choques);
                }
                continue;
            }
            if (!Es(t.name, "Contribuyentes"))
                BorrarFilasCodigo(db, destino, codigo);
            // Source and destination code are the same here. The callback tells the copy, column
            // by column, which numbers keep their value in this table.
            CopiarFilasCodigo(db, destino, origen, codigo, codigo,
                              [&](const QString &columna) { return CampoAceptadoTE(t.name, columna); });
        }
        // La ficha: la que ya hay sólo se completa; si no la hay, se trae la del año pasado entera.
        tabla = QStringLiteral("Contribuyentes");
        // An empty alias stands for the main file of the combined connection, the current general
        // database.
        const TablaCopia general{QString(), db.tableDef(tabla)};
        bool hay = false;
        db.readRows(QStringLiteral("SELECT Codigo FROM [Contribuyentes] WHERE Codigo = ?"), {codigo},
                    [&](const RowReader &) { hay = true; });
        if (hay) {
            // Only nulls change: a null number becomes 0 and a null text a single space, while a
            // value already present is assigned to itself. Counters and the remaining types, such
            // as dates, are left out of the UPDATE.
            QStringList asignaciones;
            for (const FieldDef &f : general.def.fields)
                if (TipoNumerico(f.type) && !f.isCounter())
                    asignaciones << QStringLiteral("[%1] = Nz([%1], 0)").arg(f.name);
                else if (f.type == JetType::Text || f.type == JetType::Memo)
                    asignaciones << QStringLiteral("[%1] = Nz([%1], ' ')").arg(f.name);
            db.execute(QStringLiteral("UPDATE [Contribuyentes] SET ") + asignaciones.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE Codigo = ?"),
                       {codigo});
        } else {
            const TablaCopia anterior{kGeneralAnterior, m_generalAnterior.tableDef(tabla)};
            CopiarFilasCodigo(db, general, anterior, codigo, codigo);
        }
        // Anotado sólo con el código entero traspasado (va en la misma transacción).
        tabla = QStringLiteral("CodigosTraspasados");
        const QString anotados = kEjercicio + QStringLiteral(".CodigosTraspasados");
        // Deleting first leaves a single row per code: after a second transfer only the later date
        // and time remain.
        db.execute(QStringLiteral("DELETE FROM ") + anotados + QStringLiteral(" WHERE Codigo = ?"), {codigo});
        db.execute(QStringLiteral("INSERT INTO ") + anotados + QStringLiteral(" (Codigo, DiaHora) VALUES (?, ?)"),
                   {codigo, DiaHoraTraspaso(m_s.ahora())});
    });
}
