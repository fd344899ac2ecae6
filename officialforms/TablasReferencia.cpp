/*
 * Turns reference CSV files into two products: the model chart of accounts, first as a map and
 * then as database rows, and the text of the municipality table. Both readers go through LeerCsv,
 * which splits a file into cells and remembers the line where each row starts, so that later
 * checks can point at it. Broken rows go to the caller's error list and reading continues, so a
 * result has to be judged together with that list.
 */
#include "officialforms/TablasReferencia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/base/Texto1252.h"
#include "core/storage/Database.h"
#include "core/storage/Recordset.h"

namespace
{

// Filas de un CSV (UTF-8, separador ",", comillas dobles); la primera da las columnas.
struct Csv {
    QStringList columnas;
    std::vector<QStringList> filas;
    std::vector<int> lineas;
    // A column that does not exist gives index -1 and a short row lacks the cell;
    // QStringList::value answers both with an empty string. `fila` itself is not range checked.
    QString valor(size_t fila, const char *columna) const
    {
        return filas[fila].value(columnas.indexOf(QString::fromLatin1(columna)));
    }
};

bool LeerCsv(const QString &ruta, Csv &csv, const QStringList &exigidas, std::vector<ErrorDiseno> &errores)
{
    const QString nombre = QFileInfo(ruta).fileName();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        errores.push_back({nombre, 0, QStringLiteral("no se puede leer el fichero")});
        return false;
    }
    const QString texto = QString::fromUtf8(f.readAll());
    QStringList fila;
    QString celda;
    bool comillas = false, hayAlgo = false;
    int linea = 1, lineaFila = 1;
    auto cerrarFila = [&] {
        fila << celda;
        if (csv.columnas.isEmpty())
            csv.columnas = fila;
        else if (hayAlgo) {
            csv.filas.push_back(fila);
            csv.lineas.push_back(lineaFila);
        }
        fila.clear();
        celda.clear();
        hayAlgo = false;
        lineaFila = linea + 1;
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (comillas) {
            // A doubled quote inside quotes is one literal quote and must be tested before the
            // closing one: "a ""b"", c" is the single cell a "b", c.
            if (c == QLatin1Char('"') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"')) {
                celda += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                comillas = false;
            } else {
                if (c == QLatin1Char('\n'))
                    ++linea;
                celda += c;
            }
        } else if (c == QLatin1Char('"')) {
            comillas = hayAlgo = true;
        } else if (c == QLatin1Char(',')) {
            fila << celda;
            celda.clear();
            hayAlgo = true;
        } else if (c == QLatin1Char('\n')) {
            cerrarFila();
            ++linea;
        } else if (c != QLatin1Char('\r')) {
            celda += c;
            hayAlgo = true;
        }
    }
    if (hayAlgo || !celda.isEmpty())
        cerrarFila();
    for (const QString &c : exigidas)
        if (!csv.columnas.contains(c)) {
            errores.push_back({nombre, 1, QStringLiteral("falta la columna ") + c});
            return false;
        }
    for (size_t i = 0; i < csv.filas.size(); ++i)
        if (csv.filas[i].size() != csv.columnas.size())
            errores.push_back(
                {nombre, csv.lineas[i], QStringLiteral("la fila no tiene %1 columnas").arg(csv.columnas.size())});
    return true;
}

} // namespace

// --- Plan contable modelo ---

// El plan general con las cuentas que sólo tiene el de pymes: una sola tabla
// sirve a las dos clases de sociedad (las cuentas de ambos llevan el nombre del
// plan general, que es el mismo en los dos).
std::map<QString, CuentaModelo> LeerPlanContable(const QDir &fuentes, std::vector<ErrorDiseno> &errores)
{
    std::map<QString, CuentaModelo> plan;
    for (const char *nombre : {"pgc-2007.csv", "pgc-pymes-2007.csv"}) {
        Csv csv;
        if (!LeerCsv(fuentes.filePath(QString::fromLatin1(nombre)), csv,
                     {QStringLiteral("cuenta"), QStringLiteral("descripcion")}, errores))
            continue;
        for (size_t i = 0; i < csv.filas.size(); ++i) {
            const QString cuenta = csv.valor(i, "cuenta").trimmed(),
                          descripcion = csv.valor(i, "descripcion").trimmed();
            if (cuenta.isEmpty() || cuenta.size() > 9 || descripcion.isEmpty()) {
                errores.push_back({QString::fromLatin1(nombre), csv.lineas[i],
                                   QStringLiteral("cuenta de 1 a 9 caracteres con su nombre")});
                continue;
            }
            // emplace leaves an existing key alone, so for an account in both files the name from
            // pgc-2007.csv, read first, is the one that stays.
            plan.emplace(cuenta, CuentaModelo{descripcion, QString()});
        }
    }
    // Las casillas del Modelo 200 que alimenta cada cuenta (las escribe el diseño del 200).
    const QString ruta = fuentes.filePath(QStringLiteral("impresos/casillas-200.tsv"));
    QFile f(ruta);
    if (!f.exists())
        return plan;
    const QString nombre = QStringLiteral("casillas-200.tsv");
    if (!f.open(QIODevice::ReadOnly)) {
        errores.push_back({nombre, 0, QStringLiteral("no se puede leer el fichero")});
        return plan;
    }
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    std::map<QString, int> vistas;
    for (int i = 0; i < lineas.size(); ++i) {
        const QString l = lineas[i].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')) || (i == 0 && l.startsWith(QLatin1String("Cuenta"))))
            continue;
        const QStringList c = l.split(QLatin1Char('\t'));
        const QString cuenta = c.value(0).trimmed(), casilla = c.value(1).trimmed();
        const auto it = plan.find(cuenta);
        bool okHoja = false, okCampo = false;
        // Example: 03045 gives hoja 3 and campo 45 and passes; 03081 is refused because campo goes
        // beyond 80.
        const int hoja = casilla.left(2).toInt(&okHoja), campo = casilla.mid(2).toInt(&okCampo);
        if (c.size() != 2)
            errores.push_back({nombre, i + 1, QStringLiteral("la línea es Cuenta<TAB>CasillaSoc")});
        else if (it == plan.end())
            errores.push_back({nombre, i + 1, QStringLiteral("la cuenta %1 no está en el plan contable").arg(cuenta)});
        else if (casilla.size() != 5 || !okHoja || !okCampo || hoja < 1 || hoja > 9 || campo < 1 || campo > 80)
            errores.push_back(
                {nombre, i + 1,
                 QStringLiteral("la casilla \"%1\" ha de ser ppiii con hoja 01..09 y campo 001..080").arg(casilla)});
        else if (vistas.count(cuenta))
            errores.push_back(
                {nombre, i + 1,
                 QStringLiteral("la cuenta %1 ya tiene casilla (línea %2)").arg(cuenta).arg(vistas[cuenta])});
        else {
            // Recorded only for accepted lines, so a rejected one does not block a later correct
            // line for the same account.
            vistas[cuenta] = i + 1;
            it->second.casillaSoc = casilla;
        }
    }
    return plan;
}

void CargarPlanContable(Database &db, const std::map<QString, CuentaModelo> &plan)
{
    Recordset rs = db.openRecordset(QStringLiteral("PGContable"), RecordsetType::Table);
    // One transaction covers the whole table; rows go in by account code, the order of the map.
    db.beginTrans();
    for (const auto &[cuenta, c] : plan) {
        rs.addNew();
        rs.setValue(QStringLiteral("Cuenta"), cuenta);
        rs.setValue(QStringLiteral("Descripcion"), c.descripcion);
        if (!c.casillaSoc.isEmpty())
            rs.setValue(QStringLiteral("CasillaSoc"), c.casillaSoc);
        rs.update();
    }
    db.commitTrans();
}

// --- Municipios ---

// MUNICIPIOS.TAB: código de cinco cifras (provincia y municipio), un blanco y el
// nombre en mayúsculas; Windows-1252 y CR LF.
QString TextoMunicipios(const QString &ruta, std::vector<ErrorDiseno> &errores)
{
    Csv csv;
    const QString nombre = QFileInfo(ruta).fileName();
    if (!LeerCsv(ruta, csv, {QStringLiteral("provincia"), QStringLiteral("municipio"), QStringLiteral("nombre")},
                 errores))
        return QString();
    QString texto;
    for (size_t i = 0; i < csv.filas.size(); ++i) {
        const QString prov = csv.valor(i, "provincia").trimmed(), mun = csv.valor(i, "municipio").trimmed();
        const QString linea = prov + mun + QLatin1Char(' ') + csv.valor(i, "nombre").trimmed().toUpper();
        bool ok = prov.size() == 2 && mun.size() == 3;
        for (QChar c : prov + mun)
            ok = ok && c.isDigit();
        // The second test works by round trip: a character with no place in Windows-1252 does not
        // come back equal to the original.
        if (!ok)
            errores.push_back({nombre, csv.lineas[i], QStringLiteral("provincia de dos cifras y municipio de tres")});
        else if (desdeWindows1252(aWindows1252(linea)) != linea)
            errores.push_back(
                {nombre, csv.lineas[i], QStringLiteral("el nombre no se puede escribir en Windows-1252")});
        // Refused lines are appended too; the caller has to look at `errores` before using the
        // text.
        texto += linea + QStringLiteral("\r\n");
    }
    return texto;
}
