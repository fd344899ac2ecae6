/*
 * Translates SQLite failures into ErrorVelmora exceptions that carry Jet error numbers and Spanish
 * text. throwSqliteError chooses the number from the result code, hands constraint failures to
 * numeroRestriccion and, for SQLite's generic error, looks at the wording of the message. It then
 * goes through throwJetError, which other storage code also calls directly when it already knows
 * the number.
 */
#include "core/storage/StorageError.h"

// Has to come before the include, since a macro defined later could not change what the header
// declares.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

// NotUpdatable has no case of its own because it shares 3027 with ReadOnly, and a repeated label
// would not compile. Generic and any number not listed get the default text.
QString jetErrorText(int numero)
{
    switch (numero) {
    case JetError::NoSuchFile: return QStringLiteral("No se encuentra el fichero.");
    case JetError::ReadOnly: return QStringLiteral("No se puede actualizar. La base de datos o el objeto es de sólo lectura.");
    case JetError::WrongPassword:
        return QStringLiteral("Contraseña no válida, o el fichero no es una base de datos de esta aplicación.");
    case JetError::TableExists: return QStringLiteral("La tabla ya existe.");
    case JetError::IndexExists: return QStringLiteral("El índice ya existe.");
    case JetError::NoCurrentRecord: return QStringLiteral("No hay registro activo.");
    case JetError::DuplicateKey:
        return QStringLiteral("Los cambios no se han realizado porque crearían valores duplicados en el índice, "
                              "clave principal o relación.");
    case JetError::IndexNull: return QStringLiteral("El índice o la clave principal no pueden contener un valor Null.");
    case JetError::FieldTooLong: return QStringLiteral("El campo es demasiado pequeño para aceptar la cantidad de datos que intenta agregar.");
    case JetError::FieldDuplicated: return QStringLiteral("No se puede definir un campo más de una vez.");
    case JetError::DatabaseExists: return QStringLiteral("La base de datos ya existe.");
    case JetError::ItemNotFound: return QStringLiteral("Elemento no encontrado en esta colección.");
    case JetError::FieldRequired: return QStringLiteral("El campo no puede contener un valor Null porque su propiedad Requerido está activada.");
    case JetError::Locked: return QStringLiteral("No se pudo actualizar; el fichero está bloqueado por otro usuario o programa.");
    case JetError::TableLocked: return QStringLiteral("La tabla está bloqueada por otro usuario o programa.");
    case JetError::Damaged: return QStringLiteral("La base de datos está dañada.");
    case JetError::TableNotFound: return QStringLiteral("No se encuentra la tabla o la consulta.");
    case JetError::Syntax: return QStringLiteral("Error de sintaxis en la instrucción SQL.");
    case JetError::TooFewParameters: return QStringLiteral("Pocos parámetros o un campo desconocido.");
    case JetError::UpdateWithoutEdit: return QStringLiteral("Update o CancelUpdate sin AddNew o Edit.");
    case JetError::RecordDeleted: return QStringLiteral("El registro ha sido eliminado.");
    case JetError::Overflow: return QStringLiteral("Desbordamiento del campo numérico.");
    case JetError::TypeMismatch: return QStringLiteral("No coinciden los tipos de datos.");
    case JetError::DiskFull: return QStringLiteral("Disco lleno.");
    default: return QStringLiteral("Error de la base de datos.");
    }
}

// The detail goes in parentheses after the standard text: 3265 with detail "Zona" reads "Elemento
// no encontrado en esta colección. (Zona)". An empty detail adds nothing.
void throwJetError(int numero, const QString &detalle)
{
    QString t = jetErrorText(numero);
    if (!detalle.isEmpty())
        t += QStringLiteral(" (") + detalle + QLatin1Char(')');
    throw ErrorVelmora(numero, t);
}

namespace {

int numeroRestriccion(int extendido, const QString &msg)
{
    // Los disparadores y las comprobaciones de la capa llevan el número en su nombre.
    const int p = msg.indexOf(QStringLiteral("velmora_"));
    // The prefix is 8 characters long and the four after it are read as the number, so a message
    // containing velmora_3058 gives 3058. If they are not a number, the extended code decides.
    // Renaming a trigger or check without keeping this pattern changes the error that callers
    // receive.
    if (p >= 0) {
        bool ok = false;
        const int n = msg.mid(p + 8, 4).toInt(&ok);
        if (ok)
            return n;
    }
    switch (extendido) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return JetError::DuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL: return JetError::FieldRequired;
    default: return JetError::Generic;
    }
}

} // namespace

bool isSchemaUnreadable(const QString &mensaje)
{
    // Only the start is compared, because SQLite goes on with the name of the object and the
    // cause.
    return mensaje.startsWith(QLatin1String("malformed database schema"));
}

void throwSqliteError(sqlite3 *db, int rc, bool alAbrir)
{
    // Message and extended code are read before anything else, as another call on the same
    // connection could overwrite them. Without a connection the message is empty and rc stands in
    // for the extended code.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const int extendido = db ? sqlite3_extended_errcode(db) : rc;
    int n = JetError::Generic;
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
    // 2067 & 0xff is 19, SQLITE_CONSTRAINT. This way the switch works whether or not rc arrives
    // extended.
    switch (rc & 0xff) {
    case SQLITE_BUSY: n = JetError::Locked; break;
    case SQLITE_LOCKED: n = JetError::TableLocked; break;
    case SQLITE_NOTADB: n = alAbrir ? JetError::WrongPassword : JetError::Damaged; break;
    case SQLITE_CORRUPT: n = JetError::Damaged; break;
    case SQLITE_CANTOPEN: n = JetError::NoSuchFile; break;
    case SQLITE_READONLY: n = JetError::ReadOnly; break;
    case SQLITE_FULL: n = JetError::DiskFull; break;
    case SQLITE_CONSTRAINT: n = numeroRestriccion(extendido, msg); break;
    case SQLITE_MISMATCH: n = JetError::TypeMismatch; break;
    // SQLite uses this one code for many faults, so only the text separates them, and the order
    // matters. The unreadable schema is tested first because its message may quote another cause,
    // such as a syntax error, that a later branch would match. The generic text is compared whole,
    // so that a specific message is not taken for damage. An unknown column becomes
    // TooFewParameters, since Jet takes a name it cannot resolve for a parameter. Text that
    // matches nothing stays Generic.
    case SQLITE_ERROR:
        // Una página que no pasa la comprobación del cifrado llega a ceros: el
        // esquema sale mal formado, o el motor da su error genérico.
        if (isSchemaUnreadable(msg) || msg == QLatin1String(sqlite3_errstr(SQLITE_ERROR)))
            n = JetError::Damaged;
        else if (msg.startsWith(QStringLiteral("no such table")))
            n = JetError::TableNotFound;
        else if (msg.startsWith(QStringLiteral("no such column")))
            n = JetError::TooFewParameters;
        else if (msg.contains(QStringLiteral("already exists")))
            n = msg.startsWith(QStringLiteral("index")) ? JetError::IndexExists : JetError::TableExists;
        else if (msg.contains(QStringLiteral("duplicate column")))
            n = JetError::FieldDuplicated;
        else if (msg.contains(QStringLiteral("syntax error")))
            n = JetError::Syntax;
        break;
    default: break;
    }
    // The engine's own message travels as the detail, so the original cause is still visible after
    // the translation.
    throwJetError(n, msg);
}
