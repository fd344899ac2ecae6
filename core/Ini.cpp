#include "core/Ini.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/base/Texto1252.h"

namespace {

constexpr int kCorto = 249;
constexpr int kLargo = 9999;

QString quitarBlancosFinales(QString s)
{
    while (!s.isEmpty() && (s.back() == QLatin1Char(' ') || s.back() == QLatin1Char('\t')))
        s.chop(1);
    return s;
}

// Líneas del fichero, aceptando CR LF, LF o CR solo.
QStringList lineas(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = t.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

bool esSeccion(const QString &linea, QString *nombre)
{
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int fin = t.indexOf(QLatin1Char(']'));
    if (fin < 0)
        return false;
    if (nombre)
        *nombre = t.mid(1, fin - 1).trimmed();
    return true;
}

// Separa "clave=valor"; false si la línea no tiene "=".
bool clave(const QString &linea, QString *k, QString *v)
{
    const int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0)
        return false;
    *k = linea.left(igual).trimmed();
    if (v)
        *v = linea.mid(igual + 1);
    return true;
}

// El texto de los bytes del fichero: UTF-8 si lo son (sin la marca de orden de
// bytes del principio), si no Windows-1252. Un fichero con bytes nulos no es
// de texto.
std::optional<QString> decodificar(QByteArray b)
{
    if (b.contains('\0'))
        return std::nullopt;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(b);
    if (!utf8.hasError())
        return texto;
    return desdeWindows1252(b);
}

std::optional<QString> leerTexto(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodificar(f.readAll());
}

// El valor de la clave tal como está en el texto (sin blancos alrededor);
// nada si la sección o la clave no están.
std::optional<QString> buscar(const QString &texto, const QString &seccion, const QString &k)
{
    bool dentro = false;
    for (const QString &l : lineas(texto)) {
        QString nombre;
        if (esSeccion(l, &nombre)) {
            dentro = nombre.compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString kk, v;
        if (dentro && clave(l, &kk, &v) && kk.compare(k, Qt::CaseInsensitive) == 0)
            return v.trimmed();
    }
    return std::nullopt;
}

QString leer(const QString &fichero, const QString &seccion, const QString &k, int maximo)
{
    const auto texto = leerTexto(RutaIni(fichero));
    if (!texto)
        return {};
    QString v = buscar(*texto, seccion, k).value_or(QString());
    // Como GetPrivateProfileString: un valor entre comillas pierde las comillas.
    if (v.size() >= 2 && ((v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"')) ||
                          (v.front() == QLatin1Char('\'') && v.back() == QLatin1Char('\''))))
        v = v.mid(1, v.size() - 2);
    return quitarBlancosFinales(v.left(maximo));
}

// Un carácter de control (NUL, CR, LF, tabulador, los C1...) rompería el
// fichero o haría que se leyera vacío.
bool tieneControl(const QString &s)
{
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// Los bytes que se escriben: Windows-1252 si el texto cabe en 1252 y se lee
// igual (unos bytes 1252 que parecen UTF-8 se leerían de otra forma), si no UTF-8.
QByteArray codificar(const QString &texto)
{
    const QByteArray ansi = aWindows1252(texto);
    if (decodificar(ansi) == texto)
        return ansi;
    return texto.toUtf8();
}

// Temporales de escritura: "<fichero>.<pid>.tmp" junto al fichero.
QString nombreTemporal(const QString &ruta, qint64 pid)
{
    return ruta + QLatin1Char('.') + QString::number(pid) + QStringLiteral(".tmp");
}

// Borra los temporales que dejó una escritura interrumpida (su proceso ya no
// existe, o es este mismo, que no está escribiendo otro).
void borrarTemporalesHuerfanos(const QString &ruta)
{
    const QFileInfo fi(ruta);
    const QString prefijo = fi.fileName() + QLatin1Char('.');
    const QDir carpeta = fi.absoluteDir();
    const QStringList filtro{QDir::toNativeSeparators(prefijo) + QStringLiteral("*.tmp")};
    for (const QString &n : carpeta.entryList(filtro, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!n.startsWith(prefijo))
            continue; // el filtro de QDir no distingue mayúsculas
        bool ok = false;
        const qint64 pid = n.mid(prefijo.size(), n.size() - prefijo.size() - 4).toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        if (pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            QFile::remove(carpeta.filePath(n));
    }
}

// Escribe los bytes en un temporal junto al fichero y lo renombra encima, de
// modo que un fallo nunca deja un fichero a medias.
bool escribirSeguro(const QString &ruta, const QByteArray &bytes, bool proteger)
{
    borrarTemporalesHuerfanos(ruta);
    const QString temporal = nombreTemporal(ruta, ::getpid());
    const QByteArray nt = QFile::encodeName(temporal);
    ::unlink(nt.constData());
    struct stat anterior;
    const bool existe = ::stat(QFile::encodeName(ruta).constData(), &anterior) == 0;
    const int fd = ::open(nt.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, proteger ? 0600 : 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    // Los demás ficheros conservan sus permisos.
    if (!proteger && existe)
        ok = ::fchmod(fd, anterior.st_mode & 07777) == 0;
    qsizetype hecho = 0;
    while (ok && hecho < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + hecho, static_cast<size_t>(bytes.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            hecho += n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(nt.constData(), QFile::encodeName(ruta).constData()) == 0;
    if (!ok)
        ::unlink(nt.constData());
    return ok;
}

} // namespace

QString RutaIni(const QString &fichero)
{
    if (fichero.contains(QLatin1Char('/')))
        return fichero;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + fichero;
}

QString LeerIni(const QString &fichero, const QString &seccion, const QString &k)
{
    return leer(fichero, seccion, k, kCorto);
}

QString LeerIniLargo(const QString &fichero, const QString &seccion, const QString &k)
{
    return leer(fichero, seccion, k, kLargo);
}

bool GrabarIni(const QString &fichero, const QString &seccion, const QString &k, const QString &valor)
{
    // Un carácter de control en el valor, o una clave o sección que no se
    // puede escribir tal cual, metería líneas ajenas en el fichero: no se graba.
    if (tieneControl(valor) || tieneControl(k) || tieneControl(seccion) || k.trimmed().isEmpty() ||
        k.contains(QLatin1Char('=')) || k.trimmed().startsWith(QLatin1Char('[')) || seccion.contains(QLatin1Char(']')))
        return false;
    QString ruta = RutaIni(fichero);
    // Un enlace simbólico se sigue: se reescribe el fichero al que apunta.
    if (const QFileInfo fi(ruta); fi.isSymLink() && fi.exists())
        ruta = fi.canonicalFilePath();
    const auto texto = leerTexto(ruta);
    // Existe pero no se puede leer como texto: no se reescribe encima.
    if (!texto && QFileInfo::exists(ruta))
        return false;
    QStringList ls = texto ? lineas(*texto) : QStringList();
    const QString nueva = k + QLatin1Char('=') + valor.trimmed();

    int inicio = -1; // línea de la sección
    int fin = ls.size();
    for (int i = 0; i < ls.size(); ++i) {
        QString nombre;
        if (esSeccion(ls[i], &nombre)) {
            if (inicio >= 0) { fin = i; break; }
            if (nombre.compare(seccion, Qt::CaseInsensitive) == 0)
                inicio = i;
        }
    }
    if (inicio < 0) {
        if (!ls.isEmpty() && !ls.back().trimmed().isEmpty())
            ls.append(QString());
        ls.append(QLatin1Char('[') + seccion + QLatin1Char(']'));
        ls.append(nueva);
    } else {
        bool hecho = false;
        int ultima = inicio; // última línea no vacía de la sección
        for (int i = inicio + 1; i < fin; ++i) {
            QString kk;
            if (clave(ls[i], &kk, nullptr) && kk.compare(k, Qt::CaseInsensitive) == 0) {
                ls[i] = nueva;
                hecho = true;
                break;
            }
            if (!ls[i].trimmed().isEmpty())
                ultima = i;
        }
        if (!hecho)
            ls.insert(ultima + 1, nueva);
    }

    const QByteArray salida = codificar(ls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Nunca se da por grabado un valor que al leerlo no saldría igual.
    const auto escrito = decodificar(salida);
    if (!escrito || buscar(*escrito, seccion, k) != valor.trimmed())
        return false;

    QDir().mkpath(QFileInfo(ruta).absolutePath());
    // El fichero de configuración del usuario guarda la contraseña de las bases
    // de datos: siempre queda sólo para su dueño. Los demás ficheros conservan
    // sus permisos, salvo que ya estuvieran protegidos.
    const bool proteger = !fichero.contains(QLatin1Char('/')) ||
                          (QFileInfo::exists(ruta) &&
                           !(QFile::permissions(ruta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    return escribirSeguro(ruta, salida, proteger);
}

void ProtegerIni(const QString &fichero)
{
    QFile::setPermissions(RutaIni(fichero), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
