/*
 * Asks the user through dialogos() for a folder, a file or an exit decision, and leaves the answer
 * in the shared Estado() instead of returning it. Both pickers clear RetornoDialogo before their
 * dialog opens, so a cancelled one does not leave the previous choice behind.
 */
#include "core/Selectores.h"

#include <QDir>
#include <QFileInfo>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/OpcionesPrincipal.h"
#include "core/RelojArena.h"

namespace {

QString carpetaInicial(const QString &inicio)
{
    // isDir() is also false for a path that names a file, so that falls back to the current folder
    // too.
    return !inicio.isEmpty() && QFileInfo(inicio).isDir() ? inicio : QDir::currentPath();
}

// "*.EXE;*.txt" -> "Ficheros (*.EXE *.txt)" para el diálogo de Qt.
QString filtroQt(const QString &patron)
{
    QString p = patron.trimmed().isEmpty() ? QStringLiteral("*.*") : patron.trimmed();
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Taken literally, "*.*" needs a dot in the name; "*" also matches names without one.
    if (p == QLatin1String("*.*"))
        p = QStringLiteral("*");
    return QStringLiteral("Ficheros (") + p + QLatin1Char(')');
}

} // namespace

void SelecDir(const QString &titulo, const QString &inicio, const QString &patron)
{
    Q_UNUSED(patron);
    PunteroNormal();
    Estado().RetornoDialogo.clear();
    const QString t = titulo.isEmpty() ? QStringLiteral("Seleccionar un directorio") : titulo;
    Estado().RetornoDialogo = dialogos().elegirCarpeta(t, carpetaInicial(inicio));
}

void SelecDirFichero(const QString &titulo, const QString &inicio, const QString &patron)
{
    PunteroNormal();
    Estado().RetornoDialogo.clear();
    const QString f = dialogos().abrirFichero(titulo, carpetaInicial(inicio), filtroQt(patron));
    if (f.isEmpty())
        return;
    const QFileInfo fi(f);
    QString carpeta = fi.absolutePath();
    if (carpeta.size() > 1 && carpeta.endsWith(QLatin1Char('/')))
        carpeta.chop(1);
    // "/home/ana/x.txt" gives "/home/ana;x.txt", and "/x.txt" gives "/;x.txt".
    Estado().RetornoDialogo = carpeta + QLatin1Char(';') + fi.fileName();
}

void ZovSalir()
{
    Mensaje m{QStringLiteral("¿ Desea salir de la aplicación ?"), TituloPrincipal(), Icono::Pregunta, Botones::SiNo,
              Respuesta::Si};
    Estado().RetornoTexto = dialogos().mensaje(m) == Respuesta::Si ? QString() : QStringLiteral("No");
}
