/*
 * Gives the rows of one taxpayer code to another across the two databases, and removes the old
 * ones when the mode is Cambiar. ValidarCodigos has to run first: it normalises both codes in
 * place and makes sure the new one has no Contribuyentes row, while CambiarDuplicar repeats
 * neither step and starts by deleting whatever is stored under the new code. The copy runs on a
 * ConexionCombinada built for each attempt; the two open databases supply only file names and
 * table definitions to it.
 */
#include "accounts/CambioCodigo.h"

#include <QFileInfo>

#include "accounts/CopiaCodigo.h"
#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/base/FormatoEs.h"
#include "records/OperacionesContribuyente.h"
#include "records/TablasDeCodigo.h"

namespace
{
const QString kModulo = QStringLiteral("CambiarDuplicarCodigo");
const QString kAliasEjercicio = QStringLiteral("ejercicio_codigo");

bool EsGeneral(const QString &tabla)
{
    return tabla.compare(QLatin1String("Contribuyentes"), Qt::CaseInsensitive) == 0;
}
} // namespace

// Code 123 is stored as E123 in Liquidaciones and as 123 elsewhere, so deletes and copies ask for
// the key table by table.
QString ClaveCodigoTabla(const QString &tabla, const QString &codigo)
{
    return tabla.compare(QLatin1String("Liquidaciones"), Qt::CaseInsensitive) == 0 ? QStringLiteral("E") + codigo
                                                                                   : codigo;
}

bool CodigoValido(const QString &codigo)
{
    if (codigo.isEmpty() || codigo.size() > 9)
        return false;
    for (QChar c : codigo)
        if (!CaracterCodigoValido(c))
            return false;
    return true;
}

CambioCodigo::CambioCodigo(Database &general, Database &ejercicio, Servicios servicios)
    : m_general(general), m_ejercicio(ejercicio), m_s(std::move(servicios))
{
    // An empty espacioLibre is filled in here, so CambiarDuplicar can call it untested; progreso
    // may stay empty because its wrapper checks it on each call.
    if (!m_s.espacioLibre)
        m_s.espacioLibre = [](const QString &ruta) { return EspacioLibreEnDisco(ruta); };
}

void CambioCodigo::progreso(const QString &texto) const
{
    if (m_s.progreso)
        m_s.progreso(texto);
}

bool CambioCodigo::AbrirTablas()
{
    for (const QString &t : TablasDeCodigo()) {
        Database &db = EsGeneral(t) ? m_general : m_ejercicio;
        // The definition is requested just to make a missing table fail now; the result is
        // dropped.
        if (!ConReintento(kModulo, QStringLiteral("AbrirTablas%()"), t, [&] { db.tableDef(t); }))
            return false;
    }
    return true;
}

bool CambioCodigo::existe(Database &db, const QString &codigo, bool *otraAplicacion)
{
    bool hay = false;
    db.readRows(QStringLiteral("SELECT * FROM [Contribuyentes] WHERE [Codigo] = ?"), {codigo}, [&](const RowReader &r) {
        hay = true;
        // otraAplicacion is written only when a row is found, so the caller sets its starting
        // value. UsadoEnOtraAplicacion takes the whole row as a map by column name.
        if (otraAplicacion) {
            QVariantMap fila;
            for (int i = 0; i < r.columnCount(); ++i)
                fila.insert(r.columnName(i), r.value(i));
            *otraAplicacion = UsadoEnOtraAplicacion(fila);
        }
    });
    return hay;
}

bool CambioCodigo::ValidarCodigos(Modo modo, QString &actual, QString &nuevo)
{
    actual = actual.trimmed().toUpper();
    nuevo = nuevo.trimmed().toUpper();
    auto falla = [](const QString &texto) {
        MsgInformacion(texto);
        return false;
    };
    if (actual.isEmpty())
        return falla(QStringLiteral("Se ha de informar el código actual."));
    if (nuevo.isEmpty())
        return falla(QStringLiteral("Se ha de informar el nuevo código."));
    // El código nuevo se comprueba como al darlo de alta.
    if (!CodigoValido(nuevo))
        return falla(QStringLiteral("El nuevo código sólo puede tener de 1 a 9 letras, cifras o guiones."));
    if (actual == nuevo)
        return falla(QStringLiteral("El código nuevo y el actual no puede ser el mismo."));
    bool otra = false;
    bool hayActual = false, hayNuevo = false;
    // A database error leaves here with false, so it is not mistaken for a code that does not
    // exist and shown with the messages below.
    if (!ConReintento(kModulo, QStringLiteral("ValidarCodigos%()"), QStringLiteral("Contribuyentes"), [&] {
            hayActual = existe(m_general, actual, &otra);
            hayNuevo = existe(m_general, nuevo);
        }))
        return false;
    if (!hayActual)
        return falla(QStringLiteral("No existe el código actual seleccionado."));
    if (hayNuevo)
        return falla(QStringLiteral("El nuevo código seleccionado ya existe."));
    // Duplicar is let through because it leaves the current code's row in place.
    if (modo == Modo::Cambiar && otra)
        return falla(QStringLiteral("El código actual está siendo utilizado en otras aplicaciones.\r"
                                    "No se permite cambiarlo sólo duplicarlo."));
    return true;
}

bool CambioCodigo::CambiarDuplicar(Modo modo, const QString &actual, const QString &nuevo)
{
    progreso(QString());
    if (modo == Modo::Duplicar) {
        const QString carpeta = QFileInfo(m_general.name()).absolutePath();
        const std::int64_t libre = m_s.espacioLibre(carpeta);
        // With exactly 1000000 bytes free the copy is refused, with 1000001 it goes on. A negative
        // figure does not block it.
        if (libre >= 0 && libre <= kEspacioMinimo) {
            MsgInformacion(QStringLiteral("Falta espacio en la unidad  ") + carpeta +
                           QStringLiteral(" para poder duplicar el código.\rEl espacio disponible es sólo de ") +
                           FormatoEs(static_cast<double>(libre), QStringLiteral("#,##0")) + QStringLiteral(" bytes."));
            return false;
        }
    }
    RelojArena reloj;
    const QStringList tablas = TablasDeCodigo();
    // Each turn opens a new connection and reads the definitions again. When something throws, con
    // is destroyed before the catch runs, so it is already closed when TratarError is called.
    for (;;) {
        QString tabla = QStringLiteral("Contribuyentes");
        bool sigue = true;
        try {
            ConexionCombinada con(m_general.name());
            con.adjuntar(kAliasEjercicio, m_ejercicio.name());
            std::vector<TablaCopia> defs;
            for (const QString &t : tablas)
                defs.push_back(EsGeneral(t) ? ConexionCombinada::tabla(QString(), m_general, t)
                                            : ConexionCombinada::tabla(kAliasEjercicio, m_ejercicio, t));
            con.enTransaccion([&] {
                // Las filas que hubiera quedado del código nuevo (sin ficha) se quitan dentro de la misma transacción.
                progreso(QStringLiteral("Eliminando en destino ..."));
                // This has to come before the copy, or it would delete the rows just written.
                for (const TablaCopia &t : defs) {
                    tabla = t.def.name;
                    BorrarFilasCodigo(con.db(), t, ClaveCodigoTabla(tabla, nuevo));
                }
                tabla = QStringLiteral("Contribuyentes");
                // Looked up inside the transaction and after the delete above. If both codes were
                // equal the row would be gone by now, and the throw would bring everything back.
                if (!existe(con.db(), actual)) {
                    sigue = false;
                    throw ErrorVelmora(0, QString()); // deshace sin informar
                }
                for (const TablaCopia &t : defs) {
                    tabla = t.def.name;
                    progreso(QStringLiteral("Traspasando ... ") + tabla);
                    CopiarFilasCodigo(con.db(), t, t, ClaveCodigoTabla(tabla, nuevo), ClaveCodigoTabla(tabla, actual));
                }
                if (modo == Modo::Cambiar) {
                    progreso(QStringLiteral("Eliminando en origen ..."));
                    // Runs after the copy because these are the rows it reads.
                    for (const TablaCopia &t : defs) {
                        tabla = t.def.name;
                        BorrarFilasCodigo(con.db(), t, ClaveCodigoTabla(tabla, actual));
                    }
                }
            });
            progreso(QString());
            return true;
        } catch (const ErrorVelmora &e) {
            progreso(QString());
            // sigue is tested first so that a missing current code returns false without calling
            // TratarError.
            if (!sigue ||
                TratarError(kModulo, QStringLiteral("CambiarDuplicar%()"), e, tabla) != RespuestaError::Reintentar)
                return false;
        }
    }
}
