/*
 * Gathers general helpers that other code calls directly: Windows-1252 text files, folders and a
 * private temporary directory, paths matched without regard to case, launching programs, synthetic
 * keys and focus, opening pages and mail, wheel handling, text encoding and stock warnings.
 * Failures are reported in one of two ways: some functions throw ErrorVelmora, others return
 * false, zero or an empty value, in some cases after showing a message. Messages are preceded by
 * PunteroNormal so that no hourglass stays over them. The state kept between calls is the table of
 * wheel filters, which ActivarRuedaGrid and DesactivarRuedaGrid share.
 */
#include "core/RutinasGenerales.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "core/Dialogos.h"
#include "core/Escritorio.h"
#include "core/ErrorVelmora.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/base/Texto1252.h"

QString LeerFichero(const QString &ruta)
{
    QFile f(ruta);
    // Absence is tested apart from a failed open because each has its own error number, which
    // callers can tell apart.
    if (!f.exists())
        throw ErrorVelmora(NumError::FicheroNoEncontrado, QStringLiteral("No se encontró el fichero"));
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
    return desdeWindows1252(f.readAll());
}

void GrabarFichero(const QString &ruta, const QString &texto)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure leaves
    // the previous file with its content.
    QSaveFile f(ruta);
    const QByteArray b = aWindows1252(texto);
    // Sin búfer, para que un disco lleno se vea en write() y nunca se confirme
    // un fichero cortado.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(b) != b.size() || !f.commit())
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
    // "/a/b/c" creates "/a/b/" and "/a/b/c/" creates all three levels. A name with no "/" gives an
    // empty folder, which counts as success with nothing created.
    const QString carpeta = ultima < 0 ? QString() : ruta.left(ultima + 1);
    bool ok = false;
    {
        // The inner block ends the hourglass before any message is shown.
        RelojArena reloj;
        ok = carpeta.isEmpty() || QDir().mkpath(carpeta);
    }
    if (ok)
        return true;
    PunteroNormal();
    MsgInformacion(QStringLiteral("Se ha producido un error al intentar crear el directorio:\r\r") + ruta);
    return false;
}

namespace {

// Prepara `carpeta` (sólo su último nivel) como carpeta privada del usuario.
// Una carpeta de otro dueño, un enlace o con permisos que no se pueden cerrar no sirve.
bool carpetaPrivada(const QString &carpeta)
{
    const QByteArray c = QFile::encodeName(carpeta);
    // An existing entry is accepted here, but it still has to pass the checks below.
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link fails the S_ISDIR test instead of being
    // followed to its target.
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // The mask keeps the bits of group and others: 0755 gives 0055, so chmod must succeed, while
    // 0700 gives 0 and passes at once.
    return (st.st_mode & 0077) == 0 || ::chmod(c.constData(), 0700) == 0;
}

QString temporalEnTmp()
{
    QString base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QStringLiteral("/tmp");
    // The user number keeps the users of a shared folder apart: user 1000 gets
    // "/tmp/velmora-1000".
    return base + QStringLiteral("/velmora-") + QString::number(::getuid());
}

QString temporalEnCache()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/temporal");
}

} // namespace

QString DirectorioTemporal()
{
    // Otro usuario puede ocupar el nombre en la carpeta común: entonces se usa la caché del usuario.
    const QString tmp = temporalEnTmp();
    if (carpetaPrivada(tmp))
        return tmp + QLatin1Char('/');
    const QString cache = temporalEnCache();
    // mkpath creates only the parent levels. The last one is left to carpetaPrivada, which creates
    // it with mode 0700.
    if (!cache.isEmpty() && QDir().mkpath(QFileInfo(cache).absolutePath()) && carpetaPrivada(cache))
        return cache + QLatin1Char('/');
    // An empty result means that neither place could be prepared; callers must test for it or use
    // DirectorioTemporalOError.
    return {};
}

QString DirectorioTemporalOError()
{
    const QString carpeta = DirectorioTemporal();
    if (carpeta.isEmpty())
        throw ErrorVelmora(75, QStringLiteral("No se ha podido preparar una carpeta temporal privada en ") +
                                   temporalEnTmp() + QStringLiteral(" ni en ") + temporalEnCache() +
                                   QStringLiteral(".\rCompruebe el dueño y los permisos de esas carpetas."));
    return carpeta;
}

bool HayDirectorioTemporal()
{
    try {
        DirectorioTemporalOError();
        return true;
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        MsgInformacion(e.descripcion());
        return false;
    }
}

bool FicheroSoloDelDueno(const QString &ruta)
{
    // Only the owner's execute bit is carried over, so 0755 becomes 0700 and 0644 becomes 0600.
    const QFileDevice::Permissions ejecutable = QFile::permissions(ruta) & QFileDevice::ExeOwner;
    return QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | ejecutable);
}

std::int64_t EspacioLibreEnDisco(const QString &ruta)
{
    struct statvfs s {};
    QString r = ruta;
    // Climbs to the nearest existing folder, so the space can be asked for a path not yet created.
    // At the root, path() returns the same text, and the empty string ends the loop.
    while (!r.isEmpty() && !QFileInfo::exists(r))
        r = QFileInfo(r).path() == r ? QString() : QFileInfo(r).path();
    if (r.isEmpty() || ::statvfs(QFile::encodeName(r).constData(), &s) != 0) {
        TratarError(QStringLiteral("Rutinas Generales"), QStringLiteral("EspacioLibreEnDisco#()"),
                    ErrorVelmora(68, QStringLiteral("Dispositivo no disponible")), ruta);
        return -1;
    }
    // f_bavail counts the blocks that ordinary users may take, in units of f_frsize: 250000 blocks
    // of 4096 bytes give 1024000000. The widening before the product avoids overflow in a narrower
    // type.
    return static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
}

QString SinBarraFinal(QString texto)
{
    // "/datos//" becomes "/datos", and the root "/" becomes an empty string.
    while (texto.endsWith(QLatin1Char('/')))
        texto.chop(1);
    return texto;
}

QString ConBarra(const QString &carpeta)
{
    // An empty folder stays empty; adding the slash would turn a relative path into the root.
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

QString RutaSinMayusculas(const QString &carpeta, const QString &nombre)
{
    QString c = carpeta;
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    // An exact match wins over another entry that differs only in case, and it spares listing the
    // folder.
    if (QFileInfo::exists(c + nombre))
        return c + nombre;
    // With no folder the current one is listed, but the result is the bare name, so it stays
    // relative.
    const QStringList entradas = QDir(c.isEmpty() ? QStringLiteral(".") : c).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0)
            return c + e;
    // When nothing matches, the path comes back as requested. A returned path is therefore no
    // proof that the file exists.
    return c + nombre;
}

int Trocear(const QString &texto, QChar separador, QStringList &trozos)
{
    trozos = Trocear(texto, separador);
    return static_cast<int>(trozos.size());
}

QStringList Trocear(const QString &texto, QChar separador)
{
    // split() on an empty text would give one empty piece; here the count must be 0. "a;;b" gives
    // three pieces, the middle one empty.
    if (texto.isEmpty())
        return {};
    return texto.split(separador, Qt::KeepEmptyParts);
}

VisorTexto VisorParaTamano(std::int64_t bytes)
{
    // A file of exactly the threshold size still goes to Bloc.
    return bytes > kUmbralVisorTexto ? VisorTexto::Documentos : VisorTexto::Bloc;
}

std::int64_t VerFicheroTexto(const QString &ruta, int estiloVentana)
{
    Q_UNUSED(estiloVentana);
    // Los dos visores de antes son en Linux el que el escritorio asocie al
    // fichero; el umbral sigue decidiendo cuál se pediría (VisorParaTamano).
    if (!QFileInfo(ruta).isFile())
        return 0;
    // An absolute path begins with "/", so a file name starting with "-" is not taken for an
    // option. The number returned is the process of xdg-open, not that of the viewer it launches.
    return IniciarProceso(QStringLiteral("xdg-open"), {QFileInfo(ruta).absoluteFilePath()});
}

std::int64_t IniciarProceso(const QString &programa, const QStringList &argumentos, bool oculto)
{
    Q_UNUSED(oculto);
    if (programa.isEmpty())
        return 0;
    qint64 pid = 0;
    QProcess p;
    p.setProgram(programa);
    p.setArguments(argumentos);
    // A detached process outlives this local QProcess, whose destructor would otherwise kill it.
    if (!p.startDetached(&pid))
        return 0;
    return pid;
}

bool EjecutarYEsperar(const QString &programa, const QStringList &argumentos, int limiteMs,
                      bool esperarInactivo, bool oculto)
{
    Q_UNUSED(oculto);
    if (programa.isEmpty())
        return false;
    // In the QProcess waits -1 means no limit. The limit applies to the start and to the end
    // separately, so 5000 can add up to about 10 seconds.
    const int limite = limiteMs <= 0 ? -1 : limiteMs;
    // Sin padre: si se agota el tiempo el programa sigue y el objeto se libera
    // cuando termine, en lugar de matarlo al salir de aquí.
    auto *p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setInputChannelMode(QProcess::ForwardedInputChannel);
    p->start(programa, argumentos);
    if (!p->waitForStarted(limite)) {
        // A false result has two causes: the program failed to start, or it is still starting when
        // the time runs out. Only in the first case can the object be deleted now.
        const bool arrancando = p->state() == QProcess::Starting;
        if (!arrancando) {
            delete p;
            return false;
        }
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return false;
    }
    if (esperarInactivo) {
        // Linux no sabe si un programa espera al usuario: basta con que haya arrancado.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return true;
    }
    // True means that the program ended within the limit; its exit code is not examined.
    if (p->waitForFinished(limite)) {
        delete p;
        return true;
    }
    if (p->state() == QProcess::NotRunning) {
        delete p;
        return false;
    }
    // The time ran out with the program still running. The object must live until finished()
    // arrives, which needs a running event loop.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return false;
}

void Esperar(double segundos)
{
    // Written as a negation so that NaN is rejected too, along with zero and negative values.
    if (!(segundos > 0))
        return;
    const qint64 total = static_cast<qint64>(segundos * 1000.0 + 0.5);
    QElapsedTimer reloj; // monótono
    reloj.start();
    while (reloj.elapsed() < total) {
        const qint64 queda = total - reloj.elapsed();
        if (QCoreApplication::instance()) {
            // Pending events are handled during the wait, so the window keeps responding. Other
            // handlers can therefore run before Esperar returns, and the caller's state may have
            // changed by then.
            QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(std::min<qint64>(queda, 20)));
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(std::max<qint64>(queda, 0), 5)));
        } else {
            QThread::msleep(static_cast<unsigned long>(queda));
        }
    }
}

bool ActivarAplicacion(const QString &titulo)
{
    if (titulo.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QWindowList ventanas = QGuiApplication::topLevelWindows();
    QWindow *elegida = nullptr;
    // The first pass wants the exact title and only then does a second accept a prefix, so
    // "Velmora" prefers a window with just that title to "Velmora 2025". Only windows of this
    // process are searched.
    for (QWindow *w : ventanas)
        if (w->isVisible() && w->title() == titulo) {
            elegida = w;
            break;
        }
    if (!elegida)
        for (QWindow *w : ventanas)
            if (w->isVisible() && w->title().startsWith(titulo)) {
                elegida = w;
                break;
            }
    if (!elegida)
        return false;
    elegida->raise();
    elegida->requestActivate();
    return true;
}

bool CerrarOtraAplicacion()
{
    return false;
}

void EnviarTecla(QObject *destino, int teclaQt, bool mayusculas, bool control)
{
    // Without a target the key goes to the object that has the focus; if there is none, nothing is
    // sent.
    if (!destino && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        destino = QGuiApplication::focusObject();
    if (!destino)
        return;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    int tecla = teclaQt;
    // Shift takes precedence: when both flags are set, control is ignored.
    if (mayusculas) {
        mods = Qt::ShiftModifier;
        if (tecla == Qt::Key_Tab)
            tecla = Qt::Key_Backtab; // así llega Mayúsculas + Tab desde el teclado
    } else if (control) {
        mods = Qt::ControlModifier;
    }
    // The event is queued and handled later by the event loop. postEvent takes ownership, so it
    // must be created with new and not deleted here.
    QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, tecla, mods));
}

void MoverFoco(bool siguiente, QObject *desde)
{
    EnviarTecla(desde, Qt::Key_Tab, !siguiente, false);
}

QUrl UrlPermitida(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    QUrl url;
    if (t.contains(QLatin1String("://")) || t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        url = QUrl(t, QUrl::TolerantMode);
    else if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        url = QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);
    else if (QFileInfo::exists(t))
        return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
    else
        return {};
    if (!url.isValid())
        return {};
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("http") || esquema == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (esquema == QLatin1String("mailto"))
        return url;
    // Sólo ficheros de esta máquina: nada de "file://otra-maquina/...".
    if (esquema == QLatin1String("file") && url.host().isEmpty() && QFileInfo::exists(url.toLocalFile()))
        return url;
    return {};
}

bool AbrirPagina(const QString &texto)
{
    // An empty text returns false with no message, unlike a page that could not be opened.
    if (texto.isEmpty())
        return false;
    const QUrl url = UrlPermitida(texto);
    if (url.isValid() && !url.isEmpty() && escritorio().abrir(url))
        return true;
    PunteroNormal();
    MsgInformacion(QStringLiteral("No se ha podido acceder a la página ") + texto);
    return false;
}

QUrl UrlCorreo(const QString &para, const QString &cc, const QString &cco, const QString &asunto,
               const QString &cuerpo)
{
    // Las direcciones conservan "@" y las comas que separan varias.
    const auto dir = [](const QString &s) { return QUrl::toPercentEncoding(s.trimmed(), "@,"); };
    // Encoding everything keeps the text inside its field: a subject "a&b" becomes "a%26b", where
    // a bare "&" would begin another parameter.
    const auto parte = [](const QString &s) { return QUrl::toPercentEncoding(s); };
    QByteArray u = "mailto:" + dir(para) + "?cc=" + dir(cc) + "&bcc=" + dir(cco) + "&subject=" +
                   parte(asunto) + "&body=" + parte(cuerpo);
    // The text is already percent-encoded, so it is read as encoded data and not encoded a second
    // time.
    return QUrl::fromEncoded(u, QUrl::StrictMode);
}

bool AbrirCorreo(const QString &para, const QString &cc, const QString &cco, const QString &asunto,
                 const QString &cuerpo)
{
    bool ok = false;
    {
        RelojArena reloj;
        ok = escritorio().abrir(UrlCorreo(para, cc, cco, asunto, cuerpo));
    }
    // This clears every hourglass, including the caller's. No message is shown on failure, so the
    // caller has to act on the result.
    PunteroNormal();
    return ok;
}

namespace {

// Filtro de la rueda para un control del buscador.
class FiltroRueda final : public QObject {
public:
    FiltroRueda(QObject *padre, std::function<void(int)> mover) : QObject(padre), m_mover(std::move(mover)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Wheel && m_mover) {
            const auto *w = static_cast<QWheelEvent *>(e);
            // Some devices report the turn only on the horizontal axis, which is used when the
            // vertical one is zero. A negative delta asks for the next row.
            const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
            // Cada giro mueve exactamente una fila, sea cual sea su tamaño.
            m_mover(delta < 0 ? +1 : -1);
        }
        return false; // el giro sigue llegando al control
    }

private:
    std::function<void(int)> m_mover;
};

QHash<QString, QPointer<FiltroRueda>> &filtrosRueda()
{
    // The key is the control's name in capitals. Each filter is a child of its control and dies
    // with it, and QPointer then reads as null instead of dangling.
    static QHash<QString, QPointer<FiltroRueda>> f;
    return f;
}

QString nombreRueda(QObject *control)
{
    if (!control)
        return {};
    const QString n = control->objectName().toUpper();
    // Only controls named DBGRID or TEXT1, in any case, are served. For the rest the empty name
    // makes both public functions return without doing anything.
    return n == QLatin1String("DBGRID") || n == QLatin1String("TEXT1") ? n : QString();
}

} // namespace

void ActivarRuedaGrid(QObject *control, std::function<void(int)> moverFila)
{
    const QString n = nombreRueda(control);
    if (n.isEmpty())
        return;
    // Any earlier filter under this name goes first; otherwise a second activation would leave two
    // on the control and each turn would move two rows. As the table is keyed by name, a filter on
    // another control with the same name is removed as well.
    DesactivarRuedaGrid(control);
    auto *f = new FiltroRueda(control, std::move(moverFila));
    control->installEventFilter(f);
    filtrosRueda().insert(n, f);
}

void DesactivarRuedaGrid(QObject *control)
{
    const QString n = nombreRueda(control);
    if (n.isEmpty())
        return;
    // take() drops the entry even when the filter has already died with its control.
    QPointer<FiltroRueda> f = filtrosRueda().take(n);
    if (f) {
        if (QObject *obj = f->parent())
            obj->removeEventFilter(f);
        delete f.data();
    }
}

QString Reemplazar(const QString &texto, const QString &buscar, const QString &reemplazo)
{
    if (buscar.isEmpty())
        return texto;
    // Se busca en el propio texto sin distinguir mayúsculas: en una copia en
    // mayúsculas las posiciones se desplazan tras una "ß" o una ligadura.
    QString r;
    qsizetype desde = 0;
    // The search resumes after each match in the original text, so the inserted text is never
    // searched. Replacing "x" by "xx" in "aXbxc" finds positions 1 and 3 and gives "axxbxxc".
    for (qsizetype i; (i = texto.indexOf(buscar, desde, Qt::CaseInsensitive)) >= 0; desde = i + buscar.size())
        r.append(QStringView(texto).mid(desde, i - desde)).append(reemplazo);
    return r.append(QStringView(texto).mid(desde));
}

QString BorrarCaracter(QString &texto, QChar caracter)
{
    // The caller's own string is changed, and the same text is also returned.
    texto.remove(caracter, Qt::CaseSensitive);
    return texto;
}

QString CodificarURL(const QString &texto)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray b = aWindows1252(texto);
    QString r;
    // In the worst case each byte takes three characters, as in "%F1".
    r.reserve(b.size() * 3);
    for (const char ch : b) {
        // char may be signed; without the cast, bytes from 0x80 up could give negative indexes
        // into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ')
            r += QLatin1Char('+');
        else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            r += QLatin1Char(static_cast<char>(c));
        else {
            // "é" is the single byte 0xE9 in Windows-1252: the high half gives E and the low half
            // 9, so "%E9" and not the two-byte UTF-8 form.
            r += QLatin1Char('%');
            r += QLatin1Char(kHex[c >> 4]);
            r += QLatin1Char(kHex[c & 0x0F]);
        }
    }
    return r;
}

bool UsadoEnOtraAplicacion(const std::function<QVariant(const QString &)> &leerCampo, int indice)
{
    for (int i = 1; i <= 5; ++i) {
        // The application's own mark does not count. With indice 2, Apl2 = 1 and Apl4 = 1, the
        // answer comes from Apl4; an indice outside 1 to 5 examines all five fields.
        if (i == indice)
            continue;
        const QVariant v = leerCampo(QStringLiteral("Apl") + QString::number(i));
        bool ok = false;
        // Null values and texts that are not numbers count as not used.
        if (!v.isNull() && v.toInt(&ok) == 1 && ok)
            return true;
    }
    return false;
}

bool UsadoEnOtraAplicacion(const QVariantMap &fila, int indice)
{
    // A field missing from the row gives an invalid QVariant, which is null, so it counts as not
    // used.
    return UsadoEnOtraAplicacion([&fila](const QString &campo) { return fila.value(campo); }, indice);
}

void OpcionNoDisponibleVersion()
{
    PunteroNormal();
    MsgInformacion(QStringLiteral("La opción no está disponible en esta versión."));
}

void AvisoAplicacionEnUso(const QString &texto)
{
    PunteroNormal();
    dialogos().mensaje(Mensaje{QStringLiteral("Se está ejecutando alguna aplicación de Zov de ejercicios anteriores.\r\n"
                                              "Cierre todos los aplicativos y repita la esta operación.\r\n\r\n") +
                                   texto,
                               QStringLiteral("Información"), Icono::Aviso, Botones::Aceptar, {}});
}

void AvisoFaltaFichero(const QString &nombre)
{
    PunteroNormal();
    MsgInformacion(QStringLiteral("No se encuentra en la partición de programas el fichero ") + nombre.toUpper() +
                   QStringLiteral("\r\n\r\nIntente reinstalar la aplicación o contacte con Zov Informática."));
}
