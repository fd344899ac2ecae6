/*
 * Builds the company form on top of VentanaContribuyente: montar places the numbered Cmp boxes at
 * fixed pixel positions, and the other overrides answer by box or tab number. Those numbers are
 * the shared key, so the ones used in montar, esCampoReferencia, buscarReferencia and teclaCampo
 * must agree. Tabs 0 and 2 depend on a form or function being available, and both
 * aplicarDisponibles and pestana test for it.
 */
#include "records/ui/EntradaDatos.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/AyudaYManuales.h"
#include "core/ControlCampos.h"
#include "core/OpcionesPrincipal.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/ui/MenuConIconos.h"
#include "records/OperacionesContribuyente.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/SelectorReferencia.h"
#include "records/ui/SubventanasContribuyente.h"

namespace {
// The frame is a sibling of the labels and boxes, not their parent, so it is sent to the back to
// keep from covering them.
QFrame *Marco(QWidget *v, int x, int y, int ancho, int alto)
{
    auto *f = new QFrame(v);
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    f->setGeometry(x, y, ancho, alto);
    f->lower();
    return f;
}
} // namespace

EntradaDatos::EntradaDatos(QWidget *padre) : VentanaContribuyente(QStringLiteral("EntradaDatos"), QStringLiteral("Sociedades"), padre)
{
}

void EntradaDatos::montar()
{
    // Cada fila: etiqueta en la primera columna (ancho fijo) y sus cajas.
    const int c1 = 16, e1 = 112, x1 = c1 + e1;
    // Rows advance by 25 pixels with y as the running top: the first is at 92, the second at 117,
    // the fourth at 167.
    int y = 92;
    etiqueta(QStringLiteral("NIF"), c1, y, e1);
    situar(19, x1, y, 90);
    etiqueta(QStringLiteral("Razón Social"), 236, y, 80);
    situar(1, 318, y, 380);
    y += 25;
    etiqueta(QStringLiteral("Más datos"), c1, y, e1);
    situar(36, x1, y, 130);
    situar(37, 264, y, 180);
    y += 25;
    etiqueta(QStringLiteral("Tipo Ejercicio"), c1, y, e1);
    situar(2, x1, y, 150);
    etiqueta(QStringLiteral("Teléfono"), 292, y, 55);
    situar(4, 348, y, 110);
    etiqueta(QStringLiteral("Móvil"), 470, y, 40);
    situar(20, 512, y, 110);
    etiqueta(QStringLiteral("Fax"), 634, y, 30);
    situar(25, 666, y, 110);
    y += 25;
    etiqueta(QStringLiteral("Email"), c1, y, e1);
    situar(5, x1, y, 330);
    etiqueta(QStringLiteral("CNAE"), 470, y, 40);
    situar(3, 512, y, 50);

    // Periodo, personal, gravamen e IVA.
    y += 32;
    // y is 199 here, so the frame runs from 193 to 251 and holds two rows, at 199 and 224.
    Marco(this, 8, y - 6, width() - 16, 58);
    etiqueta(QStringLiteral("PERIODO:  Inicial"), c1, y, e1);
    situar(30, x1, y, 85);
    etiqueta(QStringLiteral("Final"), 226, y, 60);
    situar(29, 288, y, 85);
    etiqueta(QStringLiteral("Tipo gravamen"), 400, y, 90);
    situar(32, 492, y, 170);
    y += 25;
    etiqueta(QStringLiteral("PERSONAL:  Fijo"), c1, y, e1);
    situar(27, x1, y, 85);
    etiqueta(QStringLiteral("No fijo"), 226, y, 60);
    situar(31, 288, y, 85);
    etiqueta(QStringLiteral("Mensual"), 400, y, 90);
    situar(40, 492, y, 50);

    // Domicilio, cuenta, Hacienda y contacto.
    y += 38;
    // y is now 262: the frame starts at 256, five pixels below the previous one, and its 158
    // pixels end at 414, under the sixth row at 387. Another row would need 25 more here.
    Marco(this, 8, y - 6, width() - 16, 158);
    etiqueta(QStringLiteral("Sigla"), c1, y, e1);
    situar(6, x1, y, 30);
    etiqueta(QStringLiteral("Domicilio"), 168, y, 60);
    situar(7, 230, y, 320);
    etiqueta(QStringLiteral("Núm."), 562, y, 34);
    situar(8, 598, y, 45);
    etiqueta(QStringLiteral("Esc."), 654, y, 30);
    situar(9, 686, y, 30);
    etiqueta(QStringLiteral("Piso"), 726, y, 30);
    situar(10, 758, y, 30);
    etiqueta(QStringLiteral("Puerta"), 798, y, 42);
    situar(11, 842, y, 30);
    y += 25;
    etiqueta(QStringLiteral("Cód.Mun."), c1, y, e1);
    situar(26, x1, y, 55);
    etiqueta(QStringLiteral("Municipio"), 218, y, 60);
    situar(13, 280, y, 300);
    etiqueta(QStringLiteral("Código postal"), 620, y, 80);
    situar(12, 702, y, 55);
    y += 25;
    etiqueta(QStringLiteral("Provincia"), c1, y, e1);
    situar(14, x1, y, 300);
    etiqueta(QStringLiteral("Registro Mercantil"), 440, y, 110);
    situar(34, 552, y, 55);
    y += 25;
    etiqueta(QStringLiteral("Nº Cuenta corriente"), c1, y, e1);
    situar(35, x1, y, 45);
    situar(15, 178, y, 45);
    situar(22, 228, y, 45);
    situar(23, 278, y, 30);
    situar(24, 313, y, 95);
    etiqueta(QStringLiteral("Ingreso / Devolución"), 440, y, 120);
    situar(21, 562, y, 170);
    y += 25;
    // The longer label takes 20 extra pixels, and its box moves right by the same amount.
    etiqueta(QStringLiteral("Código Administración"), c1, y, e1 + 20);
    situar(16, x1 + 20, y, 55);
    etiqueta(QStringLiteral("Administración"), 240, y, 90);
    situar(17, 332, y, 170);
    etiqueta(QStringLiteral("Delegación"), 540, y, 70);
    situar(18, 612, y, 130);
    y += 25;
    etiqueta(QStringLiteral("Persona contacto"), c1, y, e1);
    situar(38, x1, y, 380);
    etiqueta(QStringLiteral("Teléfono"), 540, y, 70);
    situar(39, 612, y, 100);

    y += 36;
    crearCasillas(c1, y);
    LbAyuda()->setGeometry(8, y + 28, width() - 16, 34);
    colocarOpciones(height() - 44);
    // Boxes 28 and 33 have no place on the form and are only hidden; campoNotas names 33 as the
    // notes field.
    for (int i : {28, 33})
        if (QLineEdit *c = Cmp(i))
            c->hide();

    m_imAeat = new EtiquetaMnt(this);
    m_imAeat->setObjectName(QStringLiteral("ImAeat"));
    m_imAeat->setText(QStringLiteral("Manual AEAT"));
    m_imAeat->setToolTip(QStringLiteral("  Manual AEAT "));
    m_imAeat->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_imAeat->setAlignment(Qt::AlignCenter);
    m_imAeat->setGeometry(width() - 110, 64, 100, 22);
    m_imAeat->alPulsar = [] { AbrirManual(); };
}

QString EntradaDatos::tituloFicha() const
{
    return TituloContribuyente(Cmp(0)->text(), Cmp(1)->text());
}

// Despite its name it enables tabs 1 and 2, then runs aplicarDisponibles, which switches tab 2 off
// again when there is no PlanContable. The reverse order would leave that tab enabled with nothing
// behind it.
void EntradaDatos::DesactivarOpciones()
{
    for (int i : {1, 2})
        if (LbMnt(i))
            PonerDisponible(LbMnt(i), true);
    aplicarDisponibles();
}

void EntradaDatos::aplicarDisponibles()
{
    // The base runs first so that nothing it does can undo the tabs switched off below.
    VentanaContribuyente::aplicarDisponibles();
    if (!FormularioPorCodigo(kSubRepresentantes))
        PonerDisponible(LbMnt(0), false, AvisoNoDisponible());
    if (!PlanContable())
        PonerDisponible(LbMnt(2), false, AvisoNoDisponible());
}

void EntradaDatos::VerDatosFiscales()
{
    AbrirPagina(DireccionDatosFiscales(DireccionSedeAEAT()));
}

void EntradaDatos::pestana(int indice)
{
    switch (indice) {
    case 0:
        // The lookup is tested again here, so a press does nothing when no form is found, whatever
        // state the tab shows.
        if (const AbridorSubventana abrir = FormularioPorCodigo(kSubRepresentantes)) {
            abrir(llamadaSubventana(QString(), QString(), QString()));
        }
        break;
    case 1: VerDatosFiscales(); break;
    case 2:
        if (PlanContable())
            PlanContable()(this);
        break;
    default: break;
    }
}

bool EntradaDatos::esCampoReferencia(int indice) const
{
    // Each number here needs its branch in buscarReferencia; one added only here would fall into
    // the municipality branch.
    return indice == 16 || indice == 26 || indice == 13;
}

void EntradaDatos::buscarReferencia(int indice)
{
    RelojArena reloj;
    if (indice == 16) {
        TipoADMON selector(this);
        selector.setTag(QStringLiteral("D"));
        selector.exec();
        PonerValoresCampos(this, selector.camposEscritos());
    } else {
        // Boxes 26 and 13 share this branch: the selector starts from the text of whichever was
        // used, code or municipality name. The values come from AsignarMunicipio, not from the
        // selector object, so that call must follow exec().
        TipoMUNI selector(this);
        selector.setParametros(Cmp(indice)->text());
        selector.exec();
        PonerValoresCampos(this, AsignarMunicipio(QStringLiteral("ENT")));
    }
    PunteroNormal();
    Cmp(indice)->setFocus();
}

bool EntradaDatos::teclaCampo(int indice, QKeyEvent *k)
{
    // Qt gives the main Return key and the keypad Enter different codes.
    const bool intro = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (intro && indice == 19) {
        QString nif = Cmp(19)->text();
        Cmp(19)->setText(ValidarDNI(nif));
        return false; // y sigue al campo siguiente
    }
    // Only a bare F4 counts, so Alt+F4 falls through. The key is reported as handled even when the
    // address is blank, and then no mail is opened.
    if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier && indice == 5) {
        const QString para = Cmp(5)->text().trimmed();
        if (!para.isEmpty())
            AbrirCorreo(para);
        return true;
    }
    return false;
}
