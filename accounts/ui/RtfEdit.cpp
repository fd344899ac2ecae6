/*
 * Edits one RTF letter in a box as wide as the printable paper, and keeps locked passages from
 * being changed by the keyboard, by composed input or by pasting. The path arrives in tag() and is
 * loaded on first activation; Guardar() turns the document back into RTF. Nineteen toolbar
 * buttons, known by their index, start the actions, and three of them open one shared popup list
 * whose meaning is held in m_tagLista. m_cambiado joins the parts: edits set it, loading and
 * saving clear it, and PuedeSalir() reads it on the ways out. Layout runs from twips through
 * AjustarPagina() to pixels in RTFMargenesAsignar().
 */
#include "accounts/ui/RtfEdit.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "accounts/Cartas.h"
#include "accounts/ui/RtfConfigPag.h"
#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/rtf/Rtf.h"
#include "core/ui/ImpresionRTF.h"

namespace
{

const QString kVentana = QStringLiteral("RtfEdit");
constexpr int kTwipsPixel = 15;

// Si el carácter de la posición está protegido.
bool Protegido(const QTextDocument *doc, int posicion)
{
    // characterCount() also counts the final paragraph mark, so the last readable character is at
    // characterCount() - 2. Positions outside the text, such as -1 at the start, count as
    // unprotected and callers need no check of their own.
    if (posicion < 0 || posicion >= doc->characterCount() - 1)
        return false;
    // QTextCursor needs a non-const document; the cursor here only selects and reads.
    QTextCursor c(const_cast<QTextDocument *>(doc));
    c.setPosition(posicion);
    // charFormat() describes the character before the cursor's position, so the cursor must end at
    // posicion + 1 to report on the one at posicion.
    c.setPosition(posicion + 1, QTextCursor::KeepAnchor);
    return c.charFormat().boolProperty(Rtf::kProtegido);
}

} // namespace

TextoCarta::TextoCarta(QWidget *padre) : QTextEdit(padre)
{
    setAcceptRichText(true);
}

// The range is half open: for 3 to 6 it checks 3, 4 and 5, and an empty range gives false.
bool TextoCarta::tocaProtegido(int desde, int hasta) const
{
    for (int i = desde; i < hasta; ++i)
        if (Protegido(document(), i))
            return true;
    return false;
}

// Tells whether an edit at the cursor is allowed. With characters 5 to 9 locked and no selection,
// typing is refused at positions 6 to 9 but allowed at 5 and 10, Backspace is refused at 10 and
// Delete at 5.
bool TextoCarta::puedeCambiar(int tecla) const
{
    const QTextCursor c = textCursor();
    // A selection is replaced or erased as a whole whatever the key, so one locked character
    // inside it is enough to refuse.
    if (c.hasSelection())
        return !tocaProtegido(c.selectionStart(), c.selectionEnd());
    const int p = c.position();
    if (tecla == Qt::Key_Backspace)
        return !Protegido(document(), p - 1);
    if (tecla == Qt::Key_Delete)
        return !Protegido(document(), p);
    // Escribir entre dos caracteres protegidos es escribir dentro del pasaje.
    return !(Protegido(document(), p - 1) && Protegido(document(), p));
}

void TextoCarta::keyPressEvent(QKeyEvent *e)
{
    const bool borra = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
    // Keys without text, such as the arrows, do not count as changes and reach QTextEdit even
    // inside a locked passage.
    const bool cambia = borra || !e->text().isEmpty() || e->matches(QKeySequence::Cut) ||
                        e->matches(QKeySequence::Paste) || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Ctrl combinations may carry a control character as text and would look like typing; this
    // lets copy or select all through, while cut, paste and the erasing keys are still checked.
    const bool navegacion = (e->modifiers() & Qt::ControlModifier) && !e->matches(QKeySequence::Cut) &&
                            !e->matches(QKeySequence::Paste) && !borra;
    // Key 0 stands for typing in general, the default case of puedeCambiar().
    if (cambia && !navegacion && !puedeCambiar(borra ? e->key() : 0)) {
        // An accepted event does not travel on to the parent window, so the refused key has no
        // effect there either.
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void TextoCarta::inputMethodEvent(QInputMethodEvent *e)
{
    // Text composed by an input method arrives here instead of in keyPressEvent(), so it needs the
    // same check.
    if (!puedeCambiar()) {
        e->accept();
        return;
    }
    QTextEdit::inputMethodEvent(e);
}

void TextoCarta::insertFromMimeData(const QMimeData *origen)
{
    // QTextEdit calls this both for pasting and for dropped content, which makes it the common
    // point where either can be refused.
    if (puedeCambiar())
        QTextEdit::insertFromMimeData(origen);
}

RtfEdit::RtfEdit(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Zov Editor"));
    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    // consejos, letreros and acciones share one index with m_cmOp. MostrarLista() also relies on
    // it, as 10, 11 and 17 choose the list and the button it opens under, so a button can be moved
    // only by changing them all together.
    const char *consejos[19] = {" Abrir ",
                                " Guardar ",
                                " Imprimir Borrador ",
                                " Negrita ",
                                " Cursiva ",
                                " Subrayado ",
                                " Fuentes - Color ",
                                " Alinear a la Izquierda ",
                                "  Centrado ",
                                " Alinear a la Derecha ",
                                " Insertar Campos ",
                                "  Insertar Componentes ",
                                " Insertar Objetos ",
                                "  Buscar ",
                                " Bloquear Texto ",
                                " Márgenes ",
                                "&Salir",
                                " Insertar Casillas ",
                                " Insertar Casillas Especiales"};
    const char *letreros[19] = {"Abrir", "Guardar", "Imprimir", "N", "K", "S", "Fuente", "Izq.", "Centro", "Dcha.",
                                "Campos", "Componentes", "Objeto", "Buscar", "Bloquear", "Márgenes", "&Salir",
                                "Casillas", "Casilla nº"};
    for (int i = 0; i < 19; ++i) {
        m_cmOp[i] = new QPushButton(QString::fromUtf8(letreros[i]), this);
        m_cmOp[i]->setToolTip(QString::fromUtf8(consejos[i]));
        // In a dialog, an auto-default button could be pressed by Enter while the user is
        // elsewhere in the window.
        m_cmOp[i]->setAutoDefault(false);
        // With Tab focus only, a mouse click on the bar does not take the focus out of the text.
        m_cmOp[i]->setFocusPolicy(Qt::TabFocus);
        barra->addWidget(m_cmOp[i]);
    }
    m_cmOp[0]->hide(); // nada lo muestra
    barra->addStretch();
    raiz->addLayout(barra);
    m_regla = new QLabel(this);
    m_regla->setObjectName(QStringLiteral("PcRegla"));
    raiz->addWidget(m_regla, 0, Qt::AlignHCenter);
    m_label1 = new QLabel(QStringLiteral("Cargando el documento ..."), this);
    raiz->addWidget(m_label1);
    m_txRtf = new TextoCarta(this);
    m_txRtf->setObjectName(QStringLiteral("TxRTF"));
    m_txRtf->installEventFilter(this);
    raiz->addWidget(m_txRtf, 1, Qt::AlignHCenter);
    // Hidden editor that AjustarPagina() passes to the page calculation, so that the open letter
    // is not the one handed over.
    m_txRtfAux = new QTextEdit(this);
    m_txRtfAux->setObjectName(QStringLiteral("TxRTFAux"));
    m_txRtfAux->hide();
    m_lsIns = new QListWidget(this);
    m_lsIns->setObjectName(QStringLiteral("LsIns"));
    // As a popup the list becomes a window of its own, which is why MostrarLista() places it in
    // global coordinates.
    m_lsIns->setWindowFlags(Qt::Popup);
    m_lsIns->installEventFilter(this);
    m_lsIns->hide();
    connect(m_lsIns, &QListWidget::itemDoubleClicked, this, [this] { InsertarSeleccion(); });
    // This also fires while a document is being loaded, so Cargar() has to clear the flag after
    // reading.
    connect(m_txRtf, &QTextEdit::textChanged, this, [this] { m_cambiado = true; });

    const std::function<void()> acciones[19] = {
        [this] {
            const QString f = dialogos().abrirFichero(QStringLiteral("Abrir"), QString(),
                                                      QStringLiteral("Texto Enriquecido (*.RTF *.rtf)"));
            if (!f.isEmpty()) {
                // The chosen file supplies the text only: m_ruta goes on naming the document being
                // edited, and Guardar() writes there.
                const QString ruta = m_ruta;
                Cargar(f);
                m_ruta = ruta;
            }
        },
        [this] { Guardar(); },
        [this] { ImprimirBorrador(); },
        [this] { Negrita(); },
        [this] { Cursiva(); },
        [this] { Subrayado(); },
        [this] { Fuente(); },
        [this] { Alinear(Qt::AlignLeft); },
        [this] { Alinear(Qt::AlignHCenter); },
        [this] { Alinear(Qt::AlignRight); },
        [this] { MostrarLista(10); },
        [this] { MostrarLista(11); },
        [this] { InsertarObjeto(); },
        [this] { Buscar(); },
        [this] { OpBloquear(); },
        [this] { Margenes(); },
        [this] { Salir(); },
        [this] { MostrarLista(17); },
        [this] { OpCasillasEspeciales(); },
    };
    for (int i = 0; i < 19; ++i)
        connect(m_cmOp[i], &QPushButton::clicked, this, [this, a = acciones[i]] {
            // The focus goes to the text before the action runs; the other way round, it would be
            // taken from the popup list that MostrarLista() has just opened, and the list hides on
            // losing it.
            m_txRtf->setFocus();
            a();
        });
    // The size has to be set before AjustarPagina(), because the width of the text box is limited
    // by width().
    setTamanoTwips(13000, 9000);
    DibujarRegla();
    AjustarPagina();
}

void RtfEdit::DibujarRegla()
{
    // A centimetre is taken as 567 twips, so 30 cm give 30 * 567 / 15 = 1134 pixels.
    const int ancho = 30 * 567 / kTwipsPixel;
    QPixmap regla(ancho, 300 / kTwipsPixel);
    regla.fill(Qt::white);
    QPainter p(&regla);
    p.setFont(QFont(QStringLiteral("Sans"), 6));
    for (int cm = 1; cm <= 30; ++cm) {
        // Multiplying before dividing keeps the rounding from adding up: centimetre 1 falls at 37
        // and centimetre 30 at 1134, where 30 steps of 37 would stop at 1110.
        const int x = cm * 567 / kTwipsPixel;
        p.drawText(x - 30 / kTwipsPixel - 6, 10, QString::number(cm));
        p.drawText(x, 130 / kTwipsPixel + 8, QStringLiteral("|"));
        // Half-centimetre dot, 283 twips after the previous mark; the first one falls at pixel 18.
        p.drawText((283 + (cm - 1) * 567) / kTwipsPixel, 60 / kTwipsPixel + 8, QStringLiteral("."));
    }
    p.end();
    m_regla->setPixmap(regla);
}

void RtfEdit::AjustarPagina()
{
    // Both are filled in by the call below; only the width, in twips, is used for the layout.
    int ancho = 0, alto = 0;
    AjustarRTFImpresora(*m_txRtfAux, EditorOrientacion, EditorMargenIzq, EditorMargenDcho, EditorMargenSup,
                        EditorMargenInf, ancho, alto);
    RTFMargenesAsignar(ancho);
}

void RtfEdit::RTFMargenesAsignar(int ancho)
{
    // La caja a la anchura del papel imprimible; las líneas se parten en ese ancho.
    const int px = ancho / kTwipsPixel;
    m_txRtf->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // Lines break at the paper width even when the box is narrower, so the line breaks do not
    // depend on the window size.
    m_txRtf->setLineWrapColumnOrWidth(px);
    // For 9000 twips, px is 600 and the box gets 620, the 20 extra pixels being 300 twips. A
    // narrower window limits it to its own width less 13 pixels, but never under 100.
    m_txRtf->setFixedWidth(qMin(px + 300 / kTwipsPixel, qMax(width() - 200 / kTwipsPixel, 100)));
    m_regla->setFixedWidth(m_txRtf->width());
}

// If the file can't be opened, the current text and m_cambiado stay as they were.
bool RtfEdit::Cargar(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const bool ok = Rtf::Leer(f.readAll(), *m_txRtf->document());
    m_txRtf->moveCursor(QTextCursor::Start);
    // Reading has just fired textChanged, so the flag must be cleared after Leer() and not before.
    m_cambiado = false;
    return ok;
}

void RtfEdit::alActivarPrimeraVez()
{
    // The text stays hidden during the load and the notice in m_label1 is seen in its place.
    m_txRtf->hide();
    if (!tag().isEmpty() && QFileInfo::exists(tag()))
        Cargar(tag());
    // The path is kept even if the file does not exist yet, and Guardar() then writes to it
    // without asking for a name.
    m_ruta = tag();
    if (!m_ruta.isEmpty())
        setWindowTitle(QStringLiteral("Zov Editor - ") + m_ruta);
    m_txRtf->show();
    m_txRtf->setFocus();
    m_label1->hide();
    m_cambiado = false;
    PunteroNormal();
}

void RtfEdit::Guardar()
{
    QString ruta = m_ruta;
    if (ruta.isEmpty()) {
        ruta = dialogos().guardarFichero(QStringLiteral("Guardar"), QString(),
                                         QStringLiteral("Texto Enriquecido (*.RTF)"));
        if (ruta.isEmpty())
            return;
        // A name typed without extension gets one, "carta" becoming "carta.RTF"; one that already
        // has an extension is left alone.
        if (QFileInfo(ruta).suffix().isEmpty())
            ruta += QStringLiteral(".RTF");
    }
    // Se escribe aparte y se cambia de una vez: un fallo deja el documento como estaba.
    QSaveFile f(ruta);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(Rtf::Escribir(*m_txRtf->document()));
        f.commit();
    }
    m_cambiado = false;
}

void RtfEdit::ImprimirBorrador()
{
    try {
        ImprimirRTF(*m_txRtf->document(), EditorOrientacion, EditorMargenIzq, EditorMargenDcho, EditorMargenSup,
                    EditorMargenInf);
    } catch (const ErrorVelmora &e) {
        TratarError(kVentana, QStringLiteral("ImprimirBorrador()"), e, QString());
    }
}

void RtfEdit::Negrita()
{
    QTextCharFormat f;
    // Any weight from Bold upwards counts as bold, so heavier fonts are switched off too.
    f.setFontWeight(m_txRtf->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    // Merging changes just the property set in f, so font, colour and the locked mark of the text
    // survive. Cursiva() and Subrayado() work the same way.
    m_txRtf->mergeCurrentCharFormat(f);
}

void RtfEdit::Cursiva()
{
    QTextCharFormat f;
    f.setFontItalic(!m_txRtf->fontItalic());
    m_txRtf->mergeCurrentCharFormat(f);
}

void RtfEdit::Subrayado()
{
    QTextCharFormat f;
    f.setFontUnderline(!m_txRtf->fontUnderline());
    m_txRtf->mergeCurrentCharFormat(f);
}

void RtfEdit::Fuente()
{
    bool ok = false;
    const QFont fuente = QFontDialog::getFont(&ok, m_txRtf->currentFont(), this);
    if (!ok)
        return;
    m_txRtf->setCurrentFont(fuente);
    // With nothing selected the font affects only what is typed next and the text may not report a
    // change, so the flag is set by hand.
    m_cambiado = true;
}

void RtfEdit::Alinear(Qt::Alignment a)
{
    m_txRtf->setAlignment(a);
    m_cambiado = true;
}

void RtfEdit::MostrarLista(int boton)
{
    const QStringList entradas =
        boton == 10 ? ListaCampos : boton == 11 ? ListaComponentes() : ListaCasillas();
    m_lsIns->clear();
    // With no entries the popup is not opened, and m_tagLista keeps its earlier value.
    if (entradas.isEmpty())
        return;
    m_lsIns->addItems(entradas);
    m_lsIns->setCurrentRow(0);
    // InsertarSeleccion() reads this tag to know how to turn the chosen row into a mark, so it
    // must be set whenever the list is refilled.
    m_tagLista = boton == 10 ? QStringLiteral("CMP") : boton == 11 ? QStringLiteral("COM") : QStringLiteral("CAS");
    const QColor fondo = boton == 10 ? QColor(0xFF, 0xFF, 0xC0) : boton == 11 ? QColor(0xFF, 0xE0, 0xC0)
                                                                               : QColor(0xFF, 0xEF, 0xC0);
    QPalette p = m_lsIns->palette();
    p.setColor(QPalette::Base, fondo);
    m_lsIns->setPalette(p);
    const QSize tam = boton == 11 ? QSize(4000, 1800) : QSize(5500, 3500);
    // QSize rounds on division: 5500 x 3500 twips become 367 x 233 pixels, and 4000 x 1800 become
    // 267 x 120.
    m_lsIns->resize(tam / kTwipsPixel);
    m_lsIns->move(m_cmOp[boton]->mapToGlobal(QPoint(0, m_cmOp[boton]->height())));
    m_lsIns->show();
    m_lsIns->setFocus();
}

// Puts the mark for the current row into the text. The list is not closed here, so several marks
// can be inserted in a row until Escape or loss of focus hides it.
void RtfEdit::InsertarSeleccion()
{
    const int i = m_lsIns->currentRow();
    if (i < 0)
        return;
    // These formats are paired by row number with the entries of ListaComponentes(), so both lists
    // must keep the same order. A row beyond the end would give an empty string.
    static const QStringList componentes = {
        QStringLiteral("dd-mm-aa"),   QStringLiteral("dd-mm-aaaa"), QStringLiteral("dd de mmmm del aaaa"),
        QStringLiteral("dddd, dd de mmmm del aaaa"), QStringLiteral("HoraActual"), QStringLiteral("NombreMes"),
        QStringLiteral("DiaSemana")};
    const QString entrada = m_lsIns->item(i)->text();
    // For box entries the three characters after the first parenthesis are taken: one containing
    // "(045)" ends up as "[Casilla 045]".
    QString x;
    if (m_tagLista == QStringLiteral("CMP"))
        x = entrada;
    else if (m_tagLista == QStringLiteral("COM"))
        x = componentes.value(i);
    else
        x = QStringLiteral("Casilla ") + entrada.mid(entrada.indexOf(QLatin1Char('(')) + 1, 3);
    m_txRtf->textCursor().insertText(QLatin1Char('[') + x + QLatin1Char(']'));
    m_cambiado = true;
}

void RtfEdit::InsertarObjeto()
{
    const QString f = dialogos().abrirFichero(QStringLiteral("Insertar un Objeto"), QDir::homePath(),
                                              QStringLiteral("Todos los Archivos (*)"));
    if (!f.isEmpty()) {
        // Las imágenes se incrustan; el texto enriquecido sólo guarda PNG y JPEG.
        QImageReader lector(f);
        const QImage imagen = lector.read();
        if (!imagen.isNull()) {
            // The image format finds its picture by this name, so the resource must be registered
            // under it before insertImage().
            const QUrl nombre(QStringLiteral("objeto%1").arg(m_txRtf->document()->characterCount()));
            m_txRtf->document()->addResource(QTextDocument::ImageResource, nombre, imagen);
            QTextImageFormat formato;
            formato.setName(nombre.toString());
            formato.setWidth(imagen.width());
            formato.setHeight(imagen.height());
            m_txRtf->textCursor().insertImage(formato);
        } else {
            MsgInformacion(QStringLiteral("No se puede insertar el objeto ") + QFileInfo(f).fileName());
        }
    }
    m_cambiado = true;
}

// Looks forward from the current selection and does not wrap round at the end. After finding a
// 4-character text at position 10 the next search starts at 14, so the same match is not found
// again.
bool RtfEdit::BuscarSiguiente()
{
    const QTextCursor c = m_txRtf->textCursor();
    const QTextCursor hallado = m_txRtf->document()->find(m_busqueda, c.selectionStart() + int(m_busqueda.size()));
    if (hallado.isNull())
        return false;
    m_txRtf->setTextCursor(hallado);
    return true;
}

void RtfEdit::Buscar()
{
    // A failed search asks again with the last text proposed; cancelling, an empty answer or a
    // match ends the loop. m_busqueda stays set for F3.
    for (;;) {
        const auto r = dialogos().pedirTexto(
            QStringLiteral("Valor a buscar:\r\r\r(Con la tecla F3 podrá hacer búsquedas sucesivas)"),
            QStringLiteral("Buscar"), m_busqueda, false);
        if (!r || r->isEmpty())
            return;
        m_busqueda = *r;
        if (BuscarSiguiente())
            return;
        MsgInformacion(QStringLiteral("No se ha encontrado el valor a buscar."));
    }
}

// Locks or unlocks the selection. With nothing locked it locks, with everything locked it unlocks,
// and with a mixture, say 4 characters out of 10, the user decides.
void RtfEdit::OpBloquear()
{
    QTextCursor c = m_txRtf->textCursor();
    if (!c.hasSelection()) {
        MsgInformacion(
            QStringLiteral("Primero se ha de seleccionar el texto que se desea bloquear o desbloquear."));
        return;
    }
    // trimmed() also drops the paragraph separators in selectedText(), so a selection of blank
    // lines is refused as well.
    if (c.selectedText().trimmed().isEmpty()) {
        MsgInformacion(QStringLiteral("Los espacios no se pueden bloquear."));
        return;
    }
    int protegidos = 0;
    const int desde = c.selectionStart(), hasta = c.selectionEnd();
    for (int i = desde; i < hasta; ++i)
        protegidos += Protegido(m_txRtf->document(), i) ? 1 : 0;
    bool bloquear = protegidos == 0;
    if (protegidos > 0 && protegidos < hasta - desde)
        bloquear = Preguntar(QStringLiteral("En la selección hay a la vez texto bloqueado y desbloqueado.\r\r"
                                            "Pulsar Sí para bloquearlo o No si desea desbloquearlo."));
    QTextCharFormat f;
    // The property is what Protegido() tests; the magenta colour only makes the passage visible.
    f.setProperty(Rtf::kProtegido, bloquear);
    f.setForeground(bloquear ? QColor(0xFF, 0x00, 0xFF) : QColor(Qt::black));
    // The change goes through the cursor and not through the key handlers, so a locked passage can
    // be unlocked here.
    c.mergeCharFormat(f);
    c.setPosition(c.selectionStart());
    m_txRtf->setTextCursor(c);
    m_cambiado = true;
}

void RtfEdit::OpCasillasEspeciales()
{
    for (;;) {
        const auto r = dialogos().pedirTexto(
            QStringLiteral("Escriba el número de casilla que desea insertar:\r\r(valores entre 001 y 999)"),
            QStringLiteral("Casillas Especiales"), m_ultimaCasilla, false);
        if (!r || r->trimmed().isEmpty())
            return;
        // The answer is kept as typed, even when wrong, so that the next question proposes it for
        // correction.
        m_ultimaCasilla = *r;
        bool ok = false;
        const int n = r->trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= 999) {
            // The number is padded to three digits: 7 gives "[Casilla 007]". Answers such as 0,
            // 1000 or "abc" show the message and ask again.
            m_txRtf->textCursor().insertText(QStringLiteral("[Casilla %1]").arg(n, 3, 10, QLatin1Char('0')));
            m_cambiado = true;
            return;
        }
        MsgInformacion(QStringLiteral("El número de casilla no es correcto."));
    }
}

void RtfEdit::Margenes()
{
    RelojArena reloj;
    RtfConfigPag dialogo(this, this);
    // The normal pointer has to be back before exec(), since reloj lives until the dialog has been
    // closed.
    PunteroNormal();
    dialogo.exec();
}

bool RtfEdit::PuedeSalir()
{
    if (!m_cambiado)
        return true;
    Mensaje m;
    m.texto = QStringLiteral("¿ Grabar antes de Salir ?");
    m.titulo = QStringLiteral("Salir");
    m.icono = Icono::Pregunta;
    m.botones = Botones::SiNoCancelar;
    const Respuesta r = dialogos().mensaje(m);
    if (r == Respuesta::Cancelar)
        return false;
    if (r == Respuesta::Si)
        Guardar();
    // With the flag cleared, a second pass through here during the same closing does not ask
    // again.
    m_cambiado = false;
    return true;
}

void RtfEdit::Salir()
{
    if (PuedeSalir())
        done(QDialog::Rejected);
}

void RtfEdit::reject()
{
    Salir();
}

void RtfEdit::closeEvent(QCloseEvent *e)
{
    // The window's close button asks the same question as Salir(); ignoring the event keeps the
    // editor open.
    if (PuedeSalir())
        e->accept();
    else
        e->ignore();
}

bool RtfEdit::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lsIns) {
        if (evento->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(evento)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                InsertarSeleccion();
                // Consumed here, so Enter does not go on to the list or the dialog.
                return true;
            }
            // Escape closes just the popup; if it went on to the dialog it would start leaving the
            // editor.
            if (k == Qt::Key_Escape) {
                m_lsIns->hide();
                m_txRtf->setFocus();
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut) {
            m_lsIns->hide();
        }
    } else if (objeto == m_txRtf && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_F3) {
            if (!m_busqueda.isEmpty() && !BuscarSiguiente())
                MsgInformacion(QStringLiteral("No se ha encontrado el valor a buscar."));
            // F3 is consumed even when there is nothing to search for yet. The filter runs before
            // TextoCarta::keyPressEvent(), so it also works inside locked text.
            return true;
        }
    }
    return VentanaBase::eventFilter(objeto, evento);
}
