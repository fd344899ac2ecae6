#include "core/RutinasGenerales.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/TratarError.h"
#include "core/base/Texto1252.h"

QString LeerFichero(const QString &ruta)
{
    QFile f(ruta);
    if (!f.exists())
        throw ErrorVelmora(NumError::FicheroNoEncontrado, QStringLiteral("No se encontró el fichero"));
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
    return desdeWindows1252(f.readAll());
}

void GrabarFichero(const QString &ruta, const QString &texto)
{
    QSaveFile f(ruta);
    const QByteArray b = aWindows1252(texto);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit())
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
}

bool ExisteFichero(const QString &ruta)
{
    QFileInfo fi(ruta);
    if (!fi.exists() || fi.isDir())
        return false;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly))
        return true;
    // Existe pero no se puede abrir (en uso o sin permiso): cuenta como existente.
    return true;
}

bool CrearDirectorio(const QString &ruta)
{
    // Sólo se crean los niveles terminados en "/"; un último trozo sin "/" no se crea.
    const int ultima = ruta.lastIndexOf(QLatin1Char('/'));
    const QString carpeta = ultima < 0 ? QString() : ruta.left(ultima + 1);
    if (carpeta.isEmpty() || QDir().mkpath(carpeta))
        return true;
    MsgInformacion(QStringLiteral("Se ha producido un error al intentar crear el directorio:\r\r") + ruta);
    return false;
}

QString DirectorioTemporal()
{
    QString base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QStringLiteral("/tmp");
    const QString carpeta = base + QStringLiteral("/velmora-") + QString::number(::getuid());
    const QByteArray c = QFile::encodeName(carpeta);
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("./");
    struct stat st {};
    // Una carpeta de otro dueño, un enlace o con permisos abiertos no se usa.
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return QStringLiteral("./");
    if ((st.st_mode & 0077) != 0 && ::chmod(c.constData(), 0700) != 0)
        return QStringLiteral("./");
    return carpeta + QLatin1Char('/');
}

std::int64_t EspacioLibreEnDisco(const QString &ruta)
{
    struct statvfs s {};
    QString r = ruta;
    while (!r.isEmpty() && !QFileInfo::exists(r))
        r = QFileInfo(r).path() == r ? QString() : QFileInfo(r).path();
    if (r.isEmpty() || ::statvfs(QFile::encodeName(r).constData(), &s) != 0) {
        TratarError(QStringLiteral("Rutinas Generales"), QStringLiteral("EspacioLibreEnDisco#()"),
                    ErrorVelmora(68, QStringLiteral("Dispositivo no disponible")), ruta);
        return -1;
    }
    return static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
}

QString RutaSinMayusculas(const QString &carpeta, const QString &nombre)
{
    QString c = carpeta;
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    if (QFileInfo::exists(c + nombre))
        return c + nombre;
    const QStringList entradas = QDir(c.isEmpty() ? QStringLiteral(".") : c).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0)
            return c + e;
    return c + nombre;
}

int Trocear(const QString &texto, QChar separador, QStringList &trozos)
{
    trozos = Trocear(texto, separador);
    return static_cast<int>(trozos.size());
}

QStringList Trocear(const QString &texto, QChar separador)
{
    if (texto.isEmpty())
        return {};
    return texto.split(separador, Qt::KeepEmptyParts);
}
