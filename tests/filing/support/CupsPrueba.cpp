/*
 * Starts a private cupsd for a test and takes it down again. The constructor writes the
 * configuration and a small backend into a temporary folder, launches the daemon, waits for its
 * socket, points the CUPS client at it and creates the queue with lpadmin. Any step that fails
 * stops the sequence and leaves a text in m_error. Jobs printed to the queue end up in salida.prn,
 * which salida() reads once the queue has drained. The destructor stops the daemon and restores
 * the previous server setting.
 */
#include "filing/support/CupsPrueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>

namespace
{
// Writes the whole text or returns false. Permissions are set after closing, and an empty permisos
// leaves the ones the file was created with.
bool Escribir(const QString &ruta, const QByteArray &texto, QFile::Permissions permisos = {})
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size())
        return false;
    f.close();
    return !permisos || f.setPermissions(permisos);
}

constexpr QFile::Permissions kTodos = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
} // namespace

CupsPrueba::CupsPrueba()
{
    // Kept apart from the value because qgetenv gives an empty array both for an unset variable
    // and for an empty one, and the destructor must restore the right case.
    m_habiaServidor = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_servidorAnterior = qgetenv("CUPS_SERVER");
    // Some early returns in arrancar() give no reason, such as an invalid temporary folder or a
    // failed write; this text covers them, so error() is never empty after a failure.
    if (!arrancar() && m_error.isEmpty())
        m_error = QStringLiteral("cupsd no arranca");
}

CupsPrueba::~CupsPrueba()
{
    // The daemon has to be gone before m_dir is destroyed and its folder removed. It gets 5
    // seconds to end by itself before being killed.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(2000);
    }
    if (m_habiaServidor)
        qputenv("CUPS_SERVER", m_servidorAnterior);
    else
        qunsetenv("CUPS_SERVER");
    // Drops the name set in arrancar(), so that the library goes back to its default server.
    cupsSetServer(nullptr);
}

bool CupsPrueba::arrancar()
{
    QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
    if (cupsd.isEmpty() || lpadmin.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/cups"))) {
        m_error = QStringLiteral("no hay cupsd ni lpadmin en esta máquina (paquete cups)");
        return false;
    }
    if (!m_dir.isValid())
        return false;
    // Los hijos de cupsd (el backend) corren como otro usuario: la carpeta ha de poder recorrerse.
    QFile::setPermissions(m_dir.path(), kTodos);
    for (const char *d : {"conf/ppd", "spool", "cache", "state", "log", "run", "bin/backend"})
        QDir().mkpath(ruta(QLatin1String(d)));
    // This folder is both RequestRoot and TempDir, so unlike the others it is also opened for
    // writing.
    QFile::setPermissions(ruta(QStringLiteral("spool")), kTodos | QFile::WriteGroup | QFile::WriteOther);
    // ServerBin points to our own bin folder so that it can hold the test backend; the system's
    // other helper folders are linked beside it, skipping those not installed.
    for (const char *d : {"filter", "daemon", "notifier", "cgi-bin", "monitor", "driver"})
        if (QFileInfo::exists(QStringLiteral("/usr/lib/cups/") + QLatin1String(d)))
            QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(d), ruta(QStringLiteral("bin/")) + QLatin1String(d));
    const QString socket = ruta(QStringLiteral("run/cups.sock"));
    const QByteArray raiz = m_dir.path().toUtf8();
    // From here on bien chains the writes: after the first failure the remaining files are not
    // written.
    bool bien = Escribir(ruta(QStringLiteral("conf/cupsd.conf")),
                         "Listen " + socket.toUtf8() +
                             "\nLogLevel info\nWebInterface No\nBrowsing No\nMaxJobs 0\nPreserveJobHistory No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                             "</Policy>\n");
    bien = bien && Escribir(ruta(QStringLiteral("conf/cups-files.conf")),
                            "ServerRoot " + raiz + "/conf\nRequestRoot " + raiz + "/spool\nCacheDir " + raiz +
                                "/cache\nStateDir " + raiz + "/state\nTempDir " + raiz + "/spool\nServerBin " + raiz +
                                "/bin\nDataDir /usr/share/cups\nAccessLog " + raiz + "/log/access_log\nErrorLog " +
                                raiz + "/log/error_log\nPageLog " + raiz + "/log/page_log\nPrintcap " + raiz +
                                "/printcap\n");
    // El backend: añade cada trabajo al fichero de la dirección velmora:<ruta>.
    bien = bien && Escribir(ruta(QStringLiteral("bin/backend/velmora")),
                            "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'file velmora \"Velmora\" \"Fichero\"'; exit 0; fi\n"
                            "destino=\"${DEVICE_URI#velmora:}\"\n"
                            "if [ -n \"$6\" ]; then cat \"$6\" >> \"$destino\"; else cat >> \"$destino\"; fi\n",
                            kTodos);
    // Created empty beforehand and writable by everyone, because the backend appends to it as
    // another user.
    bien = bien && Escribir(ruta(QStringLiteral("salida.prn")), QByteArray(),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                QFile::ReadOther | QFile::WriteOther);
    if (!bien)
        return false;
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so m_cupsd remains the daemon itself and can be
    // watched and stopped; otherwise it would detach.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), ruta(QStringLiteral("conf/cupsd.conf")),
                          QStringLiteral("-s"), ruta(QStringLiteral("conf/cups-files.conf"))});
    if (!m_cupsd.waitForStarted(5000)) {
        m_error = QStringLiteral("cupsd no arranca: ") + m_cupsd.errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Ends when the socket appears, after 10 seconds, or as soon as cupsd exits; the check below
    // tells success from the other two.
    while (!QFileInfo::exists(socket) && t.elapsed() < 10000 && m_cupsd.state() == QProcess::Running)
        QThread::msleep(50);
    if (!QFileInfo::exists(socket)) {
        m_error = QStringLiteral("cupsd no abre su socket: ") + QString::fromLocal8Bit(m_cupsd.readAll());
        return false;
    }
    // Both are needed before lpadmin starts: the variable is inherited by child processes, and
    // cupsSetServer changes the library in this one.
    qputenv("CUPS_SERVER", socket.toUtf8());
    cupsSetServer(socket.toUtf8().constData());
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    // No driver or model is given, so jobs pass through unfiltered. The -E must follow -p, where
    // it enables the queue and makes it accept jobs; placed before, it would ask for encryption.
    lp.start(lpadmin, {QStringLiteral("-p"), cola(), QStringLiteral("-v"),
                       QStringLiteral("velmora:") + ruta(QStringLiteral("salida.prn")), QStringLiteral("-E")});
    if (!lp.waitForFinished(15000) || lp.exitCode() != 0) {
        m_error = QStringLiteral("lpadmin no crea la cola: ") + QString::fromLocal8Bit(lp.readAll());
        return false;
    }
    return true;
}

// Polls the active jobs of all users every 100 ms for at most 20 seconds, then returns the whole
// file, with jobs one after another. If time runs out it returns what is there so far, and an
// empty array if the file cannot be opened.
QByteArray CupsPrueba::salida()
{
    QElapsedTimer t;
    t.start();
    const QByteArray nombre = cola().toUtf8();
    while (t.elapsed() < 20000) {
        cups_job_t *trabajos = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &trabajos, nombre.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(n, trabajos);
        // Zero means no active jobs and -1 a failed query; both end the wait.
        if (n <= 0)
            break;
        QThread::msleep(100);
    }
    QFile f(ruta(QStringLiteral("salida.prn")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray CupsPrueba::registro() const
{
    QFile f(ruta(QStringLiteral("log/error_log")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
