// El recorrido de recálculo y las fórmulas "D=", "C=" y "F=" del impreso.
#include <QDateTime>

#include "core/TratarError.h"
#include "core/base/FormatoEs.h"
#include "core/EstadoAplicacion.h"
#include "officialforms/ErroresImpreso.h"
#include "officialforms/Impreso.h"
#include "officialforms/PintarHoja.h"
#include "officialforms/TextoNumero.h"

namespace {

const QString kModulo = QStringLiteral("Rutinas Impreso");

// One constant empty field serves all absent references: its text is empty and no caller can write
// to it.
const CampoImpreso &campoVacio()
{
    static const CampoImpreso c;
    return c;
}

} // namespace

// Resolves a reference according to the state it was given when created. An absent field is not an
// error and reads as empty, while a non-numeric or out-of-range reference throws here, when it is
// used.
const CampoImpreso &Impreso::leerSinCampo(const RefCampo &r) const
{
    switch (r.estado) {
    case RefCampo::Estado::Ok:
        return m_hojas[r.hoja][static_cast<size_t>(r.hueco)];
    case RefCampo::Estado::Ausente:
        return campoVacio();
    case RefCampo::Estado::NoNumerica:
        throw ErrorTipos();
    case RefCampo::Estado::FueraDeRango:
        break;
    }
    throw ErrorSubindice();
}

// Returns the field to write to, or null if the reference is absent, which the caller must check.
// The prior reading throws for the invalid states, so null does not stand for an error.
CampoImpreso *Impreso::escribible(const RefCampo &r)
{
    leer(r); // los mismos errores que al leer
    return r.estado == RefCampo::Estado::Ok ? &m_hojas[r.hoja][static_cast<size_t>(r.hueco)] : nullptr;
}

// Builds a reference to a field by sheet and index without throwing: a wrong sheet is recorded in
// the state and only shows when read. With `hojaAusenteVacia`, field 26 of sheet 12 reads as empty
// on a form of one sheet; without it, reading it is an error.
RefCampo Impreso::refFija(int hoja, int indexCampo, bool hojaAusenteVacia) const
{
    RefCampo r;
    if (hoja < 1 || hoja > numHojas()) {
        r.estado = hojaAusenteVacia ? RefCampo::Estado::Ausente : RefCampo::Estado::FueraDeRango;
        return r;
    }
    r.hoja = static_cast<std::int16_t>(hoja);
    r.hueco = m_indices.hueco(hoja, indexCampo);
    r.estado = r.hueco < 0 ? RefCampo::Estado::Ausente : RefCampo::Estado::Ok;
    return r;
}

int Impreso::informar(const QString &rutina, const ErrorVelmora &e)
{
    // Un bloqueo se pregunta siempre (puede reintentarse); cualquier otro
    // fallo de un campo se informa la primera vez que ocurre en esta apertura.
    if (TipoError(e.numero()) != 1) {
        // The key is unique because the slot is less than kHuecosHoja. It depends on m_actual,
        // which evaluarCampo sets before evaluating.
        const int clave = m_actual.hoja * kHuecosHoja + m_actual.hueco;
        if (!m_informados.insert(clave).second)
            return RespuestaError::Mostrado;
    }
    return TratarError(kModulo, rutina, e);
}

// All the conditions must hold. It stops at the first that fails, so later references are not read
// and cannot throw; an empty chain is met, and an unknown letter is not.
bool Impreso::cumple(const CadenaCondiciones &cadena) const
{
    for (const Condicion &k : cadena) {
        const CampoImpreso &c = leer(k.ref);
        bool si;
        switch (k.letra.unicode()) {
        case 'X': si = !c.ValorAlfa.trimmed().isEmpty(); break;
        case 'B': si = c.ValorAlfa.trimmed().isEmpty(); break;
        case 'P': si = c.ValorNume > 0; break;
        case 'N': si = c.ValorNume < 0; break;
        case '0': si = c.ValorNume == 0; break;
        case 'D': si = c.ValorNume != 0; break;
        default: si = false; break;
        }
        if (!si)
            return false;
    }
    return true;
}

QString Impreso::IMarcaCondicional(QChar letra, const CadenaCondiciones &cadena) const
{
    // When not met it gives a blank, not an empty text; callers that use it as a test compare with
    // the letter they passed.
    return cumple(cadena) ? QString(letra) : QStringLiteral(" ");
}

Importe Impreso::ICalcularPorcentaje(const FormulaCompilada &f) const
{
    const Importe base = Importe::desdeDouble(leer(f.refPorcentaje).ValorNume);
    Importe tasa;
    if (f.tasaDeCampo) {
        // The field holds a percentage and the formula's own rate is multiplied as it stands: a
        // base of 1000 with 21 in the field gives 1000 * 0.21 = 210.
        tasa = Importe::desdeDouble(leer(f.refTasa).ValorNume / 100.0);
    } else {
        if (!f.tasa)
            throw ErrorTipos();
        tasa = *f.tasa;
    }
    Importe p = base * tasa;
    // With "N" a negative result becomes zero: a base of -1000 at 21 gives 0, not -210.
    if (f.indicadorPorcentaje == QLatin1Char('N') && p < Importe())
        p = Importe();
    return Redondear2(p);
}

QVariant Impreso::dato(const QString &columna)
{
    // Other prefixes have no taxpayer data: they get an invalid value without consulting the
    // source.
    if (m_prefijo != QLatin1String("E"))
        return QVariant();
    return m_fuente.datoContribuyente(columna);
}

QString Impreso::IDatoContribuyente(int numCar, const FormulaCompilada &f)
{
    if (f.condicional && IMarcaCondicional(QLatin1Char('*'), f.cadena) != QLatin1String("*"))
        return QString();
    QString s;
    for (const FormulaCompilada::Parte &p : f.partes)
        s += p.literal ? p.texto : TextoDeValor(dato(p.texto));
    // Cut first and trimmed afterwards, so leading blanks use up part of the length. The limit at
    // 0 matters because QString::left returns the whole text for a negative count.
    return s.left(std::max(0, numCar)).trimmed();
}

QString Impreso::ITextoEjercicio(QChar selector) const
{
    const QChar c = selector.toUpper();
    if (c == QLatin1Char('S'))
        return QString::number(m_hoy().year());
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        throw ErrorTipos();
    const QString ano = QString::number(EstadoAplicacion::kAnoPrograma);
    // The digit says how many blanks separate the figures of the year: with "1", 2024 would be "2
    // 0 2 4", and with "0" they stay together.
    const QString blancos(c.unicode() - '0', QLatin1Char(' '));
    QString r;
    for (qsizetype i = 0; i < ano.size(); ++i) {
        if (i > 0)
            r += blancos;
        r += ano[i];
    }
    return r;
}

QString Impreso::textoPorDefecto(const FormulaCompilada &f)
{
    switch (f.clase) {
    case ClaseFormula::DTipo: return m_tipo;
    case ClaseFormula::DMarca: return IMarcaCondicional(f.letraMarca, f.cadena);
    case ClaseFormula::DPorcentaje: return TextoNumero(ICalcularPorcentaje(f).aDouble());
    case ClaseFormula::DMes: return NombreMes(m_hoy().month());
    case ClaseFormula::DDia: return QString::number(m_hoy().day());
    case ClaseFormula::DEjercicio: return ITextoEjercicio(f.selectorEjercicio);
    default: return f.carga;
    }
}

double Impreso::calcularF(const FormulaF &f, QChar tipoCampo) const
{
    // Terms apply from left to right, with no precedence, on a total that starts at 0: +100, -20
    // and %10 give 80 * 10 / 100 = 8. A "*" or "%" as the first term gives 0.
    double r = 0.0;
    for (const TerminoF &t : f.terminos) {
        const double v = leer(t.ref).ValorNume;
        switch (t.operador.unicode()) {
        case '+': r += v; break;
        case '-': r -= v; break;
        case '*': r *= v; break;
        case '%': r = r * v / 100.0; break;
        default: break;
        }
    }
    if (f.noNegativa && r < 0)
        r = 0.0;
    // Rounding comes after the limit at zero; a field of type "D" keeps all its decimals.
    if (tipoCampo != QLatin1Char('D'))
        r = Redondear2(r);
    return r;
}

// Calculates the formula and retries while the answer to the error asks for it. Errors end here
// and do not reach evaluarCampo, so a formula that fails leaves 0 in the field instead of its
// previous value.
double Impreso::ICalcularFormula(const FormulaF &f, QChar tipoCampo)
{
    for (;;) {
        try {
            return calcularF(f, tipoCampo);
        } catch (const ErrorVelmora &e) {
            if (informar(QStringLiteral("ICalcularFormula"), e) != RespuestaError::Reintentar)
                return 0.0;
        } catch (const std::exception &e) {
            if (informar(QStringLiteral("ICalcularFormula"), ErrorDeExcepcion(e)) != RespuestaError::Reintentar)
                return 0.0;
        }
    }
}

double Impreso::ICalcularFormula(const QString &carga, QChar tipoCampo)
{
    // Compilation happens outside the retry loop, so its errors go to the caller.
    return ICalcularFormula(CompilarF(carga, m_indices), tipoCampo);
}

void Impreso::partirEnDosLineas(CampoImpreso &c, HojaImpreso &hoja, int hueco, const QString &texto)
{
    if (!m_medidor)
        m_medidor = MedidorVentanaPrincipal();
    const QStringList l = DividirTextoLineas(m_medidor, texto, 4000, 2);
    c.ValorAlfa = l.value(0);
    // The second line takes over the text of the next slot, and clears it when the text fits in
    // one line.
    if (hueco + 1 < kHuecosHoja)
        hoja[static_cast<size_t>(hueco + 1)].ValorAlfa = l.value(1);
}

void Impreso::IRecalcularModelo(int hojaInicio, int huecoInicio, bool &dibujar, QPainter *destino, int x, int y)
{
    // Without a painter the function is empty, and the pass calculates without drawing.
    recalcular(hojaInicio, huecoInicio, dibujar, destino ? [&](int, CampoImpreso &c) {
        IBorrarCampo(*destino, c, x, y);
        IColorValor(*destino, c);
        IPintarCampo({destino, false}, c, x, y, 0);
    } : std::function<void(int, CampoImpreso &)>());
    if (destino)
        destino->setPen(kTintaAzul);
}

void Impreso::IRecalcularModelo(int hojaInicio, int huecoInicio, bool &dibujar, DibujoHoja &dibujo)
{
    recalcular(hojaInicio, huecoInicio, dibujar, [&](int s, CampoImpreso &c) { IRedibujarCampo(dibujo, s, c); });
    dibujo.pintor->setPen(kTintaAzul);
}

// Goes through the formula fields from the starting position to the last sheet; the starting slot
// only limits the starting sheet, and earlier sheets are not touched. Values are written as it
// advances, so a formula sees the new results of the fields before it and the old ones of those
// after it.
void Impreso::recalcular(int hojaInicio, int huecoInicio, bool &dibujar,
                         const std::function<void(int, CampoImpreso &)> &dibujarCampo)
{
    const int n = numHojas();
    for (int h = std::max(1, hojaInicio); h <= n; ++h) {
        HojaImpreso &hoja = m_hojas[h];
        const bool enInicio = h == hojaInicio;
        const int desde = enInicio ? std::max(0, huecoInicio) : 0;
        // Sólo los campos con fórmula, en el orden de la hoja.
        for (const std::int16_t s : m_huecosConFormula[static_cast<size_t>(h)]) {
            if (s < desde)
                continue;
            CampoImpreso &c = hoja[static_cast<size_t>(s)];
            evaluarCampo(h, s, hojaInicio, huecoInicio);
            if (dibujar && dibujarCampo)
                dibujarCampo(s, c);
        }
        // Only the starting sheet is on view: the following ones are calculated without drawing,
        // and the caller finds `dibujar` as false.
        if (enInicio)
            dibujar = false;
    }
}

void Impreso::evaluarCampo(int h, int s, int hojaInicio, int huecoInicio)
{
    // informar identifies the field by m_actual, so it is set before evaluating and the previous
    // position is restored on leaving.
    const Posicion anterior = m_actual;
    m_actual = {h, s};
    HojaImpreso &hoja = m_hojas[h];
    CampoImpreso &c = hoja[static_cast<size_t>(s)];
    const FormulaCompilada &f = m_compiladas[static_cast<size_t>(c.IndFormula)];
    const bool esInicio = h == hojaInicio && s == huecoInicio;
    for (;;) {
        try {
            evaluar(c, hoja, s, f, esInicio);
            break;
        } catch (const ErrorVelmora &e) {
            // Un tipo que no coincide deja el campo como estaba, sin aviso.
            if (e.numero() == NumErrorImpreso::TiposNoCoinciden ||
                informar(QStringLiteral("IRecalcular Modelo()"), e) != RespuestaError::Reintentar)
                break;
        } catch (const std::exception &e) {
            if (informar(QStringLiteral("IRecalcular Modelo()"), ErrorDeExcepcion(e)) != RespuestaError::Reintentar)
                break;
        }
    }
    m_actual = anterior;
}

void Impreso::evaluar(CampoImpreso &c, HojaImpreso &hoja, int hueco, const FormulaCompilada &f, bool esInicio)
{
    switch (f.clase) {
    case ClaseFormula::Ninguna:
        return;
    case ClaseFormula::DTipo:
        asignar(c, m_tipo);
        return;
    case ClaseFormula::DMarca:
        asignar(c, IMarcaCondicional(f.letraMarca, f.cadena));
        return;
    case ClaseFormula::DPorcentaje:
        // An "F" in the text keeps the number the field already has: the percentage is not
        // calculated.
        if (c.ValorAlfa == QLatin1String("F"))
            asignar(c, c.ValorNume);
        else if (c.esTexto())
            asignar(c, TextoNumero(ICalcularPorcentaje(f).aDouble()));
        else
            asignar(c, ICalcularPorcentaje(f).aDouble());
        return;
    case ClaseFormula::DMes:
    case ClaseFormula::DDia:
    case ClaseFormula::DEjercicio:
    case ClaseFormula::DLiteral: {
        const QString visto = IFormatoValor(c);
        // What the field already shows wins, and the default is used only when it shows nothing,
        // so a value typed over the current date or year survives each recalculation.
        asignar(c, visto.isEmpty() ? textoPorDefecto(f) : visto);
        return;
    }
    case ClaseFormula::DatoContribuyente:
        // Without a condition the datum only fills an empty field; with one it is written again on
        // each pass, and cleared when the condition fails.
        if (!f.condicional && !IFormatoValor(c).isEmpty())
            return;
        asignar(c, IDatoContribuyente(c.NumCar, f));
        return;
    case ClaseFormula::Aritmetica:
        c.ValorNume = ICalcularFormula(f.f, c.TipoCampo);
        return;
    case ClaseFormula::FuncionTexto:
        // Only "000" on a field of exactly 25 characters is split in two, and it also writes to
        // the next slot.
        if (f.numero == QLatin1String("000") && c.NumCar == 25)
            partirEnDosLineas(c, hoja, hueco, IRecalcula(f));
        else
            c.ValorAlfa = IRecalcula(f);
        return;
    case ClaseFormula::FuncionNumerica:
        // If the recalculation starts on this very field its value is kept; otherwise the function
        // would overwrite it at once.
        if (esInicio && f.numeroEntero == 3 && f.numero == QLatin1String("003"))
            return;
        c.ValorNume = ICalcularEspecial(f);
        return;
    }
}
