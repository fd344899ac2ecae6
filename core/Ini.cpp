#include "core/Ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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

QString leerTexto(const QString &ruta, bool *ok)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    QByteArray b = f.readAll();
    // Un fichero que no es de texto (con bytes nulos) se lee como vacío.
    if (b.contains('\0')) {
        *ok = false;
        return {};
    }
    *ok = true;
    return desdeWindows1252(b);
}

QString leer(const QString &fichero, const QString &seccion, const QString &k, int maximo)
{
    bool ok = false;
    const QString texto = leerTexto(RutaIni(fichero), &ok);
    if (!ok)
        return {};
    bool dentro = false;
    for (const QString &l : lineas(texto)) {
        QString nombre;
        if (esSeccion(l, &nombre)) {
            dentro = nombre.compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro)
            continue;
        QString kk, v;
        if (clave(l, &kk, &v) && kk.compare(k, Qt::CaseInsensitive) == 0) {
            v = v.trimmed();
            // Como GetPrivateProfileString: un valor entre comillas pierde las comillas.
            if (v.size() >= 2 && ((v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"')) ||
                                  (v.front() == QLatin1Char('\'') && v.back() == QLatin1Char('\''))))
                v = v.mid(1, v.size() - 2);
            return quitarBlancosFinales(v.left(maximo));
        }
    }
    return {};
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
    // Un salto de línea en el valor, o una clave o sección que no se puede
    // escribir tal cual, metería líneas ajenas en el fichero: no se graba.
    const auto salto = [](const QString &s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); };
    if (salto(valor) || salto(k) || salto(seccion) || k.trimmed().isEmpty() || k.contains(QLatin1Char('=')) ||
        k.trimmed().startsWith(QLatin1Char('[')) || seccion.contains(QLatin1Char(']')))
        return false;
    const QString ruta = RutaIni(fichero);
    bool ok = false;
    QString texto = leerTexto(ruta, &ok);
    if (!ok && QFileInfo::exists(ruta)) {
        // Existe pero no se puede leer como texto: no se reescribe encima.
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly) || f.readAll().contains('\0'))
            return false;
    }
    QStringList ls = ok ? lineas(texto) : QStringList();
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

    QDir().mkpath(QFileInfo(ruta).absolutePath());
    // El fichero de configuración del usuario guarda la contraseña de las bases
    // de datos: siempre queda sólo para su dueño. Los demás ficheros conservan
    // sus permisos, salvo que ya estuvieran protegidos.
    const bool proteger = !fichero.contains(QLatin1Char('/')) ||
                          (QFileInfo::exists(ruta) &&
                           !(QFile::permissions(ruta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    QSaveFile f(ruta);
    // Sin búfer: así una escritura que no cabe (disco lleno) se ve en write();
    // con búfer, QSaveFile confirmaría un fichero cortado.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (proteger)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray salida = aWindows1252(ls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (f.write(salida) != salida.size())
        return false;
    return f.commit();
}

void ProtegerIni(const QString &fichero)
{
    QFile::setPermissions(RutaIni(fichero), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
