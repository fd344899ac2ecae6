/*
 * Lays a report design over a tree of data rows and yields finished pages made of positioned
 * bands. Compositor walks the groups recursively down to the detail rows, and emitir places one
 * section at a time at m_y, closing the sheet and opening another when a band does not fit. Field
 * values come from m_cadena, the rows open at that moment, while group and report functions walk
 * their own rows again. Informe holds the design, the data pointer and the clock, and runs a new
 * Compositor on each call, either keeping the pages or handing them over one by one.
 */
#include "core/informes/Informe.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

#include "core/ErrorVelmora.h"
#include "core/base/FormatoEs.h"
#include "core/informes/FormatoValorInforme.h"

namespace
{

// Acumulador de una función (suma, cuenta, mínimo, máximo, media).
struct Acumulador {
    double suma = 0;
    int cuenta = 0;
    // The extremes start at the opposite ends of the range, so the first number replaces both.
    double minimo = std::numeric_limits<double>::max();
    double maximo = std::numeric_limits<double>::lowest();

    void anadir(const QVariant &v)
    {
        // A value that NumeroDeValor turns into no number touches neither the sum nor the count,
        // so Cuenta counts numbers, not rows.
        const auto n = NumeroDeValor(v);
        if (!n)
            return;
        suma += *n;
        ++cuenta;
        minimo = std::min(minimo, *n);
        maximo = std::max(maximo, *n);
    }
    QVariant valor(FuncionControl f) const
    {
        // With no numbers, count and sum give 0, while minimum, maximum and average give an empty
        // QVariant, which also avoids a division by zero.
        switch (f) {
        case FuncionControl::Cuenta:
            return cuenta;
        case FuncionControl::Minimo:
            return cuenta ? QVariant(minimo) : QVariant();
        case FuncionControl::Maximo:
            return cuenta ? QVariant(maximo) : QVariant();
        case FuncionControl::Media:
            return cuenta ? QVariant(suma / cuenta) : QVariant();
        default:
            return suma;
        }
    }
};

// Filas de detalle a las que alcanza una función: las filas [a, b) de `origen`
// en el nivel de grupo `nivel` (el nivel del detalle es el número de grupos).
struct Ambito {
    int nivel = 0;
    const OrigenDatos *origen = nullptr;
    int a = 0, b = 0;
};

// One object composes one report: the running totals and the last printed row are never reset, so
// componer is to be called once. It keeps a reference to the design and pointers to its controls,
// so the design must stay alive and unchanged meanwhile.
class Compositor
{
public:
    // Con `entrega`, cada página terminada se le da y no se guarda.
    Compositor(const DisenoInforme &d, const OrigenDatos *raiz, QDate hoy,
               std::function<void(PaginaInforme &&)> entrega = {})
        : m_entrega(std::move(entrega)), m_d(d), m_raiz(raiz), m_fechaLarga(FechaLargaEs(hoy)), m_cabeceras(d.cabecerasGrupo()), m_pies(d.piesGrupo()),
          m_detalle(d.indiceSeccion(TipoSeccion::Detalle)), m_cabPagina(d.indiceSeccion(TipoSeccion::CabeceraPagina)),
          m_piePagina(d.indiceSeccion(TipoSeccion::PiePagina))
    {
        const int altoPie =
            m_piePagina >= 0 && d.secciones[size_t(m_piePagina)].visible ? d.secciones[size_t(m_piePagina)].alto : 0;
        // Lowest point the body may reach, and also where the page footer starts. With a height of
        // 15840, a bottom margin of 720 and a visible footer of 300 it is 14820; a hidden footer
        // reserves nothing.
        m_limite = d.papel.height() - d.margenInferior - altoPie;
        // Functions in the page header and footer get their empty accumulator here; grupo feeds
        // just the controls that have an entry in this map.
        for (int i : {m_cabPagina, m_piePagina})
            if (i >= 0)
                for (const ControlInforme &c : d.secciones[size_t(i)].controles)
                    if (c.tipo == TipoControl::Funcion)
                        m_acumPagina[&c];
    }

    std::vector<PaginaInforme> componer()
    {
        // Runs first so that a column missing from the levels it can reach is reported before any
        // page is handed over.
        comprobarColumnas();
        abrirPagina(true);
        const int filas = m_raiz ? m_raiz->filas() : 0;
        if (m_raiz)
            grupo(0, m_raiz, 0, filas);
        emitir(m_d.indiceSeccion(TipoSeccion::PieInforme), &m_todo);
        cerrarPagina();
        // The last page has no later abrirPagina to hand it over. With m_entrega set, the returned
        // vector is empty.
        entregar();
        return std::move(m_paginas);
    }

private:
    struct Nivel {
        const OrigenDatos *origen;
        int fila;
    };

    [[noreturn]] void faltaColumna(const QString &columna) const
    {
        const QString nombre = m_d.nombre.isEmpty() ? m_d.titulo : m_d.nombre;
        throw ErrorVelmora(
            NumErrorInforme::ColumnaNoEncontrada,
            QStringLiteral("El informe «%1» muestra la columna «%2», que no está en sus datos.").arg(nombre, columna));
    }

    int indice(const OrigenDatos *o, const QString &columna)
    {
        // Results are kept by the address of the source and the lower-case name, -1 included, so
        // the sources must stay alive and keep their columns during the composition.
        QHash<QString, int> &cache = m_indices[o];
        const QString clave = columna.toLower();
        auto it = cache.constFind(clave);
        if (it != cache.constEnd())
            return *it;
        const int i = o->indiceColumna(columna);
        cache.insert(clave, i);
        return i;
    }

    // Valor de una columna en la fila en curso, del nivel más interior al
    // exterior. Fuera de las filas (cabecera y pie de página) vale la última
    // fila de detalle impresa o, antes de la primera, la primera del origen.
    QVariant valor(const QString &columna)
    {
        const std::vector<Nivel> *cadena = &m_cadena;
        std::vector<Nivel> primera;
        if (m_cadena.empty()) {
            if (m_ultimaCadena.empty() && m_raiz) {
                // With no rows, a column that the root does have gives an empty value; an unknown
                // one still ends in faltaColumna.
                if (m_raiz->filas() > 0)
                    primera.push_back({m_raiz, 0});
                else if (indice(m_raiz, columna) >= 0)
                    return {};
            }
            cadena = m_ultimaCadena.empty() ? &primera : &m_ultimaCadena;
        }
        // The innermost level that has the column wins, even if its value there is null, and hides
        // a column of the same name further out.
        for (auto n = cadena->rbegin(); n != cadena->rend(); ++n) {
            const int i = indice(n->origen, columna);
            if (i >= 0)
                return n->origen->valor(n->fila, i);
        }
        faltaColumna(columna);
    }

    // Comprueba de antemano las columnas de los controles con los niveles que
    // se alcanzan por la primera fila (un nivel sin filas no se comprueba aquí).
    void comprobarColumnas()
    {
        if (!m_raiz)
            return;
        QStringList columnas = m_raiz->columnas();
        const OrigenDatos *o = m_raiz;
        bool completo = true;
        for (size_t g = 0; g < m_cabeceras.size(); ++g) {
            // A group by field splits rows of the same source; only a group without a field goes
            // down to child rows and brings new columns.
            if (!m_d.secciones[size_t(m_cabeceras[g])].campo.isEmpty())
                continue;
            o = o->filas() > 0 ? o->hijos(0) : nullptr;
            if (!o) {
                completo = false;
                break;
            }
            columnas += o->columnas();
        }
        // With a level out of reach nothing is checked here, since a name not found could belong
        // to that level; valor, funcion and grupo throw later if they need it.
        if (!completo)
            return;
        auto tiene = [&](const QString &c) {
            return std::any_of(columnas.begin(), columnas.end(),
                               [&](const QString &x) { return x.compare(c, Qt::CaseInsensitive) == 0; });
        };
        for (const SeccionInforme &s : m_d.secciones) {
            if (!s.campo.isEmpty() && !tiene(s.campo))
                faltaColumna(s.campo);
            for (const ControlInforme &c : s.controles)
                if (!c.campo.isEmpty() && !tiene(c.campo))
                    faltaColumna(c.campo);
        }
    }

    const SeccionInforme &seccion(int i) const { return m_d.secciones[size_t(i)]; }

    void grupo(int nivel, const OrigenDatos *o, int a, int b)
    {
        if (nivel == int(m_cabeceras.size())) {
            for (int r = a; r < b; ++r) {
                m_cadena.push_back({o, r});
                // emitir may close the previous sheet before placing this row. The page totals and
                // m_ultimaCadena are updated afterwards, so the footer of that sheet does not
                // include a row printed on the next one. The totals are not reset between pages:
                // they run from the start of the report.
                emitir(m_detalle, nullptr);
                for (auto &[c, acum] : m_acumPagina)
                    acum.anadir(valor(c->campo));
                m_ultimaCadena = m_cadena;
                m_cadena.pop_back();
            }
            return;
        }
        const int cab = m_cabeceras[size_t(nivel)], pie = m_pies[size_t(nivel)];
        const QString &campo = seccion(cab).campo;
        if (!campo.isEmpty()) {
            const int col = indice(o, campo);
            if (col < 0)
                faltaColumna(campo);
            // Only neighbouring rows with equal values form a group, so the data should come
            // sorted by the field: A, A, B, A gives [0, 2), [2, 3) and [3, 4), with two separate
            // groups for A.
            for (int i = a; i < b;) {
                int j = i + 1;
                const QVariant v = o->valor(i, col);
                while (j < b && o->valor(j, col) == v)
                    ++j;
                const Ambito ambito{nivel + 1, o, i, j};
                // The header reads the first row of the group and the footer its last, j - 1. The
                // row is taken off before going down because the detail pushes its own rows of
                // this same source.
                m_cadena.push_back({o, i});
                emitir(cab, &ambito);
                m_cadena.pop_back();
                grupo(nivel + 1, o, i, j);
                m_cadena.push_back({o, j - 1});
                emitir(pie, &ambito);
                m_cadena.pop_back();
                i = j;
            }
            return;
        }
        // Group by child rows: the parent stays in m_cadena during the whole recursion, so inner
        // sections can show its columns. A row without children still emits its header and footer,
        // with no detail between them.
        for (int r = a; r < b; ++r) {
            const OrigenDatos *h = o->hijos(r);
            const Ambito ambito{nivel + 1, h, 0, h ? h->filas() : 0};
            m_cadena.push_back({o, r});
            emitir(cab, &ambito);
            if (h)
                grupo(nivel + 1, h, 0, h->filas());
            emitir(pie, &ambito);
            m_cadena.pop_back();
        }
    }

    // Recorre las filas de detalle de un ámbito.
    template <typename F> void recorrerDetalle(int nivel, const OrigenDatos *o, int a, int b, F &&f)
    {
        if (!o)
            return;
        if (nivel == int(m_cabeceras.size())) {
            for (int r = a; r < b; ++r)
                f(o, r);
            return;
        }
        // Grouping by field only splits the rows, so the same range goes down one level unchanged.
        if (!seccion(m_cabeceras[size_t(nivel)]).campo.isEmpty()) {
            recorrerDetalle(nivel + 1, o, a, b, f);
            return;
        }
        for (int r = a; r < b; ++r)
            if (const OrigenDatos *h = o->hijos(r))
                recorrerDetalle(nivel + 1, h, 0, h->filas(), f);
    }

    QVariant funcion(const ControlInforme &c, const Ambito *ambito)
    {
        if (!ambito) { // cabecera o pie de página: el acumulado hasta aquí
            // Only page header and footer controls have an entry, so a function in the detail
            // section gives an empty value.
            auto it = m_acumPagina.find(&c);
            return it == m_acumPagina.end() ? QVariant() : it->second.valor(c.funcion);
        }
        // Adds up the whole scope from the source, not from what has been printed, so a group
        // header can show its total before its rows are placed.
        Acumulador acum;
        recorrerDetalle(ambito->nivel, ambito->origen, ambito->a, ambito->b, [&](const OrigenDatos *o, int r) {
            const int i = indice(o, c.campo);
            if (i < 0)
                faltaColumna(c.campo);
            acum.anadir(o->valor(r, i));
        });
        return acum.valor(c.funcion);
    }

    // Pone la fecha en "%D"; "%%", "%p" y "%P" quedan para cuando se sepa la página.
    QString ponerFecha(const QString &t) const
    {
        QString r;
        for (int i = 0; i < t.size(); ++i) {
            if (t[i] == QLatin1Char('%') && i + 1 < t.size()) {
                if (t[i + 1] == QLatin1Char('D')) {
                    r += m_fechaLarga;
                    ++i;
                    continue;
                }
                // Both signs are copied together so that the second cannot start another mark:
                // "%%D" stays as it is and does not become "%" and the date.
                if (t[i + 1] == QLatin1Char('%')) {
                    r += QLatin1String("%%");
                    ++i;
                    continue;
                }
            }
            r += t[i];
        }
        return r;
    }

    // Builds a band with its texts resolved, without touching m_y or the page, so emitir can
    // discard the result and build it again on another sheet.
    BandaPagina colocar(int indiceSeccion, int y, const Ambito *ambito)
    {
        const SeccionInforme &s = seccion(indiceSeccion);
        BandaPagina b;
        b.tipo = s.tipo;
        b.seccion = s.nombre;
        b.y = y;
        b.alto = s.alto;
        b.elementos.reserve(s.controles.size());
        for (const ControlInforme &c : s.controles) {
            ElementoPagina e;
            e.tipo = c.tipo;
            // The element points into the design, so the pages need that same object alive; this
            // is why Informe::componer gives PaginasInforme a shared copy.
            e.control = &c;
            e.rect = c.rect.translated(m_d.margenIzquierdo, y);
            if (c.tipo == TipoControl::Etiqueta) {
                e.texto = c.texto.contains(QLatin1Char('%')) ? ponerFecha(c.texto) : c.texto;
                e.marcasDePagina = e.texto.contains(QLatin1Char('%'));
            } else if (c.tipo == TipoControl::Texto || c.tipo == TipoControl::Funcion) {
                const QVariant v = c.tipo == TipoControl::Texto ? valor(c.campo) : funcion(c, ambito);
                e.texto = FormatoValorInforme(v, c.formato);
                // A text value gets no number even if it looks like one, and neither does a value
                // with a date format: the code "0043" does not become 43.
                if (v.typeId() != QMetaType::QString && !EsFormatoFecha(c.formato))
                    e.numero = NumeroDeValor(v);
            }
            if (c.crecer && !e.texto.isEmpty()) {
                const int alto = AltoTextoControl(c, fuente(c), e.texto);
                if (alto > e.rect.height()) {
                    // The control that grows furthest sets the height of the band: with a section
                    // of 300, a control of 240 and a text that needs 700, it becomes 300 + 700 -
                    // 240 = 760. The other controls keep their place.
                    b.alto = std::max(b.alto, s.alto + alto - e.rect.height());
                    e.rect.setHeight(alto);
                }
            }
            b.elementos.push_back(std::move(e));
        }
        return b;
    }

    // La fuente de un control, hecha una vez.
    const QFont &fuente(const ControlInforme &c)
    {
        // References into an unordered_map stay valid when it grows, so the font returned is not
        // lost when others are added.
        auto it = m_fuentes.find(&c);
        if (it == m_fuentes.end())
            it = m_fuentes.emplace(&c, FuenteQt(c.fuente)).first;
        return it->second;
    }

    // La página terminada, a quien la pinta, si se compone de página en página.
    void entregar()
    {
        if (!m_entrega || m_paginas.empty())
            return;
        m_entrega(std::move(m_paginas.back()));
        m_paginas.clear();
    }

    void abrirPagina(bool primera)
    {
        // The finished page must leave before the new one is added, since entregar takes the last
        // of m_paginas and empties the vector.
        entregar();
        m_paginas.emplace_back();
        m_y = m_d.margenSuperior;
        // The page header does not count as body; emitir sets this flag when it puts a band on the
        // sheet.
        m_conCuerpo = false;
        if (primera) // la cabecera del informe va delante de la de página en la primera hoja
            emitir(m_d.indiceSeccion(TipoSeccion::CabeceraInforme), nullptr, true);
        if (m_cabPagina >= 0 && seccion(m_cabPagina).visible) {
            m_paginas.back().bandas.push_back(colocar(m_cabPagina, m_y, nullptr));
            m_y += seccion(m_cabPagina).alto;
        }
    }

    // El pie de página muestra la última fila de detalle de la hoja, no la que la desborda.
    void cerrarPagina()
    {
        if (m_piePagina < 0 || !seccion(m_piePagina).visible)
            return;
        // m_cadena is emptied for a moment so that valor falls back to m_ultimaCadena. The row
        // that overflowed the sheet must be back afterwards, because the next page goes on with
        // it.
        std::vector<Nivel> enCurso;
        std::swap(enCurso, m_cadena);
        m_paginas.back().bandas.push_back(colocar(m_piePagina, m_limite, nullptr));
        std::swap(enCurso, m_cadena);
    }

    void emitir(int indiceSeccion, const Ambito *ambito, bool cabeceraInforme = false)
    {
        if (indiceSeccion < 0)
            return;
        const SeccionInforme &s = seccion(indiceSeccion);
        if (s.tipo == TipoSeccion::CabeceraInforme && !cabeceraInforme)
            return; // ya va en la primera página
        if (!s.visible)
            return;
        // abrirPagina passes no scope for the report header, so its functions are given all the
        // rows here.
        const Ambito *de = s.tipo == TipoSeccion::CabeceraInforme ? &m_todo : ambito;
        const bool conBanda = s.alto > 0 || !s.controles.empty();
        // La banda se coloca antes de mirar si cabe: un texto que crece la hace más alta.
        BandaPagina banda = conBanda ? colocar(indiceSeccion, m_y, de) : BandaPagina{};
        const int alto = conBanda ? banda.alto : s.alto;
        // A pending break waits for the next visible section, so one after the last printed
        // section leaves no blank page. With a limit of 14820 and m_y at 14700, a band of 240
        // would reach 14940 and moves to a new sheet. Without m_conCuerpo, a band taller than the
        // sheet would leave a page without body before it.
        if (m_saltoPendiente || (m_y + alto > m_limite && m_conCuerpo)) {
            m_saltoPendiente = false;
            cerrarPagina();
            abrirPagina(false);
            // Placed again because its rectangles were worked out from the old m_y.
            if (conBanda)
                banda = colocar(indiceSeccion, m_y, de);
        }
        if (conBanda) {
            m_y += banda.alto;
            m_paginas.back().bandas.push_back(std::move(banda));
            m_conCuerpo = true;
        }
        // This also holds for a section with no height and no controls, which draws no band but
        // can still force a page.
        if (s.saltoDespues)
            m_saltoPendiente = true;
    }

    std::function<void(PaginaInforme &&)> m_entrega;
    const DisenoInforme &m_d;
    const OrigenDatos *m_raiz;
    QString m_fechaLarga;
    std::vector<int> m_cabeceras, m_pies;
    int m_detalle, m_cabPagina, m_piePagina;
    int m_limite = 0;
    int m_y = 0;
    bool m_conCuerpo = false;
    bool m_saltoPendiente = false;
    // Its initialiser reads m_raiz, so it must stay declared after it: members are initialised in
    // order of declaration.
    Ambito m_todo{0, m_raiz, 0, m_raiz ? m_raiz->filas() : 0};
    std::vector<PaginaInforme> m_paginas;
    std::vector<Nivel> m_cadena;
    std::vector<Nivel> m_ultimaCadena;
    std::map<const ControlInforme *, Acumulador> m_acumPagina;
    std::unordered_map<const OrigenDatos *, QHash<QString, int>> m_indices;
    std::unordered_map<const ControlInforme *, QFont> m_fuentes;
};

FormatoExportacion formatoPropio(const QString &clave, TipoExportacion tipo, const QString &descripcion,
                                 const QString &filtro)
{
    FormatoExportacion f;
    f.clave = clave;
    f.tipo = tipo;
    f.descripcion = descripcion;
    f.filtro = filtro;
    if (tipo == TipoExportacion::Html)
        f.plantilla = PlantillaHtmlInforme();
    return f;
}

} // namespace

QString PlantillaHtmlInforme()
{
    return QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE><!--MSDBRPT_Template_Title--></TITLE>\r\n<BODY>\r\n"
                          "<!--MSDBRPT_Template_Body-->\r\n</BODY>\r\n</HTML>");
}

Informe::Informe(DisenoInforme diseno) : m_diseno(std::move(diseno))
{
    m_formatos.push_back(formatoPropio(QStringLiteral("HTML"), TipoExportacion::Html,
                                       QStringLiteral("Página HTML (*.htm)"), QStringLiteral("*.htm")));
    m_formatos.push_back(formatoPropio(QStringLiteral("Texto"), TipoExportacion::Texto, QStringLiteral("Texto (*.txt)"),
                                       QStringLiteral("*.txt")));
    m_formatos.push_back(formatoPropio(QStringLiteral("PDF"), TipoExportacion::Pdf,
                                       QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("*.pdf")));
}

Informe Informe::cargar(const QString &fichero)
{
    return Informe(DisenoInforme::cargar(fichero));
}

PaginasInforme Informe::componer() const
{
    // The pages share this copy and point to its controls, so later changes to m_diseno do not
    // reach pages already composed.
    auto copia = std::make_shared<const DisenoInforme>(m_diseno);
    const QDate hoy = m_reloj ? m_reloj() : QDate::currentDate();
    Compositor c(*copia, m_origen, hoy);
    return PaginasInforme(copia, c.componer());
}

int Informe::contarPaginas() const
{
    int n = 0;
    const QDate hoy = m_reloj ? m_reloj() : QDate::currentDate();
    // Does the full layout and drops each page, so it costs about as much as composing. The design
    // needs no copy because no page outlives the call.
    Compositor(m_diseno, m_origen, hoy, [&n](PaginaInforme &&) { ++n; }).componer();
    return n;
}

int Informe::componerPorPaginas(const std::function<void(const PaginasInforme &)> &pagina, int total) const
{
    // Counting first means composing twice, so the source has to give the same rows both times. A
    // total given by the caller is used and returned unchecked.
    if (total < 0)
        total = contarPaginas();
    auto copia = std::make_shared<const DisenoInforme>(m_diseno);
    const QDate hoy = m_reloj ? m_reloj() : QDate::currentDate();
    int numero = 0;
    Compositor(*copia, m_origen, hoy, [&](PaginaInforme &&p) {
        std::vector<PaginaInforme> una;
        una.push_back(std::move(p));
        // Page numbers start at 0 here. Each object carries a single page and shares the same copy
        // of the design.
        pagina(PaginasInforme(copia, std::move(una), numero++, total));
    }).componer();
    return total;
}
