/*
 * Lays out the sheets of a form as lines of plain text and sends them raw to a matrix printer.
 * OpTexto checks the printer, opens the job, gets each sheet from LineasHoja and writes it line by
 * line, stopping after printed lines for as long as the user wants to align the paper. LineasHoja
 * starts from blank lines of fixed width, over which IPresentarvalor1 places each field. Position
 * on paper depends only on the number of lines and characters sent.
 */
#include "filing/ListadoTexto.h"

#include <QPrinter>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/ImpresoraActual.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/base/Texto1252.h"
#include "filing/ColaCups.h"
#include "filing/SalidaImpreso.h"
#include "officialforms/Impreso.h"
#include "officialforms/PintarHoja.h"

// Expects lines already kAnchoLinea wide, as LineasHoja makes them, and overwrites in place
// without changing their length. With NumCar 5, a right-aligned 12 takes three leading blanks and
// 123456 becomes five asterisks. Types not listed in the switch are placed as they are, unpadded.
void IPresentarvalor1(CampoImpreso &campo, QStringList &lineas)
{
    if (campo.IFila == 0 || campo.IColumna == 0 || campo.IFila > lineas.size())
        return;
    const QString t = IFormatoValor(campo);
    const int n = std::max<int>(0, campo.NumCar);
    QString colocado;
    switch (campo.TipoCampo.unicode()) {
    case 'P': case 'N': case 'D': case 'X': case 'n':
        colocado = t.size() > n ? QString(n, QLatin1Char('*')) : t.rightJustified(n, QLatin1Char(' '));
        break;
    case 'A': case 'F':
        colocado = t.left(n).leftJustified(n, QLatin1Char(' '));
        break;
    default:
        colocado = t;
        break;
    }
    QString &linea = lineas[campo.IFila - 1];
    const int desde = campo.IColumna - 1;
    if (desde >= kAnchoLinea)
        return;
    // Both lengths are cut alike at the right edge: from column 78, desde is 77 and only three
    // characters fit.
    linea.replace(desde, std::min<int>(colocado.size(), kAnchoLinea - desde), colocado.left(kAnchoLinea - desde));
}

QStringList LineasHoja(const HojaImpreso &hoja, int lineas)
{
    HojaImpreso copia = hoja;
    QStringList r;
    for (int i = 0; i < lineas; ++i)
        r.append(QString(kAnchoLinea, QLatin1Char(' ')));
    // The first empty slot ends the walk, so fields must fill the slots from 0 without gaps. Where
    // two fields overlap, the later one stays.
    for (int s = 0; s <= kUltimoHuecoRecorrido; ++s) {
        CampoImpreso &c = copia[static_cast<size_t>(s)];
        if (c.vacio())
            break;
        IPresentarvalor1(c, r);
    }
    return r;
}

bool ImpresoraLocal(const QString &puerto)
{
    return !puerto.contains(QLatin1String("\\\\"));
}

namespace
{

const QString kDialogo = QStringLiteral("Imprimir");

// True means go on. No keeps the current printer although it has no tractor feed, Yes leaves the
// decision to the printer dialog, and any other answer abandons the listing.
bool ComprobarImpresoraMatricial()
{
    QPrinter &p = ImpresoraActual();
    if (p.paperSource() == QPrinter::Tractor)
        return true;
    Mensaje m;
    m.texto = QStringLiteral("Impresora ") + NombreImpresoraActual() +
              QStringLiteral("\r\rLa impresora por defecto no es del tipo matricial. \r¿Desea seleccionar ahora una "
                             "impresora de este estilo?");
    m.icono = Icono::Pregunta;
    m.botones = Botones::SiNoCancelar;
    switch (dialogos().mensaje(m)) {
    case Respuesta::No:
        return true;
    case Respuesta::Si:
        return DialogoImpresora(p);
    default:
        return false;
    }
}

bool AbrirImpresoraTexto(const QString &documento, const QString &impresora, TrabajoCrudo &trabajo)
{
    if (trabajo.abrir(documento, impresora))
        return true;
    MsgInformacion(QStringLiteral("No se reconoce el tipo de impresora."));
    return false;
}

Respuesta PreguntaCuadrar()
{
    Mensaje m;
    m.texto = QStringLiteral("Situe el impreso a la fila-columna correcta y pulse:\r\r  Sí, para volver a cuadrar\r"
                             "  No, para continuar el listado\r  Cancelar, para finalizar el listado");
    m.titulo = QStringLiteral("Cuadrar el Impreso");
    m.icono = Icono::Pregunta;
    m.botones = Botones::SiNoCancelar;
    return dialogos().mensaje(m);
}

} // namespace

void RutinasSalida::OpTexto(SalidaImpreso &s, const QString &papel)
{
    if (!s.impreso || !s.impreso->cargado() || !ComprobarImpresoraMatricial())
        return;
    const bool continuo = papel == QLatin1String("C");
    const QString documento = QStringLiteral("Listado modelo ") + s.modelo +
                              (continuo ? QStringLiteral(" (continuo)") : QStringLiteral(" (hoja a hoja)"));
    // Read after the printer check, because its dialog may have changed the current printer.
    const QString impresora = NombreImpresoraActual();
    // CUPS sólo suelta los datos al terminar el trabajo: en una cola de red se
    // cierra el trabajo para que salga la línea antes de cuadrar. (Se pregunta
    // antes de abrir: con el documento abierto la conexión es suya.)
    const bool local = ColaLocal(impresora);
    TrabajoCrudo trabajo;
    if (!AbrirImpresoraTexto(documento, impresora, trabajo))
        return;
    RelojArena reloj;
    bool cuadrar = true;
    const HojasImpreso &hojas = s.impreso->hojas();
    // Continuous paper takes all the sheets; otherwise just one, brought into range: sheet 9 of a
    // form with 3 prints sheet 3.
    const int primera = continuo ? 1 : std::clamp(s.hoja, 1, hojas.numHojas());
    const int ultima = continuo ? hojas.numHojas() : primera;
    try {
        for (int h = primera; h <= ultima; ++h) {
            // No form feed goes between sheets, so the fixed number of lines is what brings the
            // next sheet to the same height.
            const QStringList lineas = LineasHoja(hojas[h], continuo ? kLineasContinuo : kLineasHojaAHoja);
            for (const QString &l : lineas) {
                if (!trabajo.escribir(aCp850(l) + "\r\n"))
                    throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
                // Blank lines show nothing to align against, so the question waits for the first
                // line with text.
                if (!cuadrar || l.trimmed().isEmpty())
                    continue;
                if (!local)
                    trabajo.cerrar();
                PunteroNormal();
                const Respuesta r = PreguntaCuadrar();
                if (r == Respuesta::Cancelar) {
                    // The form feed ejects the sheet already begun. A network job was closed
                    // before the question, so it has to be reopened just to send it.
                    if (local || trabajo.abrir(documento, impresora))
                        trabajo.escribir("\f");
                    trabajo.cerrar();
                    return;
                }
                // Yes asks again after the next line with text; No lets the rest run without
                // stopping.
                cuadrar = r == Respuesta::Si;
                if (!local && !AbrirImpresoraTexto(documento, impresora, trabajo))
                    return;
            }
        }
        // The result of closing counts as much as that of writing, since a job can still fail when
        // it is handed over.
        if (!trabajo.cerrar())
            throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
    } catch (const ErrorVelmora &e) {
        trabajo.cerrar();
        PunteroNormal();
        TratarError(kDialogo, QStringLiteral("OpTexto()"), e);
    }
    PunteroNormal();
}
