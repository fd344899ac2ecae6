/*
 * Stands in for the taxpayer database with a list in memory, so dialogs can be tested without a
 * file. Tests fill the list and the prepared answers, and afterwards read which codes were looked
 * up and how often the search was opened.
 */
#include "ContribuyentesPrueba.h"

#include <algorithm>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"

void ContribuyentesPrueba::anadir(const QString &codigo, bool mensual, const QString &nif, const QString &nombre,
                                  const QString &email)
{
    filas.append({codigo, nif, nombre, email, mensual});
}

// Returns the first match. The pointer refers into filas, so it is valid only until the list
// changes.
const ContribuyentesPrueba::Contribuyente *ContribuyentesPrueba::buscar(const QString &codigo) const
{
    for (const Contribuyente &c : filas)
        if (c.codigo.compare(codigo, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool ContribuyentesPrueba::ExisteCodigo(const QString &codigo)
{
    // Noted before the possible failure, so failed attempts are counted too. With fallosPendientes
    // at 2, two calls throw and the third answers.
    codigosBuscados.append(codigo);
    if (fallosPendientes > 0) {
        --fallosPendientes;
        throw ErrorVelmora(NumError::BaseBloqueada, QStringLiteral("GEN26.MDB"));
    }
    return buscar(codigo) != nullptr;
}

QString ContribuyentesPrueba::IvaMensual(const QString &codigo)
{
    const Contribuyente *c = buscar(codigo);
    // An unknown code also gives "No".
    return c && c->mensual ? QStringLiteral("Sí") : QStringLiteral("No");
}

bool ContribuyentesPrueba::HayContribuyentes()
{
    if (!filas.isEmpty())
        return true;
    MsgInformacion(QStringLiteral("No hay ningún registro en la dase de datos."));
    return false;
}

QString ContribuyentesPrueba::BuscarCodigo()
{
    ++busquedas;
    return elegidoEnBuscador;
}

QVector<FilaCodigo> ContribuyentesPrueba::ListarCodigos(OrdenCodigos orden, bool soloConEmail)
{
    QVector<FilaCodigo> lista;
    for (const Contribuyente &c : filas)
        if (!soloConEmail || !c.email.trimmed().isEmpty())
            lista.append({c.codigo, c.nif, c.nombre});
    const auto clave = [orden](const FilaCodigo &f) {
        return orden == OrdenCodigos::Codigo ? f.codigo : orden == OrdenCodigos::Nif ? f.nif : f.nombre;
    };
    // A stable sort keeps rows with equal keys, such as several empty names, in the order they
    // were added.
    std::stable_sort(lista.begin(), lista.end(), [&](const FilaCodigo &a, const FilaCodigo &b) {
        return clave(a).compare(clave(b), Qt::CaseInsensitive) < 0;
    });
    return lista;
}
