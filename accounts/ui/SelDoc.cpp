/*
 * Shows the letter documents of one folder and lets the user create, edit, copy, delete, print or
 * mail them. Row 0 of the list is the entry for a new document, so only rows above 0 stand for
 * files. On first activation the tables are opened, the list is filled and the field names are
 * read; if that fails the window closes. Printing and mailing follow one path: ask for codes, read
 * the document, place the shared taxpayer recordset on each code, and let combinar() fill in the
 * letter from that row. Asking for codes and opening the editor go through replaceable functions.
 */
#include "accounts/ui/SelDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "accounts/Cartas.h"
#include "accounts/ui/RtfEdit.h"
#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/Escritorio.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/rtf/Rtf.h"
#include "core/ui/ImpresionRTF.h"
#include "core/ui/PresentarFormulario.h"
#include "records/ui/ContribuyentesPrograma.h"
#include "records/ui/EdLim.h"
#include "records/ui/VentanaComun.h"

namespace
{

const QString kVentana = QStringLiteral("SelDoc");
const QString kNuevo = QStringLiteral("{Nuevo Documento}");

// Los avisos de los errores del programa de correo (xdg-email) con los textos del correo.
QString TextoErrorCorreo(int codigo)
{
    // Codes 0 and -2 do not get this far, as EnviarMail() deals with them itself; any other
    // unlisted result falls into the general message.
    switch (codigo) {
    case 2:
        return QStringLiteral("No existe el fichero adjunto.");
    case 3:
        return QStringLiteral("Fallo en la entrada (login).");
    case 1:
        return QStringLiteral("La descripción o el tipo de destinatario es incorrecto.");
    default:
        return QStringLiteral("Se ha detectado un error inesperado.");
    }
}

} // namespace

SelDoc::SelDoc(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Zov - Memorias"));
    auto *raiz = new QVBoxLayout(this);
    m_lbDocs = new QLabel(this);
    raiz->addWidget(m_lbDocs);
    m_lsDoc = new QListWidget(this);
    m_lsDoc->setObjectName(QStringLiteral("LsDoc"));
    m_lsDoc->installEventFilter(this);
    raiz->addWidget(m_lsDoc);
    m_lbFich = new QLabel(this);
    m_lbFich->setObjectName(QStringLiteral("LbFich"));
    raiz->addWidget(m_lbFich);
    auto *botones = new QHBoxLayout;
    const QString textos[6] = {QStringLiteral("&Salir"),    QStringLiteral("Editar"),   QStringLiteral("Listar"),
                               QStringLiteral("Duplicar"), QStringLiteral("Eliminar"), QStringLiteral("Enviar")};
    // The index ties together the caption, the action in the switch and the buttons that
    // habilitarBotones() switches on and off, so the three must change together.
    for (int i = 0; i < 6; ++i) {
        m_imOp[i] = new QPushButton(textos[i], this);
        m_imOp[i]->setAutoDefault(false);
        botones->addWidget(m_imOp[i]);
        connect(m_imOp[i], &QPushButton::clicked, this, [this, i] {
            // The focus goes back to the list first, so its keys work again after the action.
            m_lsDoc->setFocus();
            switch (i) {
            case 0: reject(); break;
            case 1: EditarDocumento(); break;
            case 2: OpListar(); break;
            case 3: DuplicarDocumento(); break;
            case 4: EliminarDocumento(); break;
            case 5: OpEMail(); break;
            }
        });
    }
    raiz->addLayout(botones);
    connect(m_lsDoc, &QListWidget::currentRowChanged, this, [this] { habilitarBotones(); });
    connect(m_lsDoc, &QListWidget::itemDoubleClicked, this, [this] { EditarDocumento(); });
    setTamanoTwips(6500, 6000);

    // The tag tells the dialog what the codes are for: OpListar() passes "L" and OpEMail() "M".
    // The answer is one string of codes separated by "|", and an empty one means there is nothing
    // to do.
    pedirCodigos = [this](const QString &tag) {
        EdLim dialogo(ContribuyentesPrograma(), this);
        dialogo.setTag(tag);
        dialogo.exec();
        return dialogo.respuesta();
    };
    abrirEditor = [this](const QString &ruta) {
        RtfEdit editor(this);
        // Tag and fields must be set before showing the editor, which reads its path from the tag
        // on first activation.
        editor.setTag(ruta);
        editor.ListaCampos = m_listaCampos;
        editor.mostrarModal();
    };
}

SelDoc::~SelDoc() = default;

void SelDoc::alCargar()
{
    m_lbFich->clear();
    PresentarFormulario(this, 0, 0, true, true);
    // File names are simply appended to m_carpeta, so it has to end in a separator. It must be set
    // before the first activation, which prepares and lists this folder.
    m_carpeta = CarpetaCartas();
    m_lbDocs->setText(QStringLiteral("Documentos en  ") + QDir::toNativeSeparators(m_carpeta));
    const ColoresMnt &c = Colores();
    QPalette p = m_lsDoc->palette();
    p.setColor(QPalette::Base, c.ColorFondo3);
    p.setColor(QPalette::Text, c.ColorLetra2);
    m_lsDoc->setPalette(p);
}

bool SelDoc::AbrirFicheros()
{
    // Declared outside the try so that the handler can say which table was being opened when the
    // error came.
    QString tabla;
    for (;;) {
        try {
            tabla = QStringLiteral("Posiciones");
            m_posiciones = BDLegal().openRecordset(tabla, RecordsetType::Table);
            m_posiciones.setIndex(QStringLiteral("Por Casilla"));
            tabla = QStringLiteral("Liquidaciones");
            m_liquidaciones = BDEjercicio().openRecordset(tabla, RecordsetType::Table);
            m_liquidaciones.setIndex(QStringLiteral("Principal"));
            return true;
        } catch (const ErrorVelmora &e) {
            PunteroNormal();
            // The answer 99 means try again, and both tables are then opened from the start; any
            // other answer gives up.
            if (TratarError(kVentana, QStringLiteral("AbrirFicheros%()"), e, tabla) != 99)
                return false;
        }
    }
}

// Builds the list of marks from the column names of the taxpayer table. The editor offers this
// list and combinar() works with the same one, so what can be inserted matches what is looked up
// when merging.
bool SelDoc::CargarCampos()
{
    try {
        Recordset &rs = TbContribuyentes();
        QStringList columnas;
        for (int i = 0; i < rs.fieldCount(); ++i)
            columnas << rs.fieldName(i);
        m_listaCampos = ListaCamposCarta(columnas);
        return true;
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(kVentana, QStringLiteral("CargarCampos%()"), e, QString());
        return false;
    }
}

void SelDoc::alActivarPrimeraVez()
{
    bool ok = false;
    {
        // The inner block ends the wait pointer's life before the normal one is restored.
        RelojArena reloj;
        ok = AbrirFicheros();
        if (ok) {
            CargarMargenes();
            // The folder is prepared before it is listed, so that the list shows its state
            // afterwards.
            PrepararCarpetaCartas(m_carpeta);
            CargarDocumentos(0);
            ok = CargarCampos();
        }
    }
    PunteroNormal();
    // Closing waits for the next turn of the event loop, because the window is still in the middle
    // of being activated.
    if (!ok)
        QTimer::singleShot(0, this, [this] { reject(); });
}

void SelDoc::CargarDocumentos(int indice)
{
    m_lsDoc->clear();
    m_lsDoc->addItem(kNuevo);
    m_lsDoc->addItems(DocumentosCarta(m_carpeta));
    // Keeps the row within the list, which after a deletion may be shorter: with 3 rows, 5 becomes
    // 2 and -1 becomes 0. The fixed first entry guarantees at least one row.
    m_lsDoc->setCurrentRow(qBound(0, indice, m_lsDoc->count() - 1));
    habilitarBotones();
}

void SelDoc::habilitarBotones()
{
    // False for the new-document entry and also for -1, which is the current row while the list is
    // being cleared. Salir and Editar are not touched and stay available.
    const bool documento = m_lsDoc->currentRow() > 0;
    for (int i : {2, 3, 4, 5})
        m_imOp[i]->setEnabled(documento);
}

// An empty name means that no file is selected, and the methods that need a document use it as
// their signal to stop.
QString SelDoc::seleccionado() const
{
    return m_lsDoc->currentRow() > 0 ? m_lsDoc->currentItem()->text() : QString();
}

bool SelDoc::eventFilter(QObject *objeto, QEvent *evento)
{
    // The list's keys do the same as the buttons and are consumed here. Insert and Delete arrive
    // even when their buttons are disabled, but on row 0 the methods return at once because
    // seleccionado() is empty.
    if (objeto == m_lsDoc && evento->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(evento)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: EditarDocumento(); return true;
        case Qt::Key_Insert: DuplicarDocumento(); return true;
        case Qt::Key_Delete: EliminarDocumento(); return true;
        case Qt::Key_Escape: reject(); return true;
        default: break;
        }
    }
    return VentanaBase::eventFilter(objeto, evento);
}

QString SelDoc::NuevoDocumento()
{
    const auto r = dialogos().pedirTexto(QStringLiteral("\r\rNombre del documento:"), QStringLiteral("Nuevo Documento"),
                                         QStringLiteral("Nuevo.Mem"), false);
    // Cancelling and a blank name both return an empty string, which EditarDocumento() takes as
    // nothing to open.
    if (!r || r->trimmed().isEmpty())
        return QString();
    // Sólo un nombre de fichero dentro de la carpeta de las cartas.
    const QString nombre = NombreDocumento(QFileInfo(r->trimmed()).fileName());
    if (!CrearDocumento(m_carpeta, nombre))
        MsgInformacion(QStringLiteral("No se ha podido crear el documento ") + nombre);
    return nombre;
}

void SelDoc::EditarDocumento()
{
    const int indice = m_lsDoc->currentRow();
    // On the first row, or with no row, editing means creating: the name comes from
    // NuevoDocumento() and the new file is opened straight away.
    const QString nombre = indice > 0 ? seleccionado() : NuevoDocumento();
    if (!nombre.isEmpty() && abrirEditor)
        abrirEditor(m_carpeta + nombre);
    // The list is read again even after cancelling, and the selection returns to the same row
    // number.
    CargarDocumentos(indice);
    PunteroNormal();
}

void SelDoc::DuplicarDocumento()
{
    const QString actual = seleccionado();
    if (actual.isEmpty())
        return;
    QString propuesta = QStringLiteral("Copia de ") + actual;
    for (;;) {
        const auto r = dialogos().pedirTexto(QStringLiteral("Nuevo nombre del documento:"), QStringLiteral("Duplicar"),
                                             propuesta, false);
        if (!r || r->trimmed().isEmpty())
            return;
        // Any folder in the answer is dropped, so "otra/copia" is reduced to "copia" and the
        // duplicate stays beside the original.
        const QString nombre = NombreDocumento(QFileInfo(r->trimmed()).fileName());
        if (QFileInfo::exists(m_carpeta + nombre)) {
            MsgInformacion(QStringLiteral("Ya existe el fichero  ' ") + nombre +
                           QStringLiteral(" '\r\rSeleccione otro nombre."));
            // The text as typed is proposed again, so the user can correct it instead of starting
            // afresh.
            propuesta = *r;
            continue;
        }
        QFile::copy(m_carpeta + actual, m_carpeta + nombre);
        CargarDocumentos(0);
        return;
    }
}

void SelDoc::EliminarDocumento()
{
    const QString nombre = seleccionado();
    if (nombre.isEmpty())
        return;
    if (!Preguntar(QStringLiteral("Eliminar el documento:") + QString(20, QLatin1Char(' ')) + QStringLiteral("\r\r") +
                       nombre,
                   QStringLiteral("Eliminar")))
        return;
    // QFile::remove() deletes for good, without the recycle bin, hence the question before it.
    QFile::remove(m_carpeta + nombre);
    CargarDocumentos(0);
}

QByteArray SelDoc::leerDocumento(QString &nombre) const
{
    // The name is handed back even when reading fails. An empty result can mean no selection, an
    // unreadable file or an empty one; callers treat them alike.
    nombre = seleccionado();
    if (nombre.isEmpty())
        return {};
    QFile f(m_carpeta + nombre);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Fills the marks of one letter. Field values come from the row where TbContribuyentes() stands,
// so the caller must have found codigo there first; box values are looked up by codigo itself.
QByteArray SelDoc::combinar(const QByteArray &rtf, const QString &codigo)
{
    Recordset &rs = TbContribuyentes();
    DatosCarta datos;
    datos.campo = [&rs](const QString &columna) -> QVariant {
        // An unknown column gives an invalid QVariant and an empty cell gives an empty string, so
        // CombinarCarta() can tell a missing field from a blank one.
        if (rs.fieldIndex(columna) < 0)
            return {};
        const QVariant v = rs.value(columna);
        return v.isNull() ? QVariant(QString()) : v;
    };
    // codigo and rs are captured by reference, so these functions may be used only while this call
    // lasts.
    datos.casilla = [this, &codigo](int n) { return ValorCasilla(m_posiciones, m_liquidaciones, codigo, n); };
    datos.faltaCampo = [](const QString &columna) { MsgInformacion(QStringLiteral("No existe el campo ") + columna); };
    return CombinarCarta(rtf, m_listaCampos, datos);
}

void SelDoc::OpListar()
{
    QString nombre;
    if (seleccionado().isEmpty())
        return;
    // This first reading just avoids asking for codes when there is nothing to print; the text
    // that gets merged is read again after the answer.
    if (leerDocumento(nombre).isEmpty())
        return;
    const QString codigos = pedirCodigos ? pedirCodigos(QStringLiteral("L")) : QString();
    if (codigos.isEmpty())
        return;
    const QByteArray rtf = leerDocumento(nombre);
    try {
        Recordset &rs = TbContribuyentes();
        // An answer of "001|007" gives two letters, each with its own document. Codes that are not
        // found are skipped without a message.
        for (const QString &codigo : Trocear(codigos, QLatin1Char('|'))) {
            rs.seek(QStringLiteral("="), codigo);
            if (rs.noMatch())
                continue;
            m_lbFich->setText(codigo);
            QTextDocument carta;
            Rtf::Leer(combinar(rtf, codigo), carta);
            // When imprimir is set it receives the finished letter instead of the printer.
            if (imprimir)
                imprimir(codigo, carta);
            else
                ImprimirRTF(carta, EditorOrientacion, EditorMargenIzq, EditorMargenDcho, EditorMargenSup,
                            EditorMargenInf);
        }
    } catch (const ErrorVelmora &e) {
        // An error ends the whole run: letters already sent to print stay printed and the
        // remaining codes are not tried.
        m_lbFich->clear();
        TratarError(kVentana, QStringLiteral("OpListar()"), e, QString());
        return;
    }
    m_lbFich->clear();
    MsgInformacion(QStringLiteral("El listado del documento \"") + nombre + QStringLiteral("\" ha finalizado."));
}

void SelDoc::OpEMail()
{
    QString nombre;
    if (leerDocumento(nombre).isEmpty())
        return;
    const QString codigos = pedirCodigos ? pedirCodigos(QStringLiteral("M")) : QString();
    if (codigos.isEmpty())
        return;
    const QByteArray rtf = leerDocumento(nombre);
    try {
        // Inside the try, so that a failure to get the temporary folder is reported like the other
        // errors.
        const QString temporal = DirectorioTemporalOError();
        Recordset &rs = TbContribuyentes();
        for (const QString &codigo : Trocear(codigos, QLatin1Char('|'))) {
            rs.seek(QStringLiteral("="), codigo);
            if (rs.noMatch())
                continue;
            const QString email = rs.value(QStringLiteral("Email")).toString().trimmed();
            m_lbFich->setText(codigo + QLatin1Char('\n') + email);
            // Sólo el código como nombre del adjunto, sin carpetas.
            const QString adjunto = temporal + QFileInfo(codigo).fileName() + QStringLiteral(".Mem");
            QFile f(adjunto);
            // Truncating matters because the name depends only on the code: a longer letter left
            // from an earlier run would otherwise keep its tail.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw ErrorVelmora(75, QStringLiteral("No se puede escribir el fichero ") + adjunto);
            f.write(combinar(rtf, codigo) + "\r\n");
            // Closed before sending, so that all the content is on disk when the mail program
            // reads the attachment.
            f.close();
            // The result is not used: EnviarMail() shows its own message on failure, and the loop
            // goes on with the next code.
            EnviarMail(email, QStringLiteral("Envio de ") + nombre, QStringLiteral("XXXXXXXX"), adjunto);
        }
    } catch (const ErrorVelmora &e) {
        m_lbFich->clear();
        TratarError(kVentana, QStringLiteral("OpEMail()"), e, QString());
        return;
    }
    m_lbFich->clear();
}

// Hands one message to the desktop's mail program and returns true if it ends with code 0. Any
// other result is shown to the user here, so callers need not report it.
bool SelDoc::EnviarMail(const QString &direccion, const QString &asunto, const QString &nota, const QString &adjunto)
{
    int codigo = 0;
    {
        RelojArena reloj;
        if (direccion.isEmpty()) {
            // Own code for a missing recipient; the program is not started in that case.
            codigo = -2;
        } else {
            // La dirección va como "mailto:" para que nunca se lea como una opción del programa.
            QStringList argumentos = {QStringLiteral("--utf8"), QStringLiteral("--subject"), asunto,
                                      QStringLiteral("--body"), nota};
            if (!adjunto.isEmpty())
                argumentos << QStringLiteral("--attach") << adjunto;
            // Percent-encoding keeps characters such as "?" or "&" from being read as parts of the
            // mailto URL; "@" is left as it is.
            argumentos << QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(direccion, "@"));
            codigo = escritorio().ejecutarYEsperar(QStringLiteral("xdg-email"), argumentos, 60000);
        }
    }
    PunteroNormal();
    if (codigo == 0)
        return true;
    MsgInformacion(codigo == -2 ? QStringLiteral("No existe el destinatario.") : TextoErrorCorreo(codigo),
                   QStringLiteral("EnviarMail()"));
    return false;
}
