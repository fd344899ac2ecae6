// Los borradores del diálogo de salida: en la impresora en curso y en PDF por pantalla.
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QUrl>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/Escritorio.h"
#include "core/EstadoAplicacion.h"
#include "core/ImpresoraActual.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "filing/BorradorSalida.h"
#include "filing/SalidaImpreso.h"
#include "officialforms/Impreso.h"

namespace
{

// Both draft routines below give these two texts to TratarError, so a failure on paper and one on
// screen are reported under the same name.
const QString kDialogo = QStringLiteral("Imprimir");
const QString kRutina = QStringLiteral("OpBorrador()");

// soloHojaActual is left at its default. hojaActual is filled in regardless, so that Pregunta007
// only has to change the flag.
PedidoBorrador Pedido(const SalidaImpreso &s)
{
    PedidoBorrador p;
    p.carpetaAno = Estado().carpetaAno();
    p.modelo = s.modelo;
    p.tipo = s.tipo;
    p.hojaActual = s.hoja;
    return p;
}

// La pregunta del 007: todas las hojas (Sí), la actual (No) o nada (Cancelar).
bool Pregunta007(PedidoBorrador &p)
{
    // Other models go ahead without a question.
    if (p.modelo != QLatin1String("007"))
        return true;
    Mensaje m;
    m.texto = QStringLiteral("\rPulse <Sí> para imprimir todas las hojas \r\rPulse <No> para imprimir solo la hoja actual");
    m.titulo = QStringLiteral("Imprimir");
    m.icono = Icono::Pregunta;
    m.botones = Botones::SiNoCancelar;
    // Pressing Enter prints just the current sheet, the smaller job of the two.
    m.defecto = Respuesta::No;
    const Respuesta r = dialogos().mensaje(m);
    if (r == Respuesta::Cancelar)
        return false;
    p.soloHojaActual = r == Respuesta::No;
    return true;
}

} // namespace

void RutinasSalida::OpBorrador(SalidaImpreso &s)
{
    if (!s.impreso || !s.impreso->cargado())
        return;
    PedidoBorrador pedido = Pedido(s);
    if (!Pregunta007(pedido))
        return;
    RelojArena reloj;
    QPrinter &impresora = ImpresoraActual();
    try {
        // If composing fails halfway, abort() drops the print job so that a partial draft is not
        // finished as if it were complete. The closing message is only reached when nothing was
        // thrown.
        ComponerBorrador(s.impreso->hojas(), pedido, impresora);
    } catch (const ErrorVelmora &e) {
        impresora.abort();
        PunteroNormal();
        TratarError(kDialogo, kRutina, e);
        return;
    }
    PunteroNormal();
    MsgInformacion(QStringLiteral("Final de la impresión."));
}

void RutinasSalida::OpBorradorPantalla(SalidaImpreso &s)
{
    if (!s.impreso || !s.impreso->cargado())
        return;
    RelojArena reloj;
    try {
        const QDir tmp(DirectorioTemporalOError());
        const QString escrito = tmp.filePath(QStringLiteral("ZovWim.pdf"));
        const QString abierto = tmp.filePath(QStringLiteral("CVuvidud.pdf"));
        // QFile::copy does not overwrite, so an old copy has to go first. If it cannot be removed,
        // the copy fails and error 75 is reported.
        QFile::remove(escrito);
        QFile::remove(abierto);
        {
            // The writer lives in its own block so that the PDF is finished and closed before it
            // is copied.
            QPdfWriter pdf(escrito);
            pdf.setResolution(300);
            // The page size comes from the current printer, and with no margins the whole sheet is
            // available to the drawing.
            pdf.setPageSize(ImpresoraActual().pageLayout().pageSize());
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setTitle(QStringLiteral("Modelo ") + s.modelo);
            pdf.setCreator(QStringLiteral("Velmora"));
            ComponerBorrador(s.impreso->hojas(), Pedido(s), pdf);
        }
        if (!QFile::copy(escrito, abierto))
            throw ErrorVelmora(75, QStringLiteral("No se ha podido copiar ") + escrito + QStringLiteral(" en ") + abierto);
        // The viewer gets the copy, so a document left open there does not hold the file that the
        // next draft writes.
        escritorio().abrir(QUrl::fromLocalFile(abierto));
    } catch (const ErrorVelmora &e) {
        // Si falta una imagen no se llega a crear el PDF.
        PunteroNormal();
        TratarError(kDialogo, kRutina, e);
        return;
    }
    PunteroNormal();
}
