/*
 * Gathers the contacts of three tables from two databases into lines "name|NIF|phone|email|type"
 * in Spanish alphabetical order, and cuts such lines back into Contacto records. LineasContactos
 * and ContactosDeLineas share no state but must agree on the order of those five parts.
 */
#include "accounts/ListaContactos.h"

#include <algorithm>

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>

#include "core/storage/Database.h"

namespace
{

struct TablaContactos {
    const char *tabla;
    bool general;
    const char *tipo;
};

constexpr TablaContactos kTablas[] = {
    {"Contribuyentes", true, "Empresa"},
    {"Representantes", false, "Representantes"},
    {"TransparenciaFiscalSocios", false, "Socio (TF)"},
};

} // namespace

QString NombreContacto(const QVariant &apellido1, const QVariant &apellido2, const QVariant &nombre)
{
    // One Null among the three is enough to give no name, and LineasContactos then leaves the row
    // out. An empty text that is not Null does not have this effect.
    if (apellido1.isNull() || apellido2.isNull() || nombre.isNull())
        return {};
    return apellido1.toString() + QLatin1Char(' ') + apellido2.toString() + QLatin1Char(' ') + nombre.toString();
}

QString LimpiarTelefono(const QString &telefono)
{
    QString r = telefono.trimmed();
    // "(91) 12-34.5" becomes "9112345"; a leading "+" is kept.
    r.remove(QRegularExpression(QStringLiteral("[ .\\-()]")));
    return r;
}

QStringList LineasContactos(const Database &general, const Database &ejercicio, QString *tablaFallida)
{
    QStringList lineas;
    for (const TablaContactos &t : kTablas) {
        const QString tabla = QString::fromLatin1(t.tabla);
        const QString tipo = QString::fromUtf8(t.tipo);
        // Set before the read so that, if it throws, the caller knows which table failed; it is
        // cleared once the three have been read.
        if (tablaFallida)
            *tablaFallida = tabla;
        const QString sql = QStringLiteral("Select Apellido1, Apellido2, Nombre, Nif, Telefono, Email from [") + tabla +
                            QLatin1Char(']');
        (t.general ? general : ejercicio).readRows(sql, {}, [&](const RowReader &f) {
            const QString nombre = NombreContacto(f.value(0), f.value(1), f.value(2));
            // Leaves the callback, so it skips this row and not the rest of the table.
            if (nombre.trimmed().isEmpty())
                return;
            lineas << QStringList{nombre, f.text(3), f.text(4), f.text(5), tipo}.join(QLatin1Char('|'));
        });
    }
    if (tablaFallida)
        tablaFallida->clear();
    // Como la lista ordenada de la ventana: por orden alfabético de la línea
    // entera (por el nombre primero), sin distinguir mayúsculas ni acentos.
    QCollator orden{QLocale(QLocale::Spanish, QLocale::Spain)};
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    // Lines that compare as equal keep the order in which they were read.
    std::stable_sort(lineas.begin(), lineas.end(),
                     [&orden](const QString &a, const QString &b) { return orden.compare(a, b) < 0; });
    return lineas;
}

std::vector<Contacto> ContactosDeLineas(const QStringList &lineas)
{
    std::vector<Contacto> r;
    r.reserve(lineas.size());
    for (const QString &l : lineas) {
        const QStringList p = l.split(QLatin1Char('|'));
        // A line with fewer than five parts gives empty fields instead of an index out of range.
        const auto parte = [&p](int i) { return i < p.size() ? p[i] : QString(); };
        r.push_back({parte(0), parte(1), LimpiarTelefono(parte(2)), parte(3), parte(4)});
    }
    return r;
}
