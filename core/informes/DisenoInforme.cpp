/*
 * Builds a report layout from a JSON text and offers searches over the result.
 * DisenoInforme::cargar reads the file and hands its bytes to desdeTexto, which goes down from the
 * page to the sections and from each section to its controls, passing along the base font and the
 * folder for images. An absent optional key takes its default, whereas a present but wrong value
 * stops the load. The helpers report a fault by throwing FaltaDiseno, which desdeTexto turns into
 * an ErrorVelmora carrying the file name. Order and heights are checked at the end, once all the
 * sections are known.
 */
#include "core/informes/DisenoInforme.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

#include "core/ErrorVelmora.h"

namespace
{

// Falta de un diseño: se lanza con el texto del detalle y se completa arriba.
struct FaltaDiseno {
    // A sentence fragment without file name or final full stop, because desdeTexto inserts it into
    // its own message.
    QString detalle;
};

// Being noreturn lets functions that return a value end with a call to falta, with no dummy return
// after it.
[[noreturn]] void falta(const QString &detalle)
{
    throw FaltaDiseno{detalle};
}

// Both lists are matched by position, so name i must correspond to value i. Sharing N makes lists
// of different lengths fail to compile, but a swapped order would go unnoticed.
template <typename E, size_t N>
E enumerado(const QJsonObject &o, const char *clave, const char *const (&nombres)[N], const E (&valores)[N], E defecto,
            const QString &donde)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isUndefined())
        return defecto;
    // A value that is not a string, null included, becomes empty text here, matches no name and
    // ends in the error instead of the default.
    const QString texto = v.toString();
    for (size_t i = 0; i < N; ++i)
        if (texto.compare(QLatin1String(nombres[i]), Qt::CaseInsensitive) == 0)
            return valores[i];
    falta(QStringLiteral("%1 tiene un valor desconocido en «%2»: «%3»").arg(donde, QLatin1String(clave), texto));
}

int entero(const QJsonObject &o, const char *clave, int defecto, const QString &donde)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isUndefined())
        return defecto;
    // El rango se mira antes de convertir: un double fuera de rango no se puede pasar a entero.
    const double d = v.toDouble();
    if (!v.isDouble() || !(d >= -1e7 && d <= 1e7) || d != std::trunc(d))
        falta(QStringLiteral("%1 tiene en «%2» un valor que no es un número entero de twips")
                  .arg(donde, QLatin1String(clave)));
    return static_cast<int>(d);
}

bool logico(const QJsonObject &o, const char *clave, bool defecto, const QString &donde)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isUndefined())
        return defecto;
    // There is no conversion from other types: 1 or "true" is an error.
    if (!v.isBool())
        falta(QStringLiteral("%1 tiene en «%2» un valor que no es true ni false").arg(donde, QLatin1String(clave)));
    return v.toBool();
}

QString texto(const QJsonObject &o, const char *clave, const QString &donde)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    // An absent key and an empty text give the same result, so callers treat both as not stated.
    if (v.isUndefined())
        return {};
    if (!v.isString())
        falta(QStringLiteral("%1 tiene en «%2» un valor que no es un texto").arg(donde, QLatin1String(clave)));
    return v.toString();
}

// "#RRGGBB" o el hexadecimal de VB "&H00BBGGRR".
QColor color(const QJsonObject &o, const char *clave, const QColor &defecto, const QString &donde)
{
    const QString t = texto(o, clave, donde).trimmed();
    if (t.isEmpty())
        return defecto;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        bool ok = false;
        const uint bgr = t.mid(2).toUInt(&ok, 16);
        // The VB order has red in the lowest byte: "&H00FF0000" gives red 0, green 0 and blue 255.
        // Ten characters allow up to eight hexadecimal digits, and the top byte is ignored.
        if (ok && t.size() <= 10)
            return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    } else if (t.startsWith(QLatin1Char('#')) && t.size() == 7) {
        const QColor c = QColor::fromString(t);
        if (c.isValid())
            return c;
    }
    falta(QStringLiteral("%1 tiene en «%2» un color no válido: «%3»").arg(donde, QLatin1String(clave), t));
}

FuenteInforme fuente(const QJsonObject &o, const FuenteInforme &base, const QString &donde)
{
    const QJsonValue v = o.value(QLatin1String("fuente"));
    if (v.isUndefined())
        return base;
    if (!v.isObject())
        falta(QStringLiteral("%1 tiene una fuente que no es un objeto").arg(donde));
    const QJsonObject f = v.toObject();
    // Starts as a copy of the inherited font and each key replaces its own property: a control
    // with only "negrita" keeps the name and size of the base.
    FuenteInforme r = base;
    const QString nombre = texto(f, "nombre", donde);
    if (!nombre.isEmpty())
        r.nombre = nombre;
    const QJsonValue tam = f.value(QLatin1String("tamano"));
    if (!tam.isUndefined()) {
        if (!tam.isDouble() || tam.toDouble() < 1 || tam.toDouble() > 400)
            falta(QStringLiteral("%1 tiene un tamaño de fuente no válido").arg(donde));
        r.tamano = tam.toDouble();
    }
    r.negrita = logico(f, "negrita", r.negrita, donde);
    r.cursiva = logico(f, "cursiva", r.cursiva, donde);
    r.subrayado = logico(f, "subrayado", r.subrayado, donde);
    return r;
}

ControlInforme leerControl(const QJsonObject &o, const FuenteInforme &base, const QString &seccion,
                           const QString &carpeta)
{
    ControlInforme c;
    // The name is read without checks because the messages need it first; a control without one is
    // accepted and appears in them as «».
    c.nombre = o.value(QLatin1String("nombre")).toString();
    const QString donde = QStringLiteral("el control «%1» de la sección «%2»").arg(c.nombre, seccion);
    static const char *const tipos[] = {"etiqueta", "texto", "funcion", "linea", "forma", "imagen"};
    static const TipoControl vtipos[] = {TipoControl::Etiqueta, TipoControl::Texto, TipoControl::Funcion,
                                         TipoControl::Linea,    TipoControl::Forma, TipoControl::Imagen};
    // The type is required, so its absence is caught before enumerado can turn it into the default
    // label.
    if (!o.contains(QLatin1String("tipo")))
        falta(QStringLiteral("%1 no dice su tipo").arg(donde));
    c.tipo = enumerado(o, "tipo", tipos, vtipos, TipoControl::Etiqueta, donde);
    c.rect = QRect(entero(o, "x", 0, donde), entero(o, "y", 0, donde), entero(o, "ancho", 0, donde),
                   entero(o, "alto", 0, donde));
    c.texto = texto(o, "texto", donde);
    c.campo = texto(o, "campo", donde);
    c.formato = texto(o, "formato", donde);
    static const char *const funciones[] = {"suma", "cuenta", "minimo", "maximo", "media"};
    static const FuncionControl vfunciones[] = {FuncionControl::Suma, FuncionControl::Cuenta, FuncionControl::Minimo,
                                                FuncionControl::Maximo, FuncionControl::Media};
    // "Ninguna" is not among the names, so it only results from leaving the key out; the check
    // further down rejects that for function controls.
    c.funcion = enumerado(o, "funcion", funciones, vfunciones, FuncionControl::Ninguna, donde);
    static const char *const alineaciones[] = {"izquierda", "derecha", "centro"};
    static const Alineacion valineaciones[] = {Alineacion::Izquierda, Alineacion::Derecha, Alineacion::Centro};
    c.alineacion = enumerado(o, "alineacion", alineaciones, valineaciones, Alineacion::Izquierda, donde);
    c.fuente = fuente(o, base, donde);
    // The default for each colour is the one the new ControlInforme already carries.
    c.colorTexto = color(o, "colorTexto", c.colorTexto, donde);
    c.colorFondo = color(o, "colorFondo", c.colorFondo, donde);
    c.colorBorde = color(o, "colorBorde", c.colorBorde, donde);
    c.opaco = logico(o, "opaco", false, donde);
    c.crecer = logico(o, "crecer", false, donde);
    static const char *const bordes[] = {"ninguno", "solido", "guiones", "puntos"};
    static const EstiloBorde vbordes[] = {EstiloBorde::Ninguno, EstiloBorde::Solido, EstiloBorde::Guiones,
                                          EstiloBorde::Puntos};
    // A line or a shape is drawn by its stroke, so it is solid unless the layout says otherwise;
    // the other types have no border by default.
    const bool trazo = c.tipo == TipoControl::Linea || c.tipo == TipoControl::Forma;
    c.estiloBorde =
        enumerado(o, "estiloBorde", bordes, vbordes, trazo ? EstiloBorde::Solido : EstiloBorde::Ninguno, donde);
    c.grosorBorde = entero(o, "grosorBorde", 15, donde);
    static const char *const formas[] = {"rectangulo", "redondeado", "elipse"};
    static const FormaControl vformas[] = {FormaControl::Rectangulo, FormaControl::Redondeado, FormaControl::Elipse};
    c.forma = enumerado(o, "forma", formas, vformas, FormaControl::Rectangulo, donde);

    // Checked once everything is read, because whether these keys are required depends on the
    // type.
    if ((c.tipo == TipoControl::Texto || c.tipo == TipoControl::Funcion) && c.campo.isEmpty())
        falta(QStringLiteral("%1 no dice su columna («campo»)").arg(donde));
    if (c.tipo == TipoControl::Funcion && c.funcion == FuncionControl::Ninguna)
        falta(QStringLiteral("%1 no dice su función").arg(donde));
    if (c.tipo == TipoControl::Imagen) {
        const QString fichero = texto(o, "fichero", donde);
        // A relative path starts from the folder of the layout, not from the working directory.
        // The image is loaded now, so a missing or unreadable file stops the load instead of
        // appearing when the report is used.
        if (fichero.isEmpty() || !c.imagen.load(QDir(carpeta).filePath(fichero)))
            falta(QStringLiteral("%1 no encuentra su imagen «%2»").arg(donde, fichero));
    }
    return c;
}

SeccionInforme leerSeccion(const QJsonObject &o, const FuenteInforme &base, const QString &carpeta)
{
    SeccionInforme s;
    s.nombre = o.value(QLatin1String("nombre")).toString();
    const QString donde = QStringLiteral("la sección «%1»").arg(s.nombre);
    if (s.nombre.isEmpty())
        falta(QStringLiteral("hay una sección sin nombre"));
    static const char *const tipos[] = {"cabeceraInforme", "cabeceraPagina", "cabeceraGrupo", "detalle",
                                        "pieGrupo",        "piePagina",      "pieInforme"};
    static const TipoSeccion vtipos[] = {
        TipoSeccion::CabeceraInforme, TipoSeccion::CabeceraPagina, TipoSeccion::CabeceraGrupo, TipoSeccion::Detalle,
        TipoSeccion::PieGrupo,        TipoSeccion::PiePagina,      TipoSeccion::PieInforme};
    if (!o.contains(QLatin1String("tipo")))
        falta(QStringLiteral("%1 no dice su tipo").arg(donde));
    s.tipo = enumerado(o, "tipo", tipos, vtipos, TipoSeccion::Detalle, donde);
    s.alto = entero(o, "alto", 0, donde);
    // entero lets negatives through, and one here would falsify the sums of heights in desdeTexto.
    if (s.alto < 0)
        falta(QStringLiteral("%1 tiene un alto negativo").arg(donde));
    s.visible = logico(o, "visible", true, donde);
    s.saltoDespues = logico(o, "saltoDespues", false, donde);
    s.campo = texto(o, "campo", donde);
    const QJsonValue controles = o.value(QLatin1String("controles"));
    if (!controles.isUndefined() && !controles.isArray())
        falta(QStringLiteral("%1 tiene unos controles que no son una lista").arg(donde));
    // Without the key, toArray gives an empty list and the section simply has no controls. Those
    // present keep the order of the file.
    for (const QJsonValue &c : controles.toArray()) {
        if (!c.isObject())
            falta(QStringLiteral("%1 tiene un control que no es un objeto").arg(donde));
        s.controles.push_back(leerControl(c.toObject(), base, s.nombre, carpeta));
    }
    return s;
}

// Orden de las secciones: las cabeceras de grupo antes del detalle, sus pies
// después, tantos unos como otros, y una sola sección de cada clase restante.
void comprobarOrden(const DisenoInforme &d)
{
    // Stays at -1 until the detail is found, so a single pass tells whether each group section
    // lies on its proper side.
    int detalle = -1;
    int cabeceras = 0, pies = 0;
    // Indexed by the numeric value of TipoSeccion, with one slot for each of the seven types
    // leerSeccion accepts; a further type would need a larger array.
    int cuenta[7] = {};
    for (size_t i = 0; i < d.secciones.size(); ++i) {
        const SeccionInforme &s = d.secciones[i];
        ++cuenta[int(s.tipo)];
        if (s.tipo == TipoSeccion::Detalle)
            detalle = int(i);
        if (s.tipo == TipoSeccion::CabeceraGrupo) {
            ++cabeceras;
            if (detalle >= 0)
                falta(QStringLiteral("la cabecera de grupo «%1» está después del detalle").arg(s.nombre));
        }
        if (s.tipo == TipoSeccion::PieGrupo) {
            ++pies;
            if (detalle < 0)
                falta(QStringLiteral("el pie de grupo «%1» está antes del detalle").arg(s.nombre));
        }
        // Case is ignored as in DisenoInforme::seccion, which returns the first match: with
        // "Total" and "TOTAL" the second could not be reached by name.
        for (size_t j = 0; j < i; ++j)
            if (d.secciones[j].nombre.compare(s.nombre, Qt::CaseInsensitive) == 0)
                falta(QStringLiteral("la sección «%1» está repetida").arg(s.nombre));
    }
    if (cuenta[int(TipoSeccion::Detalle)] != 1)
        falta(QStringLiteral("ha de tener una sección de detalle, y sólo una"));
    // These four may be missing but not repeated. Group sections are left out because there can be
    // several levels.
    for (TipoSeccion t :
         {TipoSeccion::CabeceraInforme, TipoSeccion::CabeceraPagina, TipoSeccion::PiePagina, TipoSeccion::PieInforme})
        if (cuenta[int(t)] > 1)
            falta(QStringLiteral("tiene más de una cabecera o pie del mismo tipo"));
    // Equal counts let the lists of cabecerasGrupo and piesGrupo be paired by position. Only the
    // numbers are compared, not the names.
    if (cabeceras != pies)
        falta(QStringLiteral("tiene %1 cabeceras de grupo y %2 pies de grupo").arg(cabeceras).arg(pies));
}

QSize tamanoPapel(const QString &nombre, bool horizontal)
{
    static const struct {
        const char *nombre;
        QPageSize::PageSizeId id;
    } papeles[] = {{"A4", QPageSize::A4},
                   {"A3", QPageSize::A3},
                   {"A5", QPageSize::A5},
                   {"Carta", QPageSize::Letter},
                   {"Legal", QPageSize::Legal}};
    for (const auto &p : papeles)
        if (nombre.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) == 0) {
            // A point is 20 twips: A4 measures 595 by 842 points, so 11900 by 16840 twips, and
            // landscape swaps the two.
            const QSize puntos = QPageSize(p.id).sizePoints();
            const QSize twips(puntos.width() * 20, puntos.height() * 20);
            return horizontal ? twips.transposed() : twips;
        }
    falta(QStringLiteral("el papel «%1» no es uno de A4, A3, A5, Carta o Legal").arg(nombre));
}

} // namespace

DisenoInforme DisenoInforme::cargar(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorVelmora(NumError::FicheroNoEncontrado,
                           QStringLiteral("No se encuentra el diseño de informe «%1».").arg(fichero));
    // The folder of the file goes along because relative image paths start there.
    return desdeTexto(f.readAll(), QFileInfo(fichero).fileName(), QFileInfo(fichero).absolutePath());
}

DisenoInforme DisenoInforme::desdeTexto(const QByteArray &json, const QString &nombreFichero, const QString &carpeta)
{
    try {
        QJsonParseError e{};
        const QJsonDocument doc = QJsonDocument::fromJson(json, &e);
        if (e.error != QJsonParseError::NoError)
            falta(QStringLiteral("el texto está mal formado cerca del carácter %1 (%2)")
                      .arg(e.offset)
                      .arg(e.errorString()));
        // A JSON text may be correct and still have a list at its root, so this is checked apart
        // from the syntax.
        if (!doc.isObject())
            falta(QStringLiteral("no es un objeto JSON"));
        const QJsonObject o = doc.object();
        DisenoInforme d;
        const QString donde = QStringLiteral("el informe");
        d.nombre = texto(o, "informe", donde);
        d.titulo = texto(o, "titulo", donde);
        const QString papel = texto(o, "papel", donde);
        d.papel = tamanoPapel(papel.isEmpty() ? QStringLiteral("A4") : papel, logico(o, "horizontal", false, donde));
        const QJsonValue m = o.value(QLatin1String("margenes"));
        if (!m.isUndefined()) {
            // A value that is not a list becomes an empty one and fails the count of four.
            const QJsonArray a = m.toArray();
            if (a.size() != 4)
                falta(QStringLiteral("los márgenes han de ser cuatro números"));
            // This order is the one the JSON must follow: left, top, right, bottom.
            int *destinos[] = {&d.margenIzquierdo, &d.margenSuperior, &d.margenDerecho, &d.margenInferior};
            for (int i = 0; i < 4; ++i) {
                // This d hides the layout of the same name inside the loop, which is why the
                // margins are reached through destinos. Unlike entero, decimals are accepted and
                // cut off: 566.9 becomes 566.
                const double d = a[i].toDouble();
                if (!a[i].isDouble() || !(d >= 0 && d <= 1e7))
                    falta(QStringLiteral("los márgenes han de ser cuatro números"));
                *destinos[i] = static_cast<int>(d);
            }
        }
        // Read before the sections because every control inherits from it whatever it does not
        // set.
        const FuenteInforme base = fuente(o, FuenteInforme{}, donde);
        const QJsonValue secciones = o.value(QLatin1String("secciones"));
        if (!secciones.isArray() || secciones.toArray().isEmpty())
            falta(QStringLiteral("no tiene la lista de secciones"));
        for (const QJsonValue &s : secciones.toArray()) {
            if (!s.isObject())
                falta(QStringLiteral("hay una sección que no es un objeto"));
            // The order of the file is kept; the order check and the index searches depend on it.
            d.secciones.push_back(leerSeccion(s.toObject(), base, carpeta));
        }
        // Goes before the heights: with at most one page header and one page footer, the sum below
        // is what a page really reserves.
        comprobarOrden(d);
        int alto = 0;
        for (const SeccionInforme &s : d.secciones)
            if (s.tipo == TipoSeccion::CabeceraPagina || s.tipo == TipoSeccion::PiePagina)
                alto += s.alto;
        // Equality fails too, since at least one twip must remain for the body.
        if (alto >= d.papel.height() - d.margenSuperior - d.margenInferior)
            falta(QStringLiteral("la cabecera y el pie de página no dejan sitio en la página"));
        for (const SeccionInforme &s : d.secciones)
            if (s.alto > d.papel.height() - d.margenSuperior - d.margenInferior - alto)
                falta(QStringLiteral("la sección «%1» no cabe en una página").arg(s.nombre));
        return d;
    } catch (const FaltaDiseno &f) {
        // Passing both texts in one arg call keeps a "%1" that comes from the layout from being
        // taken as a placeholder. Other exceptions pass through unchanged.
        throw ErrorVelmora(NumErrorInforme::DisenoNoValido,
                           QStringLiteral("El diseño de informe «%1» no es válido: %2.").arg(nombreFichero, f.detalle));
    }
}

SeccionInforme *DisenoInforme::seccion(const QString &nombre)
{
    // The pointer refers to the element inside the layout, which remains its owner; adding or
    // removing sections can invalidate it. A null result means there is no such name.
    for (SeccionInforme &s : secciones)
        if (s.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const SeccionInforme *DisenoInforme::seccion(const QString &nombre) const
{
    // Reuses the other search, which writes nothing, and returns its result as const again.
    return const_cast<DisenoInforme *>(this)->seccion(nombre);
}

ControlInforme *DisenoInforme::control(const QString &seccion, const QString &control)
{
    // `this->` is needed because the parameter hides the method of the same name. An unknown
    // section and an unknown control both give null.
    SeccionInforme *s = this->seccion(seccion);
    return s ? s->control(control) : nullptr;
}

int DisenoInforme::indiceSeccion(TipoSeccion tipo) const
{
    // Returns the first match, which for group headers is the outermost; -1 is a normal answer for
    // the optional types.
    for (size_t i = 0; i < secciones.size(); ++i)
        if (secciones[i].tipo == tipo)
            return int(i);
    return -1;
}

std::vector<int> DisenoInforme::cabecerasGrupo() const
{
    std::vector<int> r;
    // From the outermost group to the innermost, since that is how they stand before the detail.
    for (size_t i = 0; i < secciones.size(); ++i)
        if (secciones[i].tipo == TipoSeccion::CabeceraGrupo)
            r.push_back(int(i));
    return r;
}

std::vector<int> DisenoInforme::piesGrupo() const
{
    std::vector<int> r;
    // Runs backwards so that position k matches the same level as in cabecerasGrupo: with headers
    // at 0 and 1, the detail at 2 and footers at 3 and 4, the lists are {0, 1} and {4, 3}. The
    // decrement inside the condition lets the unsigned index reach 0 without wrapping round in the
    // body.
    for (size_t i = secciones.size(); i-- > 0;)
        if (secciones[i].tipo == TipoSeccion::PieGrupo)
            r.push_back(int(i));
    return r;
}

ControlInforme *SeccionInforme::control(const QString &nombre)
{
    // Repeated control names are not rejected on loading, so the first one in the section wins.
    for (ControlInforme &c : controles)
        if (c.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ControlInforme *SeccionInforme::control(const QString &nombre) const
{
    return const_cast<SeccionInforme *>(this)->control(nombre);
}
