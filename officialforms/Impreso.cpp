/*
 * Builds a form in memory from its design rows and keeps its values while it is edited. cargar
 * goes over the same rows twice: the first pass places the fields and collects formulas and help
 * texts, the second fills in values and needs the formulas already compiled. Fields live in
 * m_hojas by sheet and tab slot; m_indices leads from field number to slot, and m_tabs back again.
 * Edits enter through CambioDelEditor, which stores the text, recalculates and spreads copies. The
 * result stays in memory until FilasLiquidacion turns it into rows.
 */
#include "officialforms/Impreso.h"

#include <unordered_map>

#include "core/Dialogos.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/base/FormatoEs.h"
#include "officialforms/ErroresImpreso.h"
#include "officialforms/PintarHoja.h"
#include "officialforms/TextoNumero.h"

namespace {

QString dosDigitos(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }
QString tresDigitos(int n) { return QString::number(n).rightJustified(3, QLatin1Char('0')); }

std::int16_t corto(int v) { return static_cast<std::int16_t>(v); }

} // namespace

Impreso::Impreso(FuenteImpreso &fuente)
    : m_fuente(fuente), m_hoy([] { return QDate::currentDate(); })
{
}

// The sheets and the lists go together because IndFormula and IndAyuda are positions in those
// lists. Model, type, code and prefix are kept, so CargarImpreso can call this before each attempt
// and cargar still knows what to load.
void Impreso::Vaciar()
{
    m_hojas.recortar(0);
    m_indices.recortar(0);
    m_tabs.recortar(0);
    m_formulas.clear();
    m_ayudas.clear();
    m_compiladas.clear();
    m_huecosConFormula.clear();
    m_escala.clear();
    m_informados.clear();
    m_anidamiento = 0;
}

bool Impreso::CargarImpreso(const QString &modelo, const QString &tipo, const QString &codigo,
                            const QString &prefijo)
{
    m_modelo = modelo;
    m_tipo = tipo;
    m_codigo = codigo;
    m_prefijo = prefijo;
    if (m_moneda.isEmpty())
        m_moneda = QStringLiteral("E");
    for (;;) {
        Vaciar();
        try {
            return cargar() == ResultadoCarga::Cargado;
        } catch (const ErrorVelmora &e) {
            if (TratarError(QStringLiteral("ImpresosPan"), QStringLiteral("CargarImpreso%()"), e,
                            QStringLiteral("Posiciones")) != RespuestaError::Reintentar)
                break;
        } catch (const std::exception &e) {
            if (TratarError(QStringLiteral("ImpresosPan"), QStringLiteral("CargarImpreso%()"), ErrorDeExcepcion(e),
                            QStringLiteral("Posiciones")) != RespuestaError::Reintentar)
                break;
        }
    }
    // Reached when the answer to a failure is not to retry. The failed attempt may have left
    // sheets half filled, and cargado() would then give true.
    Vaciar();
    return false;
}

Impreso::ResultadoCarga Impreso::cargar()
{
    const QString modelo = modeloConMoneda();
    m_tipoDiseno = m_modelo == QLatin1String("210") ? QStringLiteral("A") : m_tipo;
    // Only the design falls back: with type "3" and no row for sheet 1, field 0, the layout of "1"
    // is used, while the saved values are still looked up under "3".
    if (m_tipoDiseno != QLatin1String("A") && !m_fuente.existePosicion(modelo, m_tipoDiseno, 1, 0))
        m_tipoDiseno = QStringLiteral("1");
    const std::vector<FilaPosicion> filas = m_fuente.posiciones(modelo, m_tipoDiseno);
    if (filas.empty()) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("No hay posiciones para el modelo ") + modelo);
        return ResultadoCarga::SinPosiciones;
    }
    m_fuente.situarContribuyente(m_codigo);
    std::unordered_map<int, FilaLiquidacion> guardados;
    // Saved rows outside the sheet or field range are skipped without notice, whereas a design row
    // out of range stops the load. If two rows share sheet and field, emplace keeps the first.
    for (FilaLiquidacion &f : m_fuente.liquidaciones(m_prefijo + m_codigo, modelo, m_tipo))
        if (f.Hoja >= 1 && f.Hoja <= kMaxHojas && f.IndexCampo >= 0 && f.IndexCampo < kHuecosHoja)
            guardados.emplace(f.Hoja * kHuecosHoja + f.IndexCampo, std::move(f));

    // Sized to the maximum because the last sheet is known only after reading the rows; the three
    // structures are then trimmed to the same count.
    m_hojas.dimensionar(kMaxHojas);
    m_indices.dimensionar(kMaxHojas);
    m_tabs.dimensionar(kMaxHojas);
    int ultimaHoja = 0;
    for (const FilaPosicion &f : filas) {
        if (f.Hoja < 1 || f.Hoja > kMaxHojas || f.TabCampo < 0 || f.TabCampo >= kHuecosHoja || f.IndexCampo < 0 ||
            f.IndexCampo >= kHuecosHoja)
            throw ErrorSubindice();
        CampoImpreso &c = m_hojas[f.Hoja][static_cast<size_t>(f.TabCampo)];
        c = CampoImpreso{};
        c.TipoCampo = f.TipoCampo.isEmpty() ? QChar() : f.TipoCampo[0];
        c.TipoDiseno = c.TipoCampo;
        c.NumCar = corto(f.NumCar);
        c.Accesible = f.Accesible ? -1 : 0;
        c.PCurrX = corto(f.PCurrX);
        c.PCurrY = corto(f.PCurrY);
        c.PAncho = corto(f.PAncho);
        c.PAlto = corto(f.PAlto);
        c.IFila = static_cast<std::uint8_t>(f.IFila);
        c.IColumna = static_cast<std::uint8_t>(f.IColumna);
        if (!f.Calculo.isEmpty()) {
            // The limit of 801 leaves positions 0 to 800; one formula more ends the load with an
            // error. Help texts have the same limit in their own list.
            if (m_formulas.size() >= kMaxFormulas)
                throw ErrorSubindice();
            c.IndFormula = corto(static_cast<int>(m_formulas.size()));
            m_formulas.append(f.Calculo);
        }
        // The key joins model, two digits of sheet and three of field: model 200, sheet 3, field
        // 15 gives "20003015". The row's own help serves only when this lookup comes back blank.
        QString ayuda = m_fuente.ayuda(m_modelo + dosDigitos(f.Hoja) + tresDigitos(f.IndexCampo));
        if (ayuda.trimmed().isEmpty() && !f.Ayuda.trimmed().isEmpty())
            ayuda = f.Ayuda;
        if (!ayuda.trimmed().isEmpty()) {
            if (m_ayudas.size() >= kMaxFormulas)
                throw ErrorSubindice();
            c.IndAyuda = corto(static_cast<int>(m_ayudas.size()));
            m_ayudas.append(ayuda);
        }
        // These two maps are inverses and must be written together: formulas find a slot by field
        // number, and FilasLiquidacion recovers the field number from the slot.
        m_indices.fijar(f.Hoja, f.IndexCampo, corto(f.TabCampo));
        m_tabs.fijar(f.Hoja, f.TabCampo, corto(f.IndexCampo));
        ultimaHoja = std::max(ultimaHoja, f.Hoja);
    }
    m_hojas.recortar(ultimaHoja);
    m_indices.recortar(ultimaHoja);
    m_tabs.recortar(ultimaHoja);

    // Las fórmulas se leen una vez, ya conocido el mapa entero de campos.
    m_compiladas.reserve(static_cast<size_t>(m_formulas.size()));
    // Compiled in list order, so the same IndFormula serves for the text and for its compiled
    // form.
    for (const QString &t : m_formulas)
        m_compiladas.push_back(CompilarFormula(t, m_indices));
    cargarEscala();
    // One entry more than there are sheets, so that the sheet number is the index directly; entry
    // 0 stays empty. A formula placed after the first empty slot of its sheet is not listed.
    m_huecosConFormula.assign(static_cast<size_t>(ultimaHoja) + 1, {});
    for (int h = 1; h <= ultimaHoja; ++h)
        for (int s = 0; s <= kUltimoHuecoRecorrido && !m_hojas[h][static_cast<size_t>(s)].vacio(); ++s)
            if (m_hojas[h][static_cast<size_t>(s)].IndFormula >= 0)
                m_huecosConFormula[static_cast<size_t>(h)].push_back(corto(s));

    // Valores guardados y, en los campos sin valor, los de su fórmula, en el
    // orden de las filas del diseño.
    for (const FilaPosicion &f : filas) {
        HojaImpreso &hoja = m_hojas[f.Hoja];
        CampoImpreso &c = hoja[static_cast<size_t>(f.TabCampo)];
        m_actual = {f.Hoja, f.TabCampo};
        auto g = guardados.find(f.Hoja * kHuecosHoja + f.IndexCampo);
        // The row's existence decides, not its content: a saved zero or empty text is kept and the
        // default is not applied.
        if (g != guardados.end()) {
            c.ValorAlfa = g->second.ValorAlfa.value_or(QString());
            c.ValorNume = g->second.ValorNume;
        } else {
            cargarValorPorDefecto(c, f.TabCampo, hoja);
        }
    }
    resolverAyudas();
    return ResultadoCarga::Cargado;
}

// Runs while values are still being filled in, so a formula that reads other fields finds only
// those of rows already passed. Formulas of other kinds leave the field as it is, to be worked out
// by a recalculation.
void Impreso::cargarValorPorDefecto(CampoImpreso &c, int hueco, HojaImpreso &hoja)
{
    const FormulaCompilada *f = formula(c);
    if (!f)
        return;
    if (f->letra == QLatin1Char('D')) {
        // The percentage goes straight into a numeric field, without the trip through text that
        // the other "D" defaults make.
        if (f->clase == ClaseFormula::DPorcentaje && !c.esTexto()) {
            c.ValorNume = ICalcularPorcentaje(*f).aDouble();
            return;
        }
        const QString v = textoPorDefecto(*f);
        if (c.esTexto()) {
            c.ValorAlfa = v;
        } else {
            // A "D" default that is not a number aborts the load, while contributor data that
            // cannot be read as a number just gives 0.
            const auto n = LeerNumeroEs(v);
            if (!n)
                throw ErrorTipos();
            c.ValorNume = *n;
        }
    } else if (f->letra == QLatin1Char('C')) {
        const QString v = IDatoContribuyente(c.NumCar, *f);
        if (c.esTexto())
            c.ValorAlfa = v;
        else
            c.ValorNume = LeerNumeroEs(v).value_or(0.0);
    } else if (f->clase == ClaseFormula::FuncionTexto && f->numero == QLatin1String("000")) {
        const QString t = IRecalcula(*f);
        if (c.NumCar == 25)
            partirEnDosLineas(c, hoja, hueco, t);
        else
            c.ValorAlfa = t;
    }
}

void Impreso::resolverAyudas()
{
    for (qsizetype i = 0; i < m_ayudas.size(); ++i) {
        const QString &a = m_ayudas[i];
        if (!a.startsWith(QLatin1Char('=')))
            continue;
        // A help text starting with "=" points to another field's help. In "=20003015" the three
        // characters after the sign are passed over, "03" is the sheet and "015" the field. A
        // target without help of its own raises an error.
        const RefCampo r = ResolverRef(QStringView(a).mid(4, 2), QStringView(a).mid(6), m_indices);
        if (r.estado == RefCampo::Estado::NoNumerica)
            throw ErrorTipos();
        if (r.estado != RefCampo::Estado::Ok)
            throw ErrorSubindice();
        const CampoImpreso &c = m_hojas[r.hoja][static_cast<size_t>(r.hueco)];
        if (c.IndAyuda < 0)
            throw ErrorSubindice();
        m_ayudas[i] = m_ayudas[c.IndAyuda];
    }
}

void Impreso::cargarEscala()
{
    // A Null column in a bracket counts as a default Importe, so the row is kept.
    for (const FilaEscala &f : m_fuente.escalas(modeloConMoneda()))
        m_escala.push_back({f.base.value_or(Importe()), f.Cuota.value_or(Importe()), f.Porcentaje.value_or(Importe())});
}

CampoImpreso *Impreso::campo(int hoja, int indexCampo)
{
    if (hoja < 1 || hoja > numHojas() || indexCampo < 0 || indexCampo >= kHuecosHoja)
        return nullptr;
    const std::int16_t h = m_indices.hueco(hoja, indexCampo);
    return h < 0 ? nullptr : &m_hojas[hoja][static_cast<size_t>(h)];
}

const FormulaCompilada *Impreso::formula(const CampoImpreso &campo) const
{
    if (campo.IndFormula < 0 || static_cast<size_t>(campo.IndFormula) >= m_compiladas.size())
        return nullptr;
    return &m_compiladas[static_cast<size_t>(campo.IndFormula)];
}

// Turns the exceptions of asignar into a plain false. A field that is neither text nor numeric
// ignores the value and still gives true.
bool Impreso::IAsignarValor(CampoImpreso &campo, const QString &valor)
{
    try {
        asignar(campo, valor);
        return true;
    } catch (const ErrorVelmora &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

void Impreso::asignar(CampoImpreso &c, const QString &valor)
{
    if (c.esTexto()) {
        c.ValorAlfa = valor;
        return;
    }
    if (!c.esNumerico())
        return;
    double v = 0.0;
    // Blank text counts as 0 in a numeric field. Text that cannot be converted throws before
    // anything is written, so the field keeps its former value.
    if (!valor.trimmed().isEmpty()) {
        const auto imp = Importe::desdeTexto(valor);
        if (!imp)
            throw ErrorTipos();
        v = imp->aDouble();
    }
    c.ValorNume = v;
    // In a numeric field with a formula, the "F" in ValorAlfa does not outlive a zero: storing 0
    // clears it, any other value leaves it.
    if (c.IndFormula >= 0 && v == 0.0 && c.ValorAlfa == QLatin1String("F"))
        c.ValorAlfa.clear();
}

void Impreso::asignar(CampoImpreso &c, double valor)
{
    if (c.esTexto()) {
        c.ValorAlfa = TextoNumero(valor);
        return;
    }
    if (!c.esNumerico())
        return;
    // The round trip through Importe gives computed values the same precision as those typed as
    // text.
    const double v = Importe::desdeDouble(valor).aDouble();
    c.ValorNume = v;
    if (c.IndFormula >= 0 && v == 0.0 && c.ValorAlfa == QLatin1String("F"))
        c.ValorAlfa.clear();
}

// Any standard exception is converted, so callers have just ErrorVelmora to handle.
QString Impreso::ValorPorDefecto(const CampoImpreso &campo)
{
    const FormulaCompilada *f = formula(campo);
    if (!f)
        return QString();
    try {
        if (f->letra == QLatin1Char('D'))
            return textoPorDefecto(*f);
        if (f->letra == QLatin1Char('C'))
            return IDatoContribuyente(campo.NumCar, *f);
    } catch (const ErrorVelmora &) {
        throw;
    } catch (const std::exception &e) {
        throw ErrorDeExcepcion(e);
    }
    return QString();
}

QString Impreso::IFormulaCopia(const CampoImpreso &campo) const
{
    const FormulaCompilada *f = formula(campo);
    return f && f->letra == QLatin1Char('C') ? f->carga : QString();
}

// Matches the load text exactly and also reaches the field being edited. Each field converts the
// value by its own type; one that rejects it keeps what it had and the rest go on.
void Impreso::IPropagarCopias(const QString &carga, const QString &valor)
{
    if (carga.isEmpty() || carga.contains(QLatin1Char('+')))
        return;
    paraCadaCampo(m_hojas, [&](int, int, CampoImpreso &c) {
        const FormulaCompilada *f = formula(c);
        if (f && f->letra == QLatin1Char('C') && f->carga == carga)
            IAsignarValor(c, valor);
    });
}

// A rejected text is not reported here: the old value stays and the field is repainted from it.
// Erasing must come before painting, and the pen is left blue for whoever draws next.
void Impreso::ICmpActualizar(QPainter *destino, CampoImpreso &campo, const QString &texto, int x, int y)
{
    IAsignarValor(campo, texto);
    if (!destino)
        return;
    IBorrarCampo(*destino, campo, x, y);
    IColorValor(*destino, campo);
    IPintarCampo({destino, false}, campo, x, y, 0);
    destino->setPen(kTintaAzul);
}

void Impreso::ICmpActualizar(DibujoHoja &dibujo, int hueco, CampoImpreso &campo, const QString &texto)
{
    IAsignarValor(campo, texto);
    IRedibujarCampo(dibujo, hueco, campo);
    dibujo.pintor->setPen(kTintaAzul);
}

void Impreso::CambioDelEditor(int hoja, int hueco, const QString &texto, DibujoHoja &dibujo)
{
    if (hoja < 1 || hoja > numHojas() || hueco < 0 || hueco > kUltimoHuecoRecorrido)
        return;
    CampoImpreso &c = m_hojas[hoja][static_cast<size_t>(hueco)];
    ICmpActualizar(dibujo, hueco, c, texto);
    bool dibujar = true;
    IRecalcularModelo(hoja, hueco, dibujar, dibujo);
    // Set again because the first pass takes the flag by reference and may have changed it. With
    // an edit on sheet 3, slot 10, the first pass covers from there onwards; this one starts at
    // sheet 1 and so reaches earlier fields that depend on the edit.
    dibujar = false;
    IRecalcularModelo(1, 0, dibujar, dibujo);
    const QString copia = IFormulaCopia(c);
    if (!copia.isEmpty() && !copia.contains(QLatin1Char('+')))
        IPropagarCopias(copia, texto);
}

// Same order of steps as the other overload, but painting straight onto a painter at an offset;
// with a null painter the values are still stored and recalculated.
void Impreso::CambioDelEditor(int hoja, int hueco, const QString &texto, QPainter *destino, int x, int y)
{
    if (hoja < 1 || hoja > numHojas() || hueco < 0 || hueco > kUltimoHuecoRecorrido)
        return;
    CampoImpreso &c = m_hojas[hoja][static_cast<size_t>(hueco)];
    ICmpActualizar(destino, c, texto, x, y);
    bool dibujar = true;
    IRecalcularModelo(hoja, hueco, dibujar, destino, x, y);
    dibujar = false;
    IRecalcularModelo(1, 0, dibujar, destino, x, y);
    const QString copia = IFormulaCopia(c);
    if (!copia.isEmpty() && !copia.contains(QLatin1Char('+')))
        IPropagarCopias(copia, texto);
}

std::vector<FilaLiquidacion> Impreso::FilasLiquidacion() const
{
    std::vector<FilaLiquidacion> r;
    // Rows carry the field number, not the slot, hence the lookup in m_tabs. The code is saved
    // with its prefix: "E" and "00012" give "E00012", the same key cargar reads.
    paraCadaCampo(m_hojas, [&](int h, int s, const CampoImpreso &c) {
        r.push_back({m_prefijo + m_codigo, modeloConMoneda(), m_tipo, h, m_tabs.hueco(h, s), QString(c.TipoCampo),
                     c.ValorNume, c.ValorAlfa});
    });
    return r;
}

// Unlike Vaciar, keeps the design, formulas and help, so the form can be filled again without
// loading it.
void Impreso::VaciarValores()
{
    paraCadaCampo(m_hojas, [](int, int, CampoImpreso &c) {
        c.ValorNume = 0.0;
        c.ValorAlfa.clear();
    });
}
