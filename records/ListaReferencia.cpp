/*
 * Loads the reference lists, searches them and turns a chosen line into values for the fields of
 * the window that opened the selector. Cargar reads the files into entries holding the shown text
 * and up to three answer values. Elegir returns the field values directly, except for
 * municipalities: those travel as text through Estado().RetornoTexto, and AsignarMunicipio must be
 * called afterwards to collect them. Both ways end in repartir, which maps values to field
 * numbers.
 */
#include "records/ListaReferencia.h"

#include <QHash>
#include <algorithm>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/base/TextoBusqueda.h"

namespace {

const int kNumeroProvincias = 52;

// Un fichero de referencia: su nombre, la primera línea del aviso cuando
// falta y la ventana y rutina con que se informa de un error al leerlo.
struct Fichero {
    const char *nombre;
    const char *aviso;
    const char *ventana;
    const char *rutina;
};

const Fichero kMunicipios{"MUNICIPIOS.TAB", "No se encuentra el fichero de Municipios:", "TipoMUNI", "CargarValores()"};
const Fichero kProvincias{"PROVINCIAS.TAB", "No se encuentra el fichero de Provincias:", "TipoMUNI", "CargarValores()"};
const Fichero kPaises{"PAISES.TXT", "No se encuentra el fichero de Paises:", "TipoPAIS", "CargarPaises()"};
const Fichero kAdministraciones{"ADMON.TAB", "No se encuentra el fichero de Administraciones:", "TipoADMON",
                                "CargarAdministraciones()"};
const Fichero kTiposVia{"TIPOVIA.TAB", "No se encuentra el fichero de tipo de vías:", "TipoDeVia", "CargarSiglas()"};

// Lee un fichero de referencia. Si falta, avisa con su ruta; si no se puede
// leer, lo pasa a TratarError. En ambos casos no da texto.
std::optional<QString> leerReferencia(const QString &carpeta, const Fichero &f)
{
    const QString ruta = RutaSinMayusculas(carpeta, QString::fromLatin1(f.nombre));
    if (!ExisteFichero(ruta)) {
        const QString saltos = QStringLiteral("\r\n\r\n");
        MsgInformacion(QString::fromUtf8(f.aviso) + saltos + ruta + saltos +
                       QStringLiteral("Intente reinstalar la aplicación o contacte con Zov Informática."));
        return std::nullopt;
    }
    QString texto;
    // The lambda fills texto by reference, so it holds the file's content only when ConReintento
    // returns true; otherwise the function leaves without using it.
    if (!ConReintento(QString::fromLatin1(f.ventana), QString::fromLatin1(f.rutina), ruta,
                      [&] { texto = LeerFichero(ruta); }))
        return std::nullopt;
    return texto;
}

// Las líneas del texto con cualquier fin de línea (CR LF, LF o CR). Un fin de
// línea al final no añade una línea vacía.
QStringList lineasDe(QString texto)
{
    // The CR LF pairs must go first. If lone CRs were replaced before them, each pair would become
    // two line ends and add an empty line between every two real ones.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    // split returns at least one piece even for empty text, so last() is valid, and empty text
    // ends as no lines. Only one empty piece is dropped: "a\n\n" gives "a" and an empty line.
    if (lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// Las líneas del fichero (ninguna si falta o no se pudo leer).
QStringList lineasDe(const QString &carpeta, const Fichero &f)
{
    const auto texto = leerReferencia(carpeta, f);
    return texto ? lineasDe(*texto) : QStringList();
}

bool enBlanco(const QString &linea)
{
    return linea.trimmed().isEmpty();
}

// El orden de una lista ordenada: sin distinguir mayúsculas.
void ordenar(QVector<EntradaReferencia> &entradas)
{
    // The stable sort keeps lines that differ only in case in the order they had before.
    std::stable_sort(entradas.begin(), entradas.end(), [](const EntradaReferencia &a, const EntradaReferencia &b) {
        return a.linea.compare(b.linea, Qt::CaseInsensitive) < 0;
    });
}

// Los trozos del fichero de provincias: cada fin de línea y cada tabulador
// pasan a ser ";"; la provincia n es el trozo 2n (contando desde 1).
QString nombreProvincia(const QStringList &trozos, const QString &codigoMunicipio)
{
    // The first two characters of the municipality code are the province number. With the pieces
    // "01;A;02;B", code "02001" gives n = 2 and piece 3, "B". The province is found by position,
    // not by comparing codes, so the file must list the provinces in order from 1 with two pieces
    // each. A non-numeric or out-of-range prefix, or a piece that isn't there, gives empty text.
    bool ok = false;
    const int n = codigoMunicipio.left(2).trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kNumeroProvincias)
        return QString();
    return trozos.value(2 * n - 1);
}

struct Destino {
    Selector selector;
    const char *etiqueta;
    int campos[3]; // código, nombre y tercer valor; -1 si no se escribe
};

// Campos de la ventana que abrió el selector, por etiqueta.
const Destino kDestinos[] = {
    {Selector::Pais, "NR0", {9, -1, -1}},          {Selector::Pais, "NR1", {10, -1, -1}},
    {Selector::Pais, "NR2", {45, 46, -1}},         {Selector::Pais, "I/D", {14, 15, -1}},
    {Selector::Administracion, "D", {16, 17, 18}}, {Selector::TipoVia, "NR", {11, -1, -1}},
    {Selector::TipoVia, "210", {35, -1, -1}},      {Selector::Municipio, "ENT", {26, 13, 14}},
    {Selector::Municipio, "NR", {25, 22, 24}},     {Selector::Municipio, "REP", {22, 23, 24}},
    {Selector::Municipio, "210", {46, 47, 48}},
};

QList<ValorCampo> repartir(Selector selector, const QString &etiqueta, const QString (&valores)[3])
{
    // Choosing a country under "NR2" yields two values, the code for field 45 and the name for 46;
    // the -1 drops the third. A selector and label pair not in the table yields an empty list.
    QList<ValorCampo> escritos;
    for (const Destino &d : kDestinos) {
        if (d.selector != selector || etiqueta != QLatin1String(d.etiqueta))
            continue;
        for (int i = 0; i < 3; ++i)
            if (d.campos[i] >= 0)
                escritos.append({d.campos[i], valores[i]});
    }
    return escritos;
}

} // namespace

ListaReferencia ListaReferencia::Cargar(Selector selector)
{
    return Cargar(selector, Estado().carpetaAno());
}

ListaReferencia ListaReferencia::Cargar(Selector selector, const QString &carpetaAno)
{
    ListaReferencia lista(selector);
    switch (selector) {
    case Selector::Municipio:
        lista.CargarValores(carpetaAno);
        break;
    case Selector::Pais:
        lista.CargarPaises(carpetaAno);
        break;
    case Selector::Administracion:
        lista.CargarAdministraciones(carpetaAno);
        break;
    case Selector::TipoVia:
        lista.CargarSiglas(carpetaAno);
        break;
    }
    return lista;
}

void ListaReferencia::CargarValores(const QString &carpetaAno)
{
    // The code takes positions 0 to 4, position 5 is a separator and the name starts at 6. Unlike
    // the other lists, this one stays in file order.
    for (const QString &linea : lineasDe(carpetaAno, kMunicipios))
        if (!enBlanco(linea))
            m_entradas.append({linea, linea.left(5), linea.mid(6).trimmed(), QString()});
    QString provincias = leerReferencia(carpetaAno, kProvincias).value_or(QString());
    // "\r\n" goes before "\r" and "\n" so that a line end becomes one ";" and not two; an extra
    // piece would shift every later province.
    for (const char *fin : {"\r\n", "\r", "\n", "\t"})
        provincias.replace(QLatin1String(fin), QStringLiteral(";"));
    const QStringList trozos = provincias.split(QLatin1Char(';'));
    for (EntradaReferencia &e : m_entradas)
        e.tercero = nombreProvincia(trozos, e.codigo);
}

void ListaReferencia::CargarPaises(const QString &carpetaAno)
{
    for (const QString &linea : lineasDe(carpetaAno, kPaises))
        if (!enBlanco(linea))
            m_entradas.append({linea, linea.left(2), linea.mid(3).trimmed(), QString()});
    ordenar(m_entradas);
}

void ListaReferencia::CargarAdministraciones(const QString &carpetaAno)
{
    // Two-character codes are delegations and do not become entries; they only supply the third
    // value. It is filled in after the whole file has been read, so a delegation may come after
    // its administrations: "28" serves "28001" wherever it stands. Without a matching delegation
    // the value stays empty.
    QHash<QString, QString> delegaciones;
    for (const QString &linea : lineasDe(carpetaAno, kAdministraciones)) {
        const QString codigo = linea.left(5).trimmed();
        const QString nombre = linea.mid(5).trimmed();
        // Una línea sin código no es ninguna administración.
        if (codigo.isEmpty())
            continue;
        if (codigo.size() == 2)
            delegaciones.insert(codigo, nombre);
        else
            m_entradas.append({codigo + QStringLiteral("  ") + nombre, codigo, nombre, QString()});
    }
    for (EntradaReferencia &e : m_entradas)
        e.tercero = delegaciones.value(e.codigo.left(2));
    ordenar(m_entradas);
}

void ListaReferencia::CargarSiglas(const QString &carpetaAno)
{
    for (const QString &linea : lineasDe(carpetaAno, kTiposVia))
        m_entradas.append({linea, linea.left(5).trimmed(), linea.mid(5).trimmed(), QString()});
    ordenar(m_entradas);
}

QStringList ListaReferencia::lineas() const
{
    QStringList l;
    l.reserve(m_entradas.size());
    for (const EntradaReferencia &e : m_entradas)
        l.append(e.linea);
    return l;
}

ListaReferencia::ResultadoBusqueda ListaReferencia::Buscar(const QString &texto, int actual) const
{
    const QString buscado = TextoParaBuscar(texto.trimmed());
    if (buscado.isEmpty())
        return {};
    // Municipalities resume after the current line, so repeating a search walks through the
    // matches: actual 4 starts at 5, and -1 starts at 0. The search does not wrap round, so after
    // the last match it reports that nothing was found.
    const int desde = m_selector == Selector::Municipio ? std::max(actual + 1, 0) : 0;
    for (int i = desde; i < cantidad(); ++i)
        if (TextoParaBuscar(m_entradas.at(i).linea).contains(buscado))
            return {Busqueda::Encontrada, i};
    MsgInformacion(QStringLiteral("El valor no se ha encontrado."));
    return {Busqueda::NoEncontrada, -1};
}

QString ListaReferencia::SeleccionMunicipio(int linea) const
{
    // The line must be between 0 and cantidad() - 1, because entrada reads with at().
    const EntradaReferencia &e = entrada(linea);
    const QChar punto(QLatin1Char(';'));
    return e.codigo + punto + e.nombre + punto + e.tercero + punto;
}

QList<ValorCampo> ListaReferencia::Elegir(int linea, const QString &etiqueta) const
{
    if (m_selector == Selector::Municipio) {
        Estado().RetornoTexto = SeleccionMunicipio(linea);
        return {};
    }
    const EntradaReferencia &e = entrada(linea);
    const QString valores[3] = {e.codigo, e.nombre, e.tercero};
    return repartir(m_selector, etiqueta, valores);
}

QList<ValorCampo> AsignarMunicipio(const QString &etiqueta)
{
    // This is a reference, so the clear() below empties the shared state itself. The pieces are
    // copied out before that, and the answer is used up even when the label is unknown.
    QString &respuesta = Estado().RetornoTexto;
    if (respuesta.isEmpty())
        return {};
    // The closing ";" leaves a fourth, empty piece that is ignored; value() gives empty text if
    // there are fewer than three.
    const QStringList trozos = respuesta.split(QLatin1Char(';'));
    const QString valores[3] = {trozos.value(0), trozos.value(1), trozos.value(2)};
    respuesta.clear();
    return repartir(Selector::Municipio, etiqueta, valores);
}
