/*
 * Ties the Cmp boxes of a window to database columns and carries values both ways. DefinirCampos
 * creates the boxes and DefinirCampo stores column, format and list as properties of each one.
 * RegPresentar and CampoToFichero later work from those properties, so a box without a column is
 * passed over in both directions. The other routines colour, clear, enable and title the window.
 * Controls are looked up by number on VentanaMnt and a null one is skipped, which lets windows
 * with different controls share this code.
 */
#include "records/ui/CamposMnt.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QValidator>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/storage/StorageError.h"
#include "core/ui/FiltrosCampo.h"
#include "officialforms/FormatearFecha.h"
#include "records/DefinicionesCampos.h"
#include "records/TransferenciaCampo.h"
#include "records/ui/VentanaComun.h"
#include "records/ui/VentanaMnt.h"

namespace
{

// El límite de lo que se teclea en una caja (el MaxLength de siempre), que no
// corta el texto que se le pone desde el programa.
class LimiteLongitud final : public QValidator
{
public:
    LimiteLongitud(int largo, QObject *padre) : QValidator(padre), m_largo(largo) {}
    State validate(QString &texto, int &) const override
    {
        // With m_largo 3, "123" is accepted and "1234" is Invalid, so QLineEdit undoes the
        // keystroke. Zero or less means no limit.
        return m_largo > 0 && texto.size() > m_largo ? Invalid : Acceptable;
    }

private:
    int m_largo;
};

QString TagDe(const QLineEdit *caja)
{
    return caja->property(kPropiedadTag).toString();
}
QString ColumnaDe(const QLineEdit *caja)
{
    return caja->property(kPropiedadColumna).toString();
}

// Works on a copy of the palette, so the other roles keep their colours. With QPalette::Window it
// paints the background, which a label shows only with autoFillBackground on.
void ColorLetra(QWidget *w, const QColor &c, QPalette::ColorRole rol = QPalette::WindowText)
{
    QPalette p = w->palette();
    p.setColor(rol, c);
    w->setPalette(p);
}

void Situar(QWidget *w, int izquierdaTwips, int arribaTwips)
{
    w->move(TwipsAPixeles(izquierdaTwips), TwipsAPixeles(arribaTwips));
}

// La presentación común de una ventana: centrada en su pantalla.
void Presentar(QWidget *v)
{
    // A window without a screen uses the primary one, and with neither it stays where it is. On an
    // area 1920 wide, a window of 800 starts 560 from its left edge.
    const QScreen *s = v->screen() ? v->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->availableGeometry();
    v->move(r.left() + (r.width() - v->width()) / 2, r.top() + (r.height() - v->height()) / 2);
}

} // namespace

void PonerColorFondo(QWidget *caja, const QColor &color)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, color);
    caja->setPalette(p);
}

void DefinirCampo(VentanaMnt *v, int ayuda, int indice, const QString &columna, const QString &formato,
                  const QString &lista)
{
    QLineEdit *caja = v->Cmp(indice);
    if (!caja)
        return;
    caja->setProperty(kPropiedadAyuda, ayuda);
    caja->setProperty(kPropiedadColumna, columna);
    // Format and list travel joined in one string, and the conversion routines receive it whole.
    caja->setProperty(kPropiedadTag, formato + lista);
    ColorLetra(caja, Colores().ColorLetra2, QPalette::Text);
    PonerColorFondo(caja, Colores().ColorFondo3);
    if (const auto largo = LongitudMaxima(formato)) {
        caja->setProperty(kPropiedadLongitud, *largo);
        // setValidator does not delete the validator it replaces. Without this, defining the same
        // box again would pile up old ones as children of the box.
        delete caja->validator();
        caja->setValidator(new LimiteLongitud(*largo, caja));
    }
}

void DefinirCampos(VentanaMnt *v)
{
    const auto campos = CamposDeVentana(v->nombre());
    if (!campos) {
        MsgInformacion(QStringLiteral("No existe deficición de campos."), v->nombre());
        return;
    }
    // The box must exist before DefinirCampo, which returns without doing anything when
    // Cmp(indice) is null.
    for (const DefinicionCampo &d : *campos) {
        v->crearCmp(d.indice);
        DefinirCampo(v, d.ayuda, d.indice, d.columna, d.formato, d.lista);
    }
}

// `modo` only chooses the texts of the tabs; colours and positions come from the controls the
// window has and from its name.
void PresentarPantallaMnt(VentanaMnt *v, const QString &modo)
{
    const ColoresMnt &c = Colores();
    Presentar(v);
    if (QLabel *ayuda = v->LbAyuda()) {
        ayuda->clear();
        ayuda->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 9));
        ayuda->setAutoFillBackground(true);
        ColorLetra(ayuda, c.ColorLetra2);
        ColorLetra(ayuda, c.ColorFondo3, QPalette::Window);
        // The icon starts hidden, 50 twips above the top of the help line; LeerAyudaCampo shows it
        // when a field has help.
        if (QLabel *info = v->ImInfo()) {
            info->hide();
            info->move(ayuda->x(), ayuda->y() - TwipsAPixeles(50));
        }
    }
    for (int i = 0; i < 3; ++i)
        if (EtiquetaMnt *tab = v->LbMnt(i)) {
            tab->setToolTip(QString());
            tab->setCursor(Qt::WhatsThisCursor);
            ColorLetra(tab, c.ColorLetra3);
        }
    for (int i = 0; i < 9; ++i) {
        for (EtiquetaMnt *l : {v->LbOp(i), v->LbMov(i)})
            if (l) {
                l->setCursor(Qt::WhatsThisCursor);
                l->raise();
                ColorLetra(l, c.ColorLetra2);
            }
    }
    if (QLabel *cod = v->LbCod()) {
        cod->setFont(QFont(QStringLiteral("Arial"), 11));
        cod->setAutoFillBackground(true);
        ColorLetra(cod, c.ColorLetra3);
        ColorLetra(cod, c.ColorResalte, QPalette::Window);
        cod->clear();
    }
    if (QLabel *codigo = v->LbCodigo()) {
        codigo->setAutoFillBackground(true);
        ColorLetra(codigo, c.ColorBorde, QPalette::Window);
        ColorLetra(codigo, c.ColorLetra3);
    }
    if (QLabel *zov = v->LbZov()) {
        zov->setText(QStringLiteral("EJERCICIO ") + QString::number(EstadoAplicacion::kAnoPrograma));
        zov->setFont(QFont(QStringLiteral("Arial"), 10));
        ColorLetra(zov, c.ColorBorde);
        const bool contribuyente =
            v->nombre() == QLatin1String("EntradaDatos") || v->nombre() == QLatin1String("EntradaDatosNR");
        const int izquierda = contribuyente ? 10300 : 10000;
        // Positions on screen are in pixels and the offsets in twips, so they are converted to add
        // them and Situar converts the sum back. A missing label counts as 0, which leaves LbZov
        // at 90 or 120 twips.
        const int titulo = v->LbTitulo() ? PixelesATwips(v->LbTitulo()->y()) : 0;
        const int tab = v->LbMnt(0) ? PixelesATwips(v->LbMnt(0)->y()) : 0;
        const bool porTitulo = contribuyente || v->nombre() == QLatin1String("Representantes");
        Situar(zov, izquierda, porTitulo ? titulo + 90 : tab + 120);
        // The size depends on the text and the font, so it is adjusted after setting both.
        zov->adjustSize();
        zov->show();
    }
    // Any other `modo` gives an empty list, and the tabs keep the texts they had.
    const QStringList pestanas =
        modo == QLatin1String("E") ? QStringList{QStringLiteral("Representantes"), QStringLiteral("Ver datos fiscales"),
                                                 QStringLiteral("P.G.C.")}
        : modo == QLatin1String("R") ? QStringList{QStringLiteral("Representantes"), QStringLiteral("Doc.Ingreso"),
                                                   QStringLiteral("210 Tipo Renta")}
                                     : QStringList{};
    for (int i = 0; i < pestanas.size(); ++i)
        if (EtiquetaMnt *tab = v->LbMnt(i))
            tab->setText(pestanas.at(i));
}

QString LeerAyudaCampo(VentanaMnt *v, const QString &indice)
{
    // The help text is looked up by the window's name and the field's index.
    const QString texto = LeerIni(Estado().FicheroIniAyudas, v->nombre(), indice);
    if (texto.isEmpty()) {
        if (v->ImInfo())
            v->ImInfo()->hide();
        return {};
    }
    if (v->ImInfo())
        v->ImInfo()->show();
    return QStringLiteral("       ") + Reemplazar(texto, QStringLiteral("|"), QStringLiteral("\r"));
}

void FicheroToCampo(QLineEdit *caja, const QVariant &valor)
{
    // No text at all leaves the box alone, whereas an empty text does clear it.
    if (const auto texto = TextoDeColumna(TagDe(caja), valor))
        caja->setText(*texto);
}

ResultadoCampo CampoToFichero(QLineEdit *caja, Recordset &rs)
{
    const QString columna = ColumnaDe(caja);
    const int indice = columna.isEmpty() ? -1 : rs.fieldIndex(columna); // una sola búsqueda de la columna
    if (indice < 0)
        return ResultadoCampo::Ignorado;
    // The text is converted before the loop, so a retry writes the same value again and an
    // unreadable number never reaches the record.
    const ValorColumna v = ValorDeCampo(TagDe(caja), caja->text());
    if (v.estado == ValorColumna::Estado::Ignorar)
        return ResultadoCampo::Ignorado;
    if (v.estado == ValorColumna::Estado::NoNumerico)
        return ResultadoCampo::NoNumerico;
    for (;;) {
        try {
            rs.setValue(indice, v.valor);
            return ResultadoCampo::Grabado;
        } catch (const ErrorVelmora &e) {
            // These two errors count as a column that cannot be written and end quietly, without
            // asking through TratarError.
            if (e.numero() == JetError::ItemNotFound || e.numero() == 3018)
                return ResultadoCampo::Ignorado;
            // Only Reintentar goes round the loop again; any other answer gives the record up as
            // NoGrabado.
            if (TratarError(QStringLiteral("Rutinas de Mantenimiento"), QStringLiteral("CampoToFichero"), e, columna) !=
                RespuestaError::Reintentar)
                return ResultadoCampo::NoGrabado;
        }
    }
}

void FormatearCampo(QLineEdit *caja, bool miles)
{
    const QString tag = TagDe(caja);
    const QChar letra = LetraFormato(tag);
    QString texto = caja->text();
    // The letter F means a date; every other letter goes to FormatearNumero, which receives the
    // whole tag.
    if (letra == QLatin1Char('F'))
        texto = FormatearFecha(texto);
    else
        texto = FormatearNumero(tag, texto, miles);
    // setText moves the cursor to the end and clears selection and undo history, so it is called
    // only when the text really changes.
    if (texto != caja->text())
        caja->setText(texto);
}

void RegPresentar(VentanaMnt *v, const Recordset &rs)
{
    // Without a current record the screen is left as it was; emptying it is the job of
    // LimpiarCampos.
    if (!rs.isOpen() || rs.eof() || rs.bof())
        return;
    // Numbers may have gaps: a missing box, one without a column or one whose column is not in
    // this recordset is skipped and the loop goes on.
    for (int i = 0; i <= 125; ++i) {
        QLineEdit *caja = v->Cmp(i);
        if (!caja)
            continue;
        const QString columna = ColumnaDe(caja);
        if (columna.isEmpty() || rs.fieldIndex(columna) < 0)
            continue;
        try {
            FicheroToCampo(caja, rs.value(columna));
        } catch (const ErrorVelmora &) {
            // Cargar pasa por alto cualquier error: la caja se queda como estaba.
        }
    }
    if (!EsVentanaContribuyente(v))
        return;
    // The code is copied from the text of Cmp(0), so this has to come after the loop that fills
    // the boxes.
    if (QLabel *codigo = v->LbCodigo())
        if (QLineEdit *c0 = v->Cmp(0))
            codigo->setText(c0->text());
    for (int i = 1; i <= 5; ++i)
        if (QCheckBox *ch = v->ChInterviene(i)) {
            try {
                // Only the value 1 in Apl1 to Apl5 ticks the box. A null or 0 reads as 0 and
                // unticks it.
                ch->setChecked(rs.value(QStringLiteral("Apl%1").arg(i)).toInt() == 1);
            } catch (const ErrorVelmora &) {
                // Una columna que falta deja la casilla como estaba.
            }
        }
    // The window gets its turn last, with boxes and ticks already loaded. It is not called for
    // other windows or when there is no current record.
    v->alPresentarRegistro(rs);
}

bool EsVentanaContribuyente(const VentanaMnt *v)
{
    return v->nombre() == QLatin1String("EntradaDatos") || v->nombre() == QLatin1String("EntradaDatosNR");
}

void LimpiarCampos(VentanaMnt *v)
{
    // Boxes that are blank once trimmed are left alone. The ChInterviene ticks are not touched
    // here; HabilitarCampos removes them when disabling.
    for (int i = 0; i <= 125; ++i)
        if (QLineEdit *caja = v->Cmp(i); caja && !caja->text().trimmed().isEmpty())
            caja->clear();
    if (v->LsCmp())
        v->LsCmp()->hide();
    if (v->LbCodigo())
        v->LbCodigo()->clear();
    // repaint draws at once, without waiting for the event loop, so the emptied boxes are seen
    // even if the caller goes on working.
    v->repaint();
}

void HabilitarCampos(VentanaMnt *v, bool habilitado)
{
    if (!habilitado && v->LsCmp() && v->LsCmp()->isVisible())
        v->LsCmp()->hide();
    for (int i = 0; i <= 125; ++i)
        if (QLineEdit *caja = v->Cmp(i); caja && caja->isEnabled() != habilitado)
            caja->setEnabled(habilitado);
    for (int i = 1; i <= 5; ++i)
        if (QCheckBox *ch = v->ChInterviene(i)) {
            ch->setEnabled(habilitado);
            // Disabling loses the ticks and enabling does not bring them back; RegPresentar has to
            // load them again from the record.
            if (!habilitado)
                ch->setChecked(false);
        }
}

void HabilitarOpciones(VentanaMnt *v, bool habilitado)
{
    auto poner = [habilitado](QWidget *w) {
        // A control already in the requested state is skipped, so its availability and the reason
        // given for it are not set again.
        if (w && w->isEnabled() != habilitado)
            PonerDisponible(w, habilitado, MotivoSinRegistro());
    };
    for (int i = 0; i < 3; ++i)
        poner(v->LbMnt(i));
    for (int i = 0; i < 5; ++i)
        poner(v->LbMov(i));
    // LbOp(0), LbOp(3) and LbOp(8) are left out of the list, so lacking a record does not disable
    // them here.
    for (int i : {1, 2, 6, 4, 5, 7})
        poner(v->LbOp(i));
    // LbOp(3) is enabled whatever `habilitado` says. In windows labelled by TextosOpcionesSubficha
    // it is "Nuevo", which must be usable with no record present.
    if (v->LbOp(3) && !v->LbOp(3)->isEnabled())
        v->LbOp(3)->setEnabled(true);
}

QString TituloConNumRegistros(const QString &titulo, int registros)
{
    // With 15 records, "Clientes" becomes "Clientes (15)" and "Clientes (12)" also becomes
    // "Clientes (15)". Everything from the first parenthesis on is replaced, so a title with one
    // of its own would lose that part.
    const int p = titulo.indexOf(QLatin1Char('('));
    const QString numero = QLatin1Char('(') + QString::number(registros) + QLatin1Char(')');
    return p >= 0 ? titulo.left(p) + numero : titulo + QLatin1Char(' ') + numero;
}

void PresentarNumRegistros(VentanaMnt *v, const Recordset &rs)
{
    // The title is built from the current one, and the old count is replaced instead of adding
    // another. A closed recordset shows (0).
    v->setWindowTitle(TituloConNumRegistros(v->windowTitle(), rs.isOpen() ? rs.recordCount() : 0));
}

QString TituloContribuyente(const QString &codigo, const QString &nombre)
{
    QString t = QStringLiteral("  ") + codigo;
    // A name that is just a comma, as when surname and first name are both empty, counts as no
    // name: code 12 gives "  12".
    if (!nombre.trimmed().isEmpty() && nombre.trimmed() != QLatin1String(","))
        t += QStringLiteral(" - ") + nombre;
    return t;
}
