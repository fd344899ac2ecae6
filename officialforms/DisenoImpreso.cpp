/*
 * Turns the text description of a printed form into a DisenoImpreso, reports broken rules with
 * their lines, and can store the design in the database or draw its sheets. LeerDiseno first runs
 * Lector, which fills sheets, texts and fields, then Comprobador, which only reads that result.
 * Both append to one shared error list and carry on after a fault, so a design is returned even
 * when errors were found and the caller has to look at the list. Positions stay in twips until the
 * geometry functions, shared by the overlap checks and the drawing, turn them into pixels.
 */
#include "officialforms/DisenoImpreso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "core/RutinasGenerales.h"
#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "core/storage/Database.h"
#include "core/storage/Recordset.h"
#include "officialforms/FormulaCompilada.h"

namespace
{

constexpr int kMaxHoja = 32;
constexpr int kMaxHueco = 254;
constexpr int kMaxIndice = 255;
constexpr int kMaxTextos = 801; // fórmulas y ayudas de un impreso
// Fifteen twips make one pixel, so dividing by this constant truncates a position that is not a
// multiple of 15 to the pixel on its left or above.
constexpr int kTwips = 15;
// Zona de las cajas sobre la hoja (twips): la banda del título ocupa los 900 de arriba.
constexpr int kMinX = 300, kMaxX = 11600, kMinY = 900, kMaxY = 16500;
constexpr int kAnchoHoja = kAnchoImagenHoja * kTwips, kAltoHoja = kAltoImagenHoja * kTwips;

const QString kLetrasTipo = QStringLiteral("NPDXnLAF");

bool esTexto(const QString &tipo)
{
    return tipo == QLatin1String("A") || tipo == QLatin1String("F");
}
bool esNumero(const QString &tipo)
{
    // The length test has to go with contains, because an empty string or a run such as "NP" is
    // also found inside the letters.
    return tipo.size() == 1 && QStringLiteral("NPDXn").contains(tipo);
}

// --- Reglas de cada modelo (los campos que leen y escriben otras partes del programa) ---

// Un campo que el modelo ha de tener: 'A' de texto (A o F), 'N' numérico, '?' cualquiera.
struct CampoExigido {
    const char *modelo;
    int hoja, indice;
    char clase;
};
const CampoExigido kExigidos[] = {
    {"123", 1, 12, 'A'}, {"123", 1, 27, 'N'}, {"123", 1, 30, 'A'}, {"202", 1, 1, 'N'},  {"202", 1, 3, 'N'},
    {"202", 1, 6, 'A'},  {"202", 1, 12, 'A'}, {"202", 1, 17, 'N'}, {"202", 1, 20, 'A'}, {"202", 1, 21, 'A'},
    {"202", 1, 22, 'A'}, {"202", 1, 27, 'N'}, {"202", 1, 28, 'N'}, {"202", 1, 29, 'N'}, {"202", 1, 33, 'A'},
    {"202", 2, 17, 'N'}, {"202", 2, 35, 'A'},
};

// Grupos que las importaciones escriben con un paso fijo: `cuantos` grupos desde
// `inicio`, cada uno con los miembros de `miembros` (A texto, N número, - libre).
struct Grupo {
    // Member m of group k is the field inicio + k * paso + m. paso may be larger than the length
    // of miembros, and the fields in between are then left unchecked.
    const char *modelo;
    int hoja, inicio, paso, cuantos;
    const char *miembros;
};
// For the row 2, 38, 19, 4 the groups start at fields 38, 57, 76 and 95. In the first one 38, 39
// and 42 must be text, 43 and 44 numeric, and 40 and 41 are free.
const Grupo kGrupos[] = {
    {"200", 2, 2, 6, 6, "AAAA"},        // administradores
    {"200", 2, 38, 19, 4, "AA--ANN"},   // socios, primera relación
    {"200", 2, 114, 7, 6, "AAAAANN"},   // socios, segunda relación
    {"200", 22, 30, 8, 11, "AAAAANNN"}, // socios de la entidad transparente
    {"200", 31, 81, 6, 3, "AANNNA"},    // representantes (día, mes y año del poder)
};

// Fechas en tres campos seguidos (día, mes, año) que se escriben o se leen como números.
struct Fecha {
    const char *modelo;
    int hoja, dia;
};
const Fecha kFechas[] = {
    {"200", 1, 3}, {"200", 1, 6}, {"210", 1, 13}, {"210", 1, 20}, {"210", 1, 94}, {"210", 1, 97},
};

// --- Lectura ---

class Lector
{
public:
    Lector(DisenoImpreso &d, std::vector<ErrorDiseno> &e) : m_d(d), m_errores(e) {}

    void error(int linea, const QString &regla) { m_errores.push_back({m_d.fichero, linea, regla}); }

    void leer(const QString &texto)
    {
        const QStringList lineas = texto.split(QLatin1Char('\n'));
        for (int i = 0; i < lineas.size(); ++i) {
            QString l = lineas[i];
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
            const int n = i + 1;
            // Comments and blank lines are dropped before the indentation test, so they may stand
            // between a field and its indented lines without closing it.
            if (l.trimmed().isEmpty() || l.trimmed().startsWith(QLatin1Char('#')))
                continue;
            // Indentation alone decides whether a line belongs to the current field. Trimming also
            // drops blanks at the end, so a formula cannot end in one.
            if (l.startsWith(QLatin1Char(' ')) || l.startsWith(QLatin1Char('\t')))
                lineaCampo(n, l.trimmed());
            else
                lineaPrincipal(n, l);
        }
    }

private:
    static std::optional<int> entero(const QString &t)
    {
        bool ok = false;
        const int v = t.toInt(&ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    }

    // Parte "<palabras> | <texto>": las palabras antes de la barra y el texto
    // sin el blanco que sigue a la barra.
    static bool partirBarra(const QString &l, QStringList &palabras, QString &texto)
    {
        // Cutting at the first bar lets the text itself contain further bars. The keyword stays as
        // word 0, so the sizes tested by the callers count it: 2 for PAGINA, 5 for a line with a
        // box.
        const qsizetype b = l.indexOf(QLatin1Char('|'));
        if (b < 0)
            return false;
        palabras = l.left(b).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        texto = l.mid(b + 1);
        if (texto.startsWith(QLatin1Char(' ')))
            texto.remove(0, 1);
        return true;
    }

    void lineaPrincipal(int n, const QString &l)
    {
        const QString palabra = l.section(QLatin1Char(' '), 0, 0);
        // Any unindented line closes the current field. If a CAMPO line is then rejected, its
        // indented lines are reported as having no field instead of changing the previous one.
        m_campo = -1;
        if (palabra == QLatin1String("PAGINA"))
            pagina(n, l);
        else if (palabra == QLatin1String("ROTULO") || palabra == QLatin1String("TEXTO"))
            texto(n, l, palabra == QLatin1String("ROTULO"));
        else if (palabra == QLatin1String("CAMPO"))
            campo(n, l);
        else
            error(n, QStringLiteral("línea que no se entiende (PAGINA, ROTULO, TEXTO o CAMPO)"));
    }

    void pagina(int n, const QString &l)
    {
        QStringList p;
        QString titulo;
        std::optional<int> num;
        if (!partirBarra(l, p, titulo) || p.size() != 2 || !(num = entero(p[1]))) {
            error(n, QStringLiteral("PAGINA <n> | <título>"));
            // Every rejected PAGINA clears the sheet, so the lines under it are reported rather
            // than added to the sheet before.
            m_hoja = 0;
            return;
        }
        if (*num < 1 || *num > kMaxHoja) {
            error(n, QStringLiteral("hoja %1 fuera de 1..32").arg(*num));
            m_hoja = 0;
            return;
        }
        if (const HojaDiseno *h = m_d.hoja(*num)) {
            error(n, QStringLiteral("hoja %1 repetida (ya en la línea %2)").arg(*num).arg(h->linea));
            m_hoja = 0;
            return;
        }
        m_d.hojas.push_back({*num, titulo, n});
        m_hoja = *num;
    }

    void texto(int n, const QString &l, bool rotulo)
    {
        QStringList p;
        QString t;
        const char *forma =
            rotulo ? "ROTULO <x> <y> <ancho> <alto> | <texto>" : "TEXTO <x> <y> <ancho> <alto> | <texto>";
        if (!partirBarra(l, p, t) || p.size() != 5) {
            error(n, QString::fromUtf8(forma));
            return;
        }
        int v[4];
        for (int k = 0; k < 4; ++k) {
            const auto e = entero(p[k + 1]);
            if (!e) {
                error(n, QString::fromUtf8(forma));
                return;
            }
            v[k] = *e;
        }
        if (!m_hoja) {
            error(n, QStringLiteral("fuera de una hoja: falta PAGINA antes"));
            return;
        }
        const QRect caja(v[0], v[1], v[2], v[3]);
        // Unlike the errors of form above, a box out of range is reported but the text is still
        // stored, so the overlap check sees it too.
        if (v[2] <= 0 || v[3] <= 0 || caja.left() < 0 || caja.top() < kMinY || v[0] + v[2] > kAnchoHoja ||
            v[1] + v[3] > kAltoHoja)
            error(n, QStringLiteral("caja fuera de la hoja (x 0..11910, y 900..16845, ancho y alto mayores que 0)"));
        m_d.textos.push_back({m_hoja, rotulo, caja, t.trimmed(), n});
    }

    void campo(int n, const QString &l)
    {
        const QStringList p = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString forma =
            QStringLiteral("CAMPO <hueco> <índice> <tipo> <numcar> <S|N> <x> <y> <ancho> <alto> <casilla>");
        if (p.size() != 11) {
            error(n, forma);
            return;
        }
        // Word 3 is the type letter and word 5 the S or N access, so they are left out of the
        // conversion. Ranges are not tested here; campoSuelto does that once the whole text has
        // been read.
        const int numericos[] = {1, 2, 4, 6, 7, 8, 9, 10};
        std::map<int, int> v;
        for (int k : numericos) {
            const auto e = entero(p[k]);
            if (!e) {
                error(n, forma + QStringLiteral(": \"") + p[k] + QStringLiteral("\" no es un número"));
                return;
            }
            v[k] = *e;
        }
        if (p[5] != QLatin1String("S") && p[5] != QLatin1String("N")) {
            error(n, forma + QStringLiteral(": el acceso es S o N"));
            return;
        }
        if (!m_hoja) {
            error(n, QStringLiteral("campo fuera de una hoja: falta PAGINA antes"));
            return;
        }
        CampoDiseno c;
        c.linea = n;
        FilaPosicion &f = c.fila;
        f.Modelo = m_d.modelo + QLatin1Char('E');
        f.Tipo = m_d.tipo;
        f.Hoja = m_hoja;
        f.TabCampo = v[1];
        f.IndexCampo = v[2];
        f.TipoCampo = p[3];
        f.NumCar = v[4];
        f.Accesible = p[5] == QLatin1String("S");
        f.PCurrX = v[6];
        f.PCurrY = v[7];
        f.PAncho = v[8];
        f.PAlto = v[9];
        c.casilla = v[10];
        m_d.campos.push_back(c);
        // An index is kept, not a pointer, because a later push_back may move the fields in
        // memory.
        m_campo = static_cast<int>(m_d.campos.size()) - 1;
    }

    void lineaCampo(int n, const QString &l)
    {
        if (m_campo < 0) {
            error(n, QStringLiteral("línea sangrada sin CAMPO antes"));
            return;
        }
        CampoDiseno &c = m_d.campos[static_cast<size_t>(m_campo)];
        // The first colon ends the key, so the value may hold more of them. Without a colon the
        // key is empty and the line falls to the last branch, which reports it.
        const qsizetype dos = l.indexOf(QLatin1Char(':'));
        const QString clave = dos < 0 ? QString() : l.left(dos);
        QString valor = dos < 0 ? QString() : l.mid(dos + 1);
        if (valor.startsWith(QLatin1Char(' ')))
            valor.remove(0, 1);
        if (clave == QLatin1String("etiqueta")) {
            if (!c.etiqueta.isEmpty())
                error(n, QStringLiteral("etiqueta repetida en el campo"));
            c.etiqueta = valor.trimmed();
        } else if (clave == QLatin1String("formula")) {
            if (!c.fila.Calculo.isEmpty())
                error(n, QStringLiteral("fórmula repetida en el campo"));
            c.fila.Calculo = valor;
            c.lineaFormula = n;
        } else if (clave == QLatin1String("ayuda")) {
            // Several help lines make one text joined by CRLF: "a", an empty one and "b" give a, a
            // blank line and b. An empty line before any text leaves no trace, and lineaAyuda is
            // then set again by the next one.
            if (!c.ayuda.isEmpty())
                c.ayuda += QStringLiteral("\r\n");
            else
                c.lineaAyuda = n;
            c.ayuda += valor.trimmed();
        } else {
            error(n, QStringLiteral("línea del campo que no se entiende (etiqueta:, formula: o ayuda:)"));
        }
    }

    DisenoImpreso &m_d;
    std::vector<ErrorDiseno> &m_errores;
    int m_hoja = 0;
    // Index in m_d.campos of the field that takes the indented lines, or -1 when there is none.
    int m_campo = -1;
};

// --- Comprobación ---

// Una referencia de una fórmula: ppiii (hoja y campo) o, en R2 de E=012, ppsss (hoja y hueco).
struct Referencia {
    QString texto;
    bool hueco = false;
};

// References stand seven characters apart: five for the reference, one that is skipped, and a bar.
// "01003x|01005" gives 01003 and 01005. The first is added whatever the text, so an empty chain,
// or one that ends in its bar, yields an empty reference, which Comprobador::referencia reports.
void Cadena(const QString &t, std::vector<Referencia> &r)
{
    qsizetype pos = 0;
    for (;;) {
        r.push_back({t.mid(pos, 5)});
        if (t.size() > pos + 6 && t[pos + 6] == QLatin1Char('|'))
            pos += 7;
        else
            break;
    }
}

// Drops an optional leading N and cuts terms of six characters: one that is skipped, two for the
// sheet and three for the field. "N+01012-02007" gives 01012 and 02007.
void Aritmetica(QString t, std::vector<Referencia> &r)
{
    if (t.startsWith(QLatin1Char('N')))
        t.remove(0, 1);
    for (qsizetype i = 0; i < t.size(); i += 6) {
        const QString termino = t.mid(i, 6);
        r.push_back({termino.mid(1, 2) + termino.right(3)});
    }
}

// Las referencias a campos de una fórmula, leídas como las lee el motor.
std::vector<Referencia> Referencias(const QString &calculo)
{
    std::vector<Referencia> r;
    if (calculo.size() < 2)
        return r;
    const QChar letra = calculo[0];
    const QString carga = calculo.mid(2);
    if (letra == QLatin1Char('D')) {
        const QChar sel = carga.isEmpty() ? QChar() : carga[0];
        if (sel == QLatin1Char('X')) {
            Cadena(carga.mid(1), r);
        } else if (sel == QLatin1Char('%')) {
            // After the % come a reference, one skipped character and the rest. D=%01005xC01007
            // yields 01005 and 01007; in D=%01005x25 the rest is a literal, so only 01005 is
            // collected.
            r.push_back({carga.mid(1, 5)});
            const QString resto = carga.mid(7);
            const qsizetype c = resto.indexOf(QLatin1Char('C'));
            if (c >= 0)
                r.push_back({resto.mid(c + 1, 5)});
        }
    } else if (letra == QLatin1Char('C')) {
        const qsizetype b = carga.indexOf(QLatin1Char('|'));
        if (b >= 0)
            Cadena(carga.mid(b + 1), r);
    } else if (letra == QLatin1Char('F')) {
        Aritmetica(carga, r);
    } else if (letra == QLatin1Char('E')) {
        // The payload is a three-character function number, one separator and the arguments: in
        // E=012,01003,01004 the arguments start at 01003.
        const QString numero = carga.left(3);
        const QString args = carga.mid(4);
        const QStringList p = args.isEmpty() ? QStringList() : Trocear(args, QLatin1Char(','));
        auto todos = [&](const QStringList &l, int salvo = -1) {
            for (int i = 0; i < l.size(); ++i)
                if (i != salvo)
                    r.push_back({l[i]});
        };
        if (EsFuncionTexto(numero)) {
            const int n = numero.toInt();
            if (n >= 61 && n <= 63)
                return r;
            if (n == 98 || n == 99) {
                if (!p.isEmpty())
                    Cadena(p[0], r);
                if (p.size() > 1)
                    r.push_back({p[1]});
                return r;
            }
            todos(p, n == 55 ? 10 : -1);
            return r;
        }
        switch (numero.toInt()) {
        case 3:
        case 5:
        case 11: {
            // The bar parts two lists. For function 3 the second is arithmetic in six-character
            // terms, and the two characters after the bar are skipped; for 5 and 11 it is one more
            // comma list.
            const qsizetype b = args.indexOf(QLatin1Char('|'));
            todos(Trocear(b >= 0 ? args.left(b) : args, QLatin1Char(',')));
            if (b >= 0) {
                if (numero.toInt() == 3)
                    Aritmetica(args.mid(b + 3), r);
                else
                    todos(Trocear(args.mid(b + 1), QLatin1Char(',')));
            }
            break;
        }
        case 12:
            for (int i = 0; i < p.size(); ++i)
                r.push_back({p[i], i == 2});
            break;
        case 21:
            todos(p, 6);
            break;
        case 53:
            break;
        case 80:
            // Fixed positions are read instead of the split arguments: E=080,01003,01004 gives
            // 01003 and 01004. Missing text yields an empty reference, which is reported later.
            r.push_back({carga.mid(4, 5)});
            r.push_back({carga.mid(10, 5)});
            break;
        default:
            todos(p);
        }
    }
    return r;
}

class Comprobador
{
public:
    Comprobador(const DisenoImpreso &d, std::vector<ErrorDiseno> &e) : m_d(d), m_errores(e) {}

    void error(int linea, const QString &regla) { m_errores.push_back({m_d.fichero, linea, regla}); }

    // Goes from the narrowest checks to the widest: fields alone, then each sheet, then formulas
    // and helps that name other fields, then the rules of the model. It needs the complete design,
    // since a formula may name a field further down.
    void comprobar()
    {
        const int hojas = m_d.numHojas();
        int formulas = 0, ayudas = 0;
        for (const CampoDiseno &c : m_d.campos) {
            campoSuelto(c);
            // The counter grows only for fields that have a formula, and comparing with == reports
            // the excess once, at the 802nd, instead of at each one after it.
            if (!c.fila.Calculo.isEmpty() && ++formulas == kMaxTextos + 1)
                error(c.linea, QStringLiteral("más de 801 fórmulas en el impreso"));
            if (!c.ayuda.isEmpty() && ++ayudas == kMaxTextos + 1)
                error(c.linea, QStringLiteral("más de 801 ayudas en el impreso"));
        }
        for (const HojaDiseno &h : m_d.hojas)
            hoja(h.numero);
        for (const CampoDiseno &c : m_d.campos) {
            formula(c, hojas);
            ayuda(c);
        }
        reglasModelo();
    }

private:
    int lineaHoja(int hoja) const
    {
        const HojaDiseno *h = m_d.hoja(hoja);
        return h ? h->linea : 0;
    }

    void campoSuelto(const CampoDiseno &c)
    {
        const FilaPosicion &f = c.fila;
        if (f.TabCampo < 0 || f.TabCampo > kMaxHueco)
            error(c.linea, QStringLiteral("hueco %1 fuera de 0..254").arg(f.TabCampo));
        if (f.IndexCampo < 0 || f.IndexCampo > kMaxIndice)
            error(c.linea, QStringLiteral("IndexCampo %1 fuera de 0..255").arg(f.IndexCampo));
        if (f.TipoCampo.size() != 1 || !kLetrasTipo.contains(f.TipoCampo))
            error(c.linea, QStringLiteral("tipo \"%1\" que no es N, P, D, X, n, L, A ni F").arg(f.TipoCampo));
        if (f.NumCar < 0 || f.NumCar > 32767)
            error(c.linea, QStringLiteral("NumCar %1 fuera de 0..32767").arg(f.NumCar));
        if (f.PAncho <= 0 || f.PAlto <= 0 || f.PCurrX < kMinX || f.PCurrX + f.PAncho > kMaxX || f.PCurrY < kMinY ||
            f.PCurrY + f.PAlto > kMaxY)
            error(c.linea, QStringLiteral("caja fuera de la zona de las cajas (x 300..11600, y 900..16500)"));
        // 0 is allowed and means that the field has no box number: it is stored as Null and no
        // number is drawn.
        if (c.casilla < 0)
            error(c.linea, QStringLiteral("número de casilla negativo"));
        valorPorDefecto(c);
    }

    // Un "D=" en un campo numérico ha de dar un número al cargar el impreso.
    void valorPorDefecto(const CampoDiseno &c)
    {
        const QString &calc = c.fila.Calculo;
        if ((calc.startsWith(QLatin1Char('D')) || calc.startsWith(QLatin1Char('C'))) &&
            c.fila.TipoCampo == QLatin1String("L")) {
            error(c.lineaFormula, QStringLiteral("un campo de tipo L no guarda lo que da %1").arg(calc.left(2)));
            return;
        }
        if (!calc.startsWith(QLatin1Char('D')) || esTexto(c.fila.TipoCampo))
            return;
        const QString carga = calc.mid(2);
        const QChar sel = carga.isEmpty() ? QChar() : carga[0];
        bool ok = true;
        if (sel == QLatin1Char('%')) {
            // The same cut as in Referencias: the percentage starts at position 7 of the payload.
            // If it holds a C it comes from another field, so there is no literal to test.
            const QString resto = carga.mid(7);
            if (!resto.contains(QLatin1Char('C'))) {
                try {
                    Importe::desdeTexto(resto);
                    ok = LeerNumeroEs(resto).has_value();
                } catch (const std::exception &) {
                    ok = false;
                }
            }
            if (!ok)
                error(c.lineaFormula, QStringLiteral("porcentaje \"%1\" que no es un número").arg(resto));
            return;
        }
        // The letter after D= decides. X and M are refused, T is tested with the design's own type
        // ("1" in 123E_1.dis), E needs a 0 or an S after it, D passes, and anything else must
        // itself read as a number.
        if (sel == QLatin1Char('X') || sel == QLatin1Char('M'))
            ok = false;
        else if (sel == QLatin1Char('T'))
            ok = LeerNumeroEs(m_d.tipo).has_value();
        else if (sel == QLatin1Char('E'))
            ok = carga.size() == 2 && (carga[1] == QLatin1Char('0') || carga[1].toUpper() == QLatin1Char('S'));
        else if (sel != QLatin1Char('D'))
            ok = LeerNumeroEs(carga).has_value();
        if (!ok)
            error(c.lineaFormula, QStringLiteral("valor por defecto \"%1\" que no es un número en un campo de tipo %2")
                                      .arg(calc, c.fila.TipoCampo));
    }

    void hoja(int numero)
    {
        std::vector<const CampoDiseno *> campos;
        for (const CampoDiseno &c : m_d.campos)
            if (c.fila.Hoja == numero)
                campos.push_back(&c);
        std::map<int, const CampoDiseno *> huecos, indices;
        for (const CampoDiseno *c : campos) {
            auto [h, nuevoHueco] = huecos.emplace(c->fila.TabCampo, c);
            if (!nuevoHueco)
                error(c->linea, QStringLiteral("hueco %1 repetido en la hoja %2 (ya en la línea %3)")
                                    .arg(c->fila.TabCampo)
                                    .arg(numero)
                                    .arg(h->second->linea));
            auto [i, nuevoIndice] = indices.emplace(c->fila.IndexCampo, c);
            if (!nuevoIndice)
                error(c->linea, QStringLiteral("IndexCampo %1 repetido en la hoja %2 (ya en la línea %3)")
                                    .arg(c->fila.IndexCampo)
                                    .arg(numero)
                                    .arg(i->second->linea));
        }
        int esperado = 0;
        // The map runs in ascending order, so one pass finds the gaps. With slots 0, 1, 3 and 4
        // only 3 is reported, because the expected value restarts from it. Negative slots were
        // already reported by campoSuelto.
        for (const auto &[s, c] : huecos) {
            if (s < 0)
                continue;
            if (s != esperado)
                error(c->linea,
                      QStringLiteral("hueco %1 sin el hueco %2: los huecos de la hoja %3 van seguidos desde 0")
                          .arg(s)
                          .arg(esperado)
                          .arg(numero));
            esperado = s + 1;
        }
        for (const CampoDiseno *c : campos) {
            // Línea 2 de un texto partido en dos: el hueco siguiente ha de existir.
            if (c->fila.NumCar == 25 && c->fila.Calculo.startsWith(QLatin1String("E=000")) &&
                !huecos.count(c->fila.TabCampo + 1))
                error(c->linea, QStringLiteral("campo de 25 caracteres con E=000 sin el hueco %1, que recibe su "
                                               "segunda línea")
                                    .arg(c->fila.TabCampo + 1));
        }
        // Cajas: el marco de una no toca lo que se borra de otra.
        for (size_t a = 0; a < campos.size(); ++a)
            for (size_t b = 0; b < a; ++b)
                if (MarcoCampo(campos[a]->fila).intersects(ZonaBorradaCampo(campos[b]->fila)) ||
                    MarcoCampo(campos[b]->fila).intersects(ZonaBorradaCampo(campos[a]->fila)))
                    error(campos[a]->linea, QStringLiteral("la caja toca o pisa la del campo %1 (línea %2)")
                                                .arg(campos[b]->fila.IndexCampo)
                                                .arg(campos[b]->linea));
        for (const TextoDiseno &t : m_d.textos) {
            if (t.hoja != numero)
                continue;
            // The box goes to pixels with the same truncation that Px applies when drawing, so the
            // area tested is the area painted.
            const QRect px(t.caja.left() / kTwips, t.caja.top() / kTwips, t.caja.width() / kTwips,
                           t.caja.height() / kTwips);
            for (const CampoDiseno *c : campos)
                if (px.intersects(MarcoCampo(c->fila))) {
                    error(t.linea, QStringLiteral("el %1 tapa la caja del campo %2 (línea %3)")
                                       .arg(t.rotulo ? QStringLiteral("rótulo") : QStringLiteral("texto"))
                                       .arg(c->fila.IndexCampo)
                                       .arg(c->linea));
                    break;
                }
        }
    }

    // Hoja y campo (o hueco) de una referencia; vacío (y el error) si no existe.
    void referencia(const CampoDiseno &c, const Referencia &r, int hojas)
    {
        static const QRegularExpression cinco(QStringLiteral("^[0-9]{5}$"));
        // The form has to be settled first, because the cuts below give a sheet and a number only
        // for exactly five digits: 02038 becomes sheet 2, field 38.
        if (!cinco.match(r.texto).hasMatch()) {
            error(c.lineaFormula,
                  QStringLiteral("la fórmula tiene la referencia \"%1\", que no es de cinco cifras").arg(r.texto));
            return;
        }
        const int hoja = r.texto.left(2).toInt(), numero = r.texto.right(3).toInt();
        // hojas is the highest sheet number, so a number skipped in between passes here and is
        // caught by the search for the field, which finds none.
        if (hoja < 1 || hoja > hojas) {
            error(c.lineaFormula,
                  QStringLiteral("la fórmula nombra la hoja %1 (%2), que el diseño no tiene").arg(hoja).arg(r.texto));
            return;
        }
        if (r.hueco) {
            const bool hay = std::any_of(m_d.campos.begin(), m_d.campos.end(), [&](const CampoDiseno &o) {
                return o.fila.Hoja == hoja && o.fila.TabCampo == numero;
            });
            if (!hay)
                error(c.lineaFormula, QStringLiteral("la fórmula nombra el hueco %1 de la hoja %2 (%3), que no existe")
                                          .arg(numero)
                                          .arg(hoja)
                                          .arg(r.texto));
            return;
        }
        if (numero > kMaxIndice) {
            error(c.lineaFormula,
                  QStringLiteral("la fórmula nombra el campo %1 (%2), fuera de 0..255").arg(numero).arg(r.texto));
            return;
        }
        if (!m_d.campo(hoja, numero))
            error(c.lineaFormula, QStringLiteral("la fórmula nombra el campo %1 de la hoja %2 (%3), que no existe")
                                      .arg(numero)
                                      .arg(hoja)
                                      .arg(r.texto));
    }

    void formula(const CampoDiseno &c, int hojas)
    {
        const QString &calc = c.fila.Calculo;
        if (calc.isEmpty())
            return;
        for (const Referencia &r : Referencias(calc))
            referencia(c, r, hojas);
        // These two functions read fixed fields that do not show among their arguments, so
        // Referencias cannot find them and the sheet count is tested apart.
        if (calc.startsWith(QLatin1String("E=099")) && hojas < 12)
            error(c.lineaFormula,
                  QStringLiteral("E=099 lee el campo 26 de la hoja 12: el impreso tiene %1 hojas").arg(hojas));
        if (calc.startsWith(QLatin1String("E=021")) && hojas < 14)
            error(c.lineaFormula,
                  QStringLiteral("E=021 lee campos de la hoja 14: el impreso tiene %1 hojas").arg(hojas));
    }

    void ayuda(const CampoDiseno &c)
    {
        // A help that starts with = points to another one by its key: =20002038 is model 200,
        // sheet 2, field 38. The target must have text of its own, so chains and a field that
        // points to itself are refused.
        if (!c.ayuda.startsWith(QLatin1Char('=')))
            return;
        const QString a = c.ayuda;
        bool okHoja = false, okCampo = false;
        const int hoja = a.mid(4, 2).toInt(&okHoja), numero = a.mid(6).toInt(&okCampo);
        const CampoDiseno *otro = okHoja && okCampo ? m_d.campo(hoja, numero) : nullptr;
        if (a.mid(1, 3) != m_d.modelo || !otro || otro->ayuda.isEmpty() || otro->ayuda.startsWith(QLatin1Char('=')))
            error(c.lineaAyuda,
                  QStringLiteral("la ayuda \"%1\" remite a un campo de este modelo que no tiene ayuda propia").arg(a));
    }

    // Un campo que otras partes del programa leen o escriben: ha de existir con su clase.
    bool clase(int linea, int hoja, int indice, char clase, const QString &que)
    {
        // A missing field is reported on the line of its sheet, as it has none of its own, and a
        // field of the wrong class on its own line. A '?' matches neither class test, so it asks
        // only that the field exists.
        const CampoDiseno *c = m_d.campo(hoja, indice);
        if (!c) {
            error(linea, que + QStringLiteral(": falta el campo %1 de la hoja %2").arg(indice).arg(hoja));
            return false;
        }
        if ((clase == 'A' && !esTexto(c->fila.TipoCampo)) || (clase == 'N' && !esNumero(c->fila.TipoCampo))) {
            error(c->linea, que + QStringLiteral(": el campo %1 de la hoja %2 ha de ser %3")
                                      .arg(indice)
                                      .arg(hoja)
                                      .arg(clase == 'A' ? QStringLiteral("de texto (A o F)")
                                                        : QStringLiteral("numérico (N, P, D, X o n)")));
            return false;
        }
        return true;
    }

    void reglasModelo()
    {
        const QByteArray modelo = m_d.modelo.toLatin1();
        for (const CampoExigido &e : kExigidos)
            if (modelo == e.modelo)
                clase(lineaHoja(e.hoja), e.hoja, e.indice, e.clase,
                      QStringLiteral("campo que usa el programa en el modelo ") + m_d.modelo);
        for (const Grupo &g : kGrupos) {
            if (modelo != g.modelo)
                continue;
            for (int k = 0; k < g.cuantos; ++k) {
                const int inicio = g.inicio + k * g.paso;
                const QString que = QStringLiteral("grupo de la hoja %1 que empieza en el campo %2 (paso %3)")
                                        .arg(g.hoja)
                                        .arg(inicio)
                                        .arg(g.paso);
                // The closing zero of the string ends the loop. A '-' is not checked but keeps its
                // place in the count, so the members after it still fall on the right field.
                for (int m = 0; g.miembros[m]; ++m)
                    if (g.miembros[m] != '-')
                        clase(lineaHoja(g.hoja), g.hoja, inicio + m, g.miembros[m], que);
            }
        }
        for (const Fecha &f : kFechas) {
            if (modelo != f.modelo)
                continue;
            const QString que = QStringLiteral("fecha (día, mes y año) en los campos %1, %2 y %3 de la hoja %4")
                                    .arg(f.dia)
                                    .arg(f.dia + 1)
                                    .arg(f.dia + 2)
                                    .arg(f.hoja);
            for (int k = 0; k < 3; ++k)
                clase(lineaHoja(f.hoja), f.hoja, f.dia + k, 'N', que);
        }
    }

    const DisenoImpreso &m_d;
    std::vector<ErrorDiseno> &m_errores;
};

} // namespace

int DisenoImpreso::numHojas() const
{
    // This is the highest number, not a count: sheets 1 and 3 give 3, and a design without sheets
    // gives 0.
    int n = 0;
    for (const HojaDiseno &h : hojas)
        n = std::max(n, h.numero);
    return n;
}

// The pointer looks into the vector hojas, so adding a sheet may leave it dangling; Lector::pagina
// uses it only before its own push_back.
const HojaDiseno *DisenoImpreso::hoja(int numero) const
{
    for (const HojaDiseno &h : hojas)
        if (h.numero == numero)
            return &h;
    return nullptr;
}

// Searches by IndexCampo, not by slot. With a repeated index it returns the first field read, the
// same one that the repetition error points to; nullptr if there is none.
const CampoDiseno *DisenoImpreso::campo(int hoja, int indexCampo) const
{
    for (const CampoDiseno &c : campos)
        if (c.fila.Hoja == hoja && c.fila.IndexCampo == indexCampo)
            return &c;
    return nullptr;
}

QString DisenoImpreso::claveAyuda(const CampoDiseno &c) const
{
    // The padding keeps the parts at fixed places: model 200, sheet 2 and field 38 make 20002038.
    // The form type is not included, so two types of one model share their keys.
    return modelo + QString::number(c.fila.Hoja).rightJustified(2, QLatin1Char('0')) +
           QString::number(c.fila.IndexCampo).rightJustified(3, QLatin1Char('0'));
}

QString ErrorDiseno::mensaje() const
{
    return fichero + QLatin1Char(':') + QString::number(linea) + QStringLiteral(": ") + regla;
}

bool ModeloTipoDeFichero(const QString &nombre, QString &modelo, QString &tipo)
{
    // The match is anchored and case-sensitive: 123E_1.dis gives "123" and "1". On a mismatch
    // modelo and tipo are left as they were.
    static const QRegularExpression forma(QStringLiteral("^([0-9]{3})E_([0-9A-Z]{1,2})\\.dis$"));
    const auto m = forma.match(nombre);
    if (!m.hasMatch())
        return false;
    modelo = m.captured(1);
    tipo = m.captured(2);
    return true;
}

DisenoImpreso LeerDiseno(const QString &texto, const QString &nombreFichero, std::vector<ErrorDiseno> &errores)
{
    DisenoImpreso d;
    d.fichero = nombreFichero;
    if (!ModeloTipoDeFichero(nombreFichero, d.modelo, d.tipo)) {
        errores.push_back({nombreFichero, 0, QStringLiteral("el nombre ha de ser <modelo>E_<Tipo>.dis (123E_1.dis)")});
        return d;
    }
    // The checks run even if the reading left errors, so one call lists both kinds. A rejected
    // CAMPO may therefore cause a second error where a formula names it.
    Lector(d, errores).leer(texto);
    Comprobador(d, errores).comprobar();
    return d;
}

DisenoImpreso LeerDisenoFichero(const QString &ruta, std::vector<ErrorDiseno> &errores)
{
    QFile f(ruta);
    const QString nombre = QFileInfo(ruta).fileName();
    if (!f.open(QIODevice::ReadOnly)) {
        errores.push_back({nombre, 0, QStringLiteral("no se puede leer el fichero")});
        DisenoImpreso d;
        d.fichero = nombre;
        return d;
    }
    return LeerDiseno(QString::fromUtf8(f.readAll()), nombre, errores);
}

std::vector<DisenoImpreso> LeerDisenosCarpeta(const QString &carpeta, std::vector<ErrorDiseno> &errores)
{
    std::vector<DisenoImpreso> r;
    std::map<QString, QString> claves; // clave de ayuda -> fichero
    // Sorting by name makes the result repeatable: of two files with the same help key, the later
    // name gets the report. 200E_1.dis and 200E_2.dis collide if both give help to the same sheet
    // and field.
    for (const QFileInfo &fi : QDir(carpeta).entryInfoList({QStringLiteral("*.dis")}, QDir::Files, QDir::Name)) {
        DisenoImpreso d = LeerDisenoFichero(fi.filePath(), errores);
        for (const CampoDiseno &c : d.campos) {
            if (c.ayuda.isEmpty())
                continue;
            const auto [it, nueva] = claves.emplace(d.claveAyuda(c), d.fichero);
            if (!nueva)
                errores.push_back({d.fichero, c.linea,
                                   QStringLiteral("la clave de ayuda %1 ya la da %2").arg(it->first, it->second)});
        }
        r.push_back(std::move(d));
    }
    return r;
}

void AnadirFilaPosicion(Recordset &rs, const FilaPosicion &f, int casilla)
{
    const auto nulo = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    rs.addNew();
    rs.setValue(QStringLiteral("Modelo"), f.Modelo);
    rs.setValue(QStringLiteral("Tipo"), f.Tipo);
    rs.setValue(QStringLiteral("Hoja"), f.Hoja);
    rs.setValue(QStringLiteral("TabCampo"), f.TabCampo);
    rs.setValue(QStringLiteral("IndexCampo"), f.IndexCampo);
    rs.setValue(QStringLiteral("TipoCampo"), f.TipoCampo);
    rs.setValue(QStringLiteral("NumCar"), f.NumCar);
    rs.setValue(QStringLiteral("Accesible"), f.Accesible);
    rs.setValue(QStringLiteral("PCurrX"), f.PCurrX);
    rs.setValue(QStringLiteral("PCurrY"), f.PCurrY);
    rs.setValue(QStringLiteral("PAncho"), f.PAncho);
    rs.setValue(QStringLiteral("PAlto"), f.PAlto);
    rs.setValue(QStringLiteral("IFila"), f.IFila);
    rs.setValue(QStringLiteral("IColumna"), f.IColumna);
    rs.setValue(QStringLiteral("Calculo"), nulo(f.Calculo));
    rs.setValue(QStringLiteral("Ayuda"), nulo(f.Ayuda));
    rs.setValue(QStringLiteral("Casilla"), casilla ? QVariant(casilla) : QVariant());
    rs.update();
}

int CargarDisenosEnBase(Database &db, const std::vector<DisenoImpreso> &disenos)
{
    Recordset pos = db.openRecordset(QStringLiteral("Posiciones"), RecordsetType::Table);
    Recordset ayu = db.openRecordset(QStringLiteral("Ayudas"), RecordsetType::Table);
    int n = 0;
    // One transaction covers both tables and all the designs, so a failure in any row undoes the
    // rows added before it. Rows already present are neither deleted nor replaced, and the errors
    // found on reading are not consulted here.
    db.beginTrans();
    try {
        for (const DisenoImpreso &d : disenos)
            for (const CampoDiseno &c : d.campos) {
                AnadirFilaPosicion(pos, c.fila, c.casilla);
                ++n;
                if (c.ayuda.isEmpty())
                    continue;
                // The help goes to its own table under the key from claveAyuda. Lector does not
                // fill fila.Ayuda, so for the designs it reads that column of Posiciones is Null.
                ayu.addNew();
                ayu.setValue(QStringLiteral("CodAyuda"), d.claveAyuda(c));
                ayu.setValue(QStringLiteral("Ayuda"), c.ayuda);
                ayu.update();
            }
        db.commitTrans();
    } catch (...) {
        db.rollback();
        throw;
    }
    return n;
}

// --- Imagen de la hoja ---

QRect ZonaBorradaCampo(const FilaPosicion &f)
{
    // Lo mismo que IBorrarCampo: de (x, y - 15) a (x + ancho + 15, y + alto), extremos incluidos.
    const QPoint a(f.PCurrX / kTwips, (f.PCurrY - kTwips) / kTwips);
    // The divisions truncate, and both corners belong to the rectangle. For x = 300, y = 900,
    // width 300 and height 225 the corners are (20, 59) and (41, 75), that is 22 by 17 pixels.
    const QPoint b((f.PCurrX + f.PAncho + kTwips) / kTwips, (f.PCurrY + f.PAlto) / kTwips);
    return QRect(a, b);
}

QRect MarcoCampo(const FilaPosicion &f)
{
    // The frame runs one pixel outside the erased zone, so clearing a value does not wipe it. In
    // the same example it spans columns 19 to 42. A neighbour on the right must start at pixel 43
    // or later, and at 43 the two frames share column 42.
    return ZonaBorradaCampo(f).adjusted(-1, -1, 1, 1);
}

QRect RectanguloCampo(const FilaPosicion &f)
{
    const int x0 = f.PCurrX / kTwips, y0 = f.PCurrY / kTwips;
    // Adding 14 before dividing rounds the right and bottom edges up, so a partly covered pixel
    // counts: 300 + 300 ends at 40 and 300 + 301 at 41. The 1 taken off below turns these outer
    // edges into the last pixel inside.
    const int x1 = (f.PCurrX + f.PAncho + kTwips - 1) / kTwips, y1 = (f.PCurrY + f.PAlto + kTwips - 1) / kTwips;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

namespace
{

QFont Fuente(int pixeles, bool negrita = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    return f;
}

QRect Px(const QRect &twips)
{
    return QRect(twips.left() / kTwips, twips.top() / kTwips, twips.width() / kTwips, twips.height() / kTwips);
}

// Dibuja el marco (cuatro líneas de un píxel) sin pasar de su rectángulo.
void DibujarMarco(QPainter &p, const QRect &r)
{
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// Texto partido en líneas dentro de la caja; lo que no cabe se corta con "…".
void TextoEnCaja(QPainter &p, const QRect &caja, int flags, const QString &texto)
{
    const QFontMetrics fm(p.font());
    const int lineas = std::max(1, caja.height() / std::max(1, fm.lineSpacing()));
    p.save();
    p.setClipRect(caja);
    // A text that fits in one line, or a box with room for one line only, takes the single-line
    // path, where the ellipsis is added. Otherwise the text is wrapped, and the clip rectangle
    // cuts what runs past the box.
    if (lineas == 1 || fm.horizontalAdvance(texto) <= caja.width())
        p.drawText(caja, flags | Qt::TextSingleLine, fm.elidedText(texto, Qt::ElideRight, caja.width()));
    else
        p.drawText(caja, flags | Qt::TextWordWrap, texto);
    p.restore();
}

} // namespace

QString NombreImagenHoja(const DisenoImpreso &diseno, int hoja)
{
    // Model 123, type 1 and sheet 1 give 123E101.JPG.
    return diseno.modelo + QLatin1Char('E') + diseno.tipo + QString::number(hoja).rightJustified(2, QLatin1Char('0')) +
           QStringLiteral(".JPG");
}

// Paints in layers: title band, headings and texts, then fields, so frames and labels lie over the
// texts. A sheet that the design does not have still gives a page with the band and an empty
// title.
QImage DibujarHojaDiseno(const DisenoImpreso &diseno, int numHoja)
{
    QImage img(kAnchoImagenHoja, kAltoImagenHoja, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Lines are drawn without smoothing so that one-pixel frames fall exactly on their rows and
    // columns; only the letters are smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Banda del título.
    const QColor azul(31, 56, 100), gris(224, 224, 224), tinta(30, 30, 30);
    const QRect banda(0, 0, kAnchoImagenHoja, kMinY / kTwips);
    p.fillRect(banda, azul);
    p.setPen(Qt::white);
    p.setFont(Fuente(20, true));
    p.drawText(banda.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Modelo ") + diseno.modelo);
    const HojaDiseno *h = diseno.hoja(numHoja);
    p.setFont(Fuente(14, true));
    // 150 pixels are kept free on the left for the model and 120 on the right for the sheet count.
    // 270 is their sum, so the title is shortened to the width that is left.
    p.drawText(
        banda.adjusted(150, 0, -120, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(p.font()).elidedText(h ? h->titulo.trimmed() : QString(), Qt::ElideRight, banda.width() - 270));
    p.setFont(Fuente(12));
    p.drawText(banda.adjusted(0, 0, -20, 0), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Hoja %1 de %2").arg(numHoja).arg(diseno.numHojas()));

    for (const TextoDiseno &t : diseno.textos) {
        if (t.hoja != numHoja)
            continue;
        const QRect r = Px(t.caja);
        if (t.rotulo) {
            p.fillRect(r, gris);
            p.setPen(tinta);
            // The letter follows the height of the heading between 9 and 13 pixels: 240 twips are
            // 16 pixels and give 10, while 300 twips are 20 pixels and give 13 instead of 14.
            p.setFont(Fuente(std::clamp(r.height() - 6, 9, 13), true));
            TextoEnCaja(p, r.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, t.texto);
        } else {
            p.setPen(QColor(70, 70, 70));
            p.setFont(Fuente(10));
            TextoEnCaja(p, r, Qt::AlignLeft | Qt::AlignTop, t.texto);
        }
    }

    std::vector<const CampoDiseno *> campos;
    for (const CampoDiseno &c : diseno.campos)
        if (c.fila.Hoja == numHoja)
            campos.push_back(&c);
    for (const CampoDiseno *c : campos) {
        const QRect marco = MarcoCampo(c->fila);
        int izquierda = marco.left() - 4;
        if (c->fila.TipoCampo != QLatin1String("L")) {
            p.setPen(QColor(0, 0, 0));
            DibujarMarco(p, marco);
        }
        if (c->casilla > 0) {
            p.setFont(Fuente(9, true));
            const QString num = QString::number(c->casilla).rightJustified(2, QLatin1Char('0'));
            const int ancho = QFontMetrics(p.font()).horizontalAdvance(num) + 6;
            // The tag ends two pixels before the frame, and its width follows the number, which
            // has at least two digits: 7 is shown as 07.
            const QRect tag(marco.left() - 2 - ancho, marco.top(), ancho, marco.height());
            p.fillRect(tag, gris);
            p.setPen(tinta);
            p.drawText(tag, Qt::AlignCenter, num);
            izquierda = tag.left() - 4;
        }
        if (c->etiqueta.isEmpty())
            continue;
        // La etiqueta, a la izquierda en la línea de la caja, sin llegar a la caja anterior de la línea.
        int limite = 12;
        // Only frames wholly to the left that share some row of pixels with this one count, and
        // the rightmost sets the limit. Without any, the label may start at pixel 12.
        for (const CampoDiseno *o : campos) {
            const QRect om = MarcoCampo(o->fila);
            if (o != c && om.right() < marco.left() && om.bottom() >= marco.top() && om.top() <= marco.bottom())
                limite = std::max(limite, om.right() + 6);
        }
        // With less than 20 pixels free the label is left out without notice; the frame and the
        // number are already drawn by then.
        if (izquierda - limite < 20)
            continue;
        const QRect zona(limite, marco.top(), izquierda - limite, marco.height());
        p.setPen(tinta);
        // La letra baja hasta 9 píxeles antes de cortar la etiqueta.
        for (int px = 11; px >= 9; --px) {
            // The font stays set on the painter, so the loop ends with the largest size that fits,
            // or with 9 pixels, and then TextoEnCaja shortens or wraps the label.
            p.setFont(Fuente(px));
            if (QFontMetrics(p.font()).horizontalAdvance(c->etiqueta) <= zona.width())
                break;
        }
        TextoEnCaja(p, zona, Qt::AlignRight | Qt::AlignVCenter, c->etiqueta);
    }
    p.end();
    return img;
}
