/*
 * Turns an error into the texts of the report and into a mail URL, masking secrets along the way.
 * ValoresDe cleans the separate values, TextoInformeError lays them out, and CorreoInformeError
 * wraps the result for the configured address. All of them rely on one process-wide list, so a
 * secret has to be registered before the text that may contain it is built.
 */
#include "core/InformeError.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/Escritorio.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"

namespace {

QStringList &secretos()
{
    static QStringList s;
    return s;
}

const QString kCrLf = QStringLiteral("\r\n");
const QString kOculto = QStringLiteral("********");

} // namespace

ValoresInformeError ValoresDe(const DatosError &d)
{
    ValoresInformeError v;
    v.aplicacion = Estado().IdAplicacion + QStringLiteral(" - Versión ") + EstadoAplicacion::kVersion;
    v.modulo = SinSecretos(d.modulo);
    v.rutina = SinSecretos(d.rutina);
    v.numero = QString::number(d.numero);
    const QString desc = SinSecretos(d.descripcion);
    v.descripcion = d.fichero.isEmpty() ? desc : QStringLiteral("Fichero: ") + SinSecretos(d.fichero) + kCrLf + desc;
    return v;
}

QString TextoInformeError(const ValoresInformeError &v, const QString &comentario)
{
    const QStringList lineas{
        QStringLiteral("Se ha detectado algún problema en:"),
        QString(),
        QStringLiteral("Aplicación ...  ") + v.aplicacion,
        QStringLiteral("Pantalla .....  ") + v.modulo,
        QStringLiteral("Rutina .......  ") + v.rutina,
        QString(),
        QString(),
        QStringLiteral("Nº Error .....  ") + v.numero,
        QString(),
        v.descripcion,
        QString(),
        QStringLiteral("Comentario: "),
        comentario,
    };
    // The values may already be masked, but the comment arrives raw, so the whole text goes
    // through again; a second pass leaves the mask as it is.
    return SinSecretos(lineas.join(kCrLf));
}

QString ClaveCorreoSoporte()
{
    return QStringLiteral("EmailSoporte");
}

QString AsuntoInformeError()
{
    return QStringLiteral("De ") + Estado().NombreEmpresaUsuaria + QStringLiteral(" (Informar de un problema)");
}

QUrl CorreoInformeError(const QString &texto)
{
    const QString para = LeerIni(Estado().FicheroIni, QStringLiteral("General"), ClaveCorreoSoporte()).trimmed();
    return UrlCorreo(para, QString(), QString(), AsuntoInformeError(), SinSecretos(texto));
}

void RegistrarSecreto(const QString &secreto)
{
    // An empty entry must stay out: QString::replace with an empty search text would insert the
    // mask around every character.
    if (!secreto.isEmpty() && !secretos().contains(secreto))
        secretos().append(secreto);
}

QString SinSecretos(const QString &texto)
{
    QString t = texto;
    // Los más largos primero, para que uno que contenga a otro no deje restos.
    QStringList s = secretos();
    // With "abc" and "abcdef" registered, replacing "abc" first would turn "abcdef" into
    // "********def".
    std::sort(s.begin(), s.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &x : s)
        t.replace(x, kOculto);
    // Catches values that were not registered. Group 1 keeps the key and the value ends at ";" or
    // at the line end, so "PWD=abc;UID=x" becomes "PWD=********;UID=x".
    static const QRegularExpression conexion(QStringLiteral("(\\b(?:PWD|PASSWORD|KEY)\\s*=\\s*)([^;\\r\\n]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    t.replace(conexion, QStringLiteral("\\1") + kOculto);
    return t;
}
