// Copias enteras de una base de datos: exportación con otra contraseña y copia
// del fichero con el bloqueo de lectura del motor.
#include "core/storage/Database.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "core/storage/Connection.h"
#include "core/storage/Maintenance.h"
#include "core/storage/StorageError.h"

using namespace storage_detail;

// Writes the export under a temporary name beside the target and replaces the target as the last
// step, so an export that fails halfway removes the temporary and leaves the existing target as it
// was.
void Database::exportCopy(const QString &source, const QString &sourceKey, const QString &target,
                          const QString &targetKey)
{
    const QString tmp = target + QStringLiteral(".tmp") + QString::number(::getpid());
    // A process number can repeat; ATTACH would then open the old file and the export would clash
    // with the tables already in it.
    QFile::remove(tmp);
    try {
        // Checked before opening, because the connection may create files and a wrong path would
        // otherwise give an empty database to export.
        if (!QFileInfo(source).isFile())
            throwJetError(JetError::NoSuchFile, source);
        // Con permiso de crear: el fichero adjunto hereda los permisos de la conexión.
        Database src(openConnection(source, sourceKey, false, true));
        Connection &c = src.conn();
        {
            Query q(c, QStringLiteral("ATTACH DATABASE ? AS velmora_copia KEY ?"));
            q.bindAll({tmp, targetKey});
            q.run();
        }
        {
            Query q(c, QStringLiteral("SELECT sqlcipher_export('velmora_copia')"));
            q.run();
        }
        // SQLite refuses to detach a database that a statement is still using.
        c.finalizeAll();
        c.exec(QStringLiteral("DETACH DATABASE velmora_copia"));
        src.close();
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    replaceWithTemporary(tmp, target);
}

namespace {

// Bloqueo de lectura del motor sobre el fichero (el mismo protocolo de
// cerrojos que usa SQLite en Unix): mientras se tiene, nadie confirma una escritura.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
// A writer must lock these 510 bytes exclusively before it touches the database file, so a read
// lock on them holds it back while letting other readers in.
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// Does not wait: F_SETLK fails at once if another process has a conflicting lock, and the caller
// decides whether to retry.
bool lockRange(int fd, short type, off_t start, off_t len)
{
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = len;
    return ::fcntl(fd, F_SETLK, &l) == 0;
}

// Asks whether a write lock would fit, without taking it. The kernel sets l_type to F_UNLCK if it
// would, so a read lock of another process counts as well as a write lock; locks of this process
// are not reported.
bool someoneHolds(int fd, off_t start)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = 1;
    return ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

void copyBytes(int fd, const QString &target)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + target);
    char buf[65536];
    off_t off = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, off);
        if (n < 0)
            throw ErrorVelmora(75, QStringLiteral("Error de lectura del archivo."));
        if (n == 0)
            break;
        if (out.write(buf, n) != n)
            throw ErrorVelmora(61, QStringLiteral("Disco lleno."));
        off += n;
    }
    // fsync waits for the data to reach the disk, so the target is not replaced by a copy still
    // sitting in caches.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw ErrorVelmora(61, QStringLiteral("Disco lleno."));
}

void backupThroughConnection(Connection &src, const QString &target)
{
    sqlite3 *dst = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dst,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK && !src.key.isEmpty()) {
        // La copia sale con la misma contraseña que el original.
        const QByteArray k = src.key.toUtf8();
        sqlite3_key(dst, k.constData(), static_cast<int>(k.size()));
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src.db, "main");
        if (!b)
            rc = sqlite3_errcode(dst);
        else {
            // The -1 copies all pages in one step. SQLITE_DONE is its success code and becomes
            // SQLITE_OK; a busy or locked result stays as an error.
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
    }
    sqlite3_close_v2(dst);
    if (rc != SQLITE_OK)
        throwSqliteError(nullptr, rc);
}

// La copia recién escrita en `tmp` ha de estar sana para sustituir a la anterior.
void checkCopy(const QString &source, const QString &tmp, const QString &key)
{
    QStringList problems;
    try {
        problems = integrityCheck(tmp, key);
    } catch (const ErrorVelmora &e) {
        if (e.numero() != JetError::WrongPassword)
            problems << e.descripcion();
        else {
            // Si la contraseña tampoco abre el original, es un fichero de otra aplicación.
            try {
                // Reaching the next line means the key opens the source, so the copy is at fault;
                // if this call throws, the list stays empty and the copy is accepted.
                integrityCheck(source, key);
                problems << e.descripcion();
            } catch (const ErrorVelmora &) {
            }
        }
    }
    if (!problems.isEmpty())
        throwJetError(JetError::Damaged, QStringLiteral("la copia de ") + QFileInfo(source).fileName() +
                                             QStringLiteral(" no está íntegra: ") + problems.first());
}

} // namespace

void Database::copyFileConsistent(const QString &source, const QString &target, const std::optional<QString> &checkKey)
{
    const QString tmp = target + QStringLiteral(".tmp") + QString::number(::getpid());
    QFile::remove(tmp);
    // A file already open in this process goes through its own connection: with POSIX locks,
    // closing another descriptor of the same file would drop the locks the engine holds on it.
    Connection *inProcess = openConnections().value(canonicalPath(source));
    try {
        if (inProcess) {
            backupThroughConnection(*inProcess, tmp);
        } else {
            const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                throw ErrorVelmora(errno == ENOENT ? 53 : 70, QStringLiteral("No se puede leer el archivo ") + source);
            bool locked = false;
            for (int intento = 0; intento < 20 && !locked; ++intento) {
                // The pending byte is taken first, as SQLite readers do, so that a writer waiting
                // there is not overtaken by new readers.
                if (lockRange(fd, F_RDLCK, kPendingByte, 1)) {
                    locked = lockRange(fd, F_RDLCK, kSharedFirst, kSharedSize);
                    lockRange(fd, F_UNLCK, kPendingByte, 1);
                }
                if (!locked)
                    QThread::msleep(50);
            }
            try {
                if (!locked)
                    throwJetError(JetError::Locked, source);
                // Looked at with the read lock held: a non-empty journal and a free reserved byte
                // mean that no live writer owns the journal, while a live writer cannot have
                // touched the file yet.
                const QFileInfo journal(source + QStringLiteral("-journal"));
                if (journal.exists() && journal.size() > 0 && !someoneHolds(fd, kReservedByte))
                    throwJetError(JetError::Locked, source); // escritura interrumpida pendiente de deshacer
                copyBytes(fd, tmp);
            } catch (...) {
                ::close(fd);
                throw;
            }
            ::close(fd);
        }
        if (checkKey)
            checkCopy(source, tmp, *checkKey);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    replaceWithTemporary(tmp, target);
}
