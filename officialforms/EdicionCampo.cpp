/*
 * Moves between the accessible fields of a sheet, finds the one under the pointer, and works out
 * what text the editor shows or a sheet starts with. Navigation and hit testing only read the
 * slots from 0 to kUltimoHuecoRecorrido. The functions that take an Impreso ask it for a field's
 * formula and default value. InicializarHoja ends by recalculating the form, while
 * TextoCasilla31Hoja14 just reports the change and leaves that to its caller.
 */
#include "officialforms/EdicionCampo.h"

#include "core/base/FormatoEs.h"
#include "officialforms/Impreso.h"
#include "officialforms/PintarHoja.h"

namespace
{

bool Accesible(const HojaImpreso &hoja, int s)
{
    return hoja[static_cast<size_t>(s)].Accesible != 0;
}

int PrimeroDesde(const HojaImpreso &hoja, int desde, int paso)
{
    for (int s = desde; s >= 0 && s <= kUltimoHuecoRecorrido; s += paso)
        if (Accesible(hoja, s))
            return s;
    return -1;
}

// A field that does not exist counts as blank, so callers need no null check of their own.
bool EnBlanco(Impreso &imp, int hoja, int indice)
{
    CampoImpreso *c = imp.campo(hoja, indice);
    return !c || IFormatoValor(*c).trimmed().isEmpty();
}

} // namespace

BusquedaCampo CampoSiguiente(const HojaImpreso &hoja, int desde)
{
    BusquedaCampo r;
    if (desde < 0)
        desde = 0;
    if (desde <= kUltimoHuecoRecorrido)
        r.hueco = PrimeroDesde(hoja, desde, 1);
    // Nothing accessible from here on, so scan back from the end: with slots 3 and 7 accessible,
    // starting at 8 gives 7 and a beep. The flags stay false when the sheet has no accessible
    // field at all.
    if (r.hueco < 0) {
        r.hueco = PrimeroDesde(hoja, kUltimoHuecoRecorrido, -1);
        r.pitido = r.alFinal = r.hueco >= 0;
    }
    return r;
}

BusquedaCampo CampoAnterior(const HojaImpreso &hoja, int desde)
{
    BusquedaCampo r;
    if (desde > kUltimoHuecoRecorrido)
        desde = kUltimoHuecoRecorrido;
    if (desde >= 0)
        r.hueco = PrimeroDesde(hoja, desde, -1);
    // Mirror of CampoSiguiente: with slots 3 and 7 accessible, starting at 2 gives 3 and a beep.
    if (r.hueco < 0) {
        r.hueco = PrimeroDesde(hoja, 0, 1);
        r.pitido = r.alPrincipio = r.hueco >= 0;
    }
    return r;
}

int CampoBajoPuntero(const HojaImpreso &hoja, int px, int py, int x, int y, int &pitidos)
{
    pitidos = 0;
    for (int s = 0; s <= kUltimoHuecoRecorrido; ++s) {
        const CampoImpreso &c = hoja[static_cast<size_t>(s)];
        const int izq = x + c.PCurrX, arr = y + c.PCurrY;
        if (px < izq || px > izq + c.PAncho || py < arr || py > arr + c.PAlto)
            continue;
        // An inaccessible box does not hide an accessible one that overlaps it in a later slot; it
        // only adds to the beeps.
        if (c.Accesible == 0) {
            ++pitidos;
            continue;
        }
        return s;
    }
    return -1;
}

bool EditorNumerico(const CampoImpreso &campo)
{
    return !campo.esTexto();
}

std::optional<QString> TextoEditor(Impreso &impreso, CampoImpreso &campo)
{
    const QString visto = IFormatoValor(campo);
    const FormulaCompilada *f = impreso.formula(campo);
    if (!f) {
        // Numeric fields without a formula are reformatted to two decimals, so 5.5 is edited as
        // "5,50" and an empty one as "0,00".
        if (campo.TipoCampo == QLatin1Char('N') || campo.TipoCampo == QLatin1Char('P'))
            return visto.isEmpty() ? QStringLiteral("0,00") : FormatoEs(campo.ValorNume, QStringLiteral("0.00"));
        return visto;
    }
    switch (f->clase) {
    case ClaseFormula::DTipo:
        return impreso.tipo();
    case ClaseFormula::DMarca:
        return impreso.ValorPorDefecto(campo);
    case ClaseFormula::DPorcentaje: {
        // "F" in ValorAlfa means the percentage to show is the one stored in ValorNume; otherwise
        // the default is used, and one that does not parse as a number shows as 0,00.
        if (campo.ValorAlfa == QLatin1String("F"))
            return FormatoEs(campo.ValorNume, QStringLiteral("0.00"));
        const auto n = LeerNumeroEs(impreso.ValorPorDefecto(campo));
        return FormatoEs(n.value_or(0.0), QStringLiteral("0.00"));
    }
    case ClaseFormula::DMes:
    case ClaseFormula::DDia:
    case ClaseFormula::DEjercicio:
    case ClaseFormula::DLiteral:
        return visto.trimmed().isEmpty() ? impreso.ValorPorDefecto(campo) : visto;
    case ClaseFormula::DatoContribuyente:
        // A conditional formula takes its default again even when the field already has text,
        // since its conditions may have changed.
        if (!visto.trimmed().isEmpty() && !f->condicional)
            return visto;
        return impreso.ValorPorDefecto(campo);
    case ClaseFormula::FuncionTexto:
    case ClaseFormula::FuncionNumerica:
        if (f->numero == QLatin1String("003") || f->numero == QLatin1String("098") || f->numero == QLatin1String("099"))
            return visto;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool TextoCasilla31Hoja14(Impreso &impreso)
{
    CampoImpreso *destino = impreso.campo(14, 31);
    if (!destino)
        return false;
    auto b = [&](int i) { return EnBlanco(impreso, 1, i); };
    // The tests run in order and a later match replaces an earlier one: with 24, 25 and 26 blank
    // and both 72 and 2 filled, the result is "15/20". The last test needs 24 filled, so it cannot
    // coincide with the first two. If none matches, the field keeps its text.
    const bool sinPeriodos = b(24) && b(25) && b(26);
    QString texto;
    if (!b(72) && sinPeriodos)
        texto = QStringLiteral("21/22");
    if (!b(2) && sinPeriodos)
        texto = QStringLiteral("15/20");
    if (!b(24) && !b(34) && !b(72))
        texto = QStringLiteral("18/19");
    if (texto.isEmpty() || IFormatoValor(*destino) == texto)
        return false;
    return impreso.IAsignarValor(*destino, texto);
}

void InicializarHoja(Impreso &impreso, int hoja)
{
    if (hoja < 1 || hoja > impreso.numHojas())
        return;
    HojaImpreso &h = impreso.hojas()[hoja];
    for (int s = 0; s <= kUltimoHuecoRecorrido; ++s) {
        CampoImpreso &c = h[static_cast<size_t>(s)];
        // The used slots are contiguous, so the first empty one ends the sheet.
        if (c.vacio())
            break;
        // Clearing comes before the formula is looked at, so fields without an initial value also
        // end up empty.
        c.ValorNume = 0.0;
        c.ValorAlfa.clear();
        const FormulaCompilada *f = impreso.formula(c);
        if (!f || c.TipoCampo == QLatin1Char('L'))
            continue;
        const bool inicial = (f->letra == QLatin1Char('D') && f->clase != ClaseFormula::DMarca &&
                              f->clase != ClaseFormula::DPorcentaje) ||
                             f->letra == QLatin1Char('C');
        if (!inicial)
            continue;
        const QString v = impreso.ValorPorDefecto(c);
        // Text is stored directly. A number goes through IAsignarValor, except a blank default,
        // which is simply zero.
        if (c.esTexto())
            c.ValorAlfa = v;
        else if (v.trimmed().isEmpty())
            c.ValorNume = 0.0;
        else
            impreso.IAsignarValor(c, v);
    }
    // Other sheets may depend on the values just reset, so the recalculation starts at sheet 1 and
    // not at this one.
    bool dibujar = false;
    impreso.IRecalcularModelo(1, 0, dibujar);
}

bool TipoGravamen202Informado(Impreso &impreso)
{
    return !EnBlanco(impreso, 1, 33);
}
