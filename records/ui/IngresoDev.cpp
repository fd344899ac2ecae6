/*
 * Edits the single IngresoDevolucion row of one code in a modal window built on VentanaMnt.
 * alCargar opens the table and lays out the boxes, alActivarPrimeraVez then finds or creates the
 * row, and the options, tabs and keys work on the boxes until the user leaves. Within the class,
 * saving goes through ComprobarYGrabar, which validates the screen before GrabarValores writes it.
 * The same recordset rs serves reading, saving and deleting, and done closes it. Leaving for
 * another tab can store its number in m_pendiente, which AbrirIngresoDev hands back to its caller.
 */
#include "records/ui/IngresoDev.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/storage/StorageError.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/DisposicionSubficha.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/Representantes.h"
#include "records/ui/SelectorReferencia.h"
#include "records/ui/VentanaComun.h"

namespace {

const QString kTabla = QStringLiteral("IngresoDevolucion");

QLabel *Cabeza(const QString &texto)
{
    auto *lb = new QLabel(texto);
    lb->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return lb;
}

} // namespace

IngresoDev::IngresoDev(const Database &base, const QString &codigo, const QString &lineaDueno, QWidget *padre)
    : VentanaMnt(QStringLiteral("IngresoDev"), padre), m_base(base), m_codigo(codigo), m_lineaDueno(lineaDueno)
{
    setWindowTitle(QStringLiteral("Ingreso - Devolución"));
    codigoPropietario = codigo;
    crearOpciones({0, 1, 2, 4}, false, 3);
}

void IngresoDev::alCargar()
{
    // The lambda holds the whole opening, so a retry repeats all of it; Principal is the index
    // that the later seek calls by code run on. A failure is only recorded here: the window is
    // still built, and alActivarPrimeraVez closes it.
    m_cargaFallida = !AbrirConReintento(this, QStringLiteral("AbrirFicheros%()"), kTabla, [this] {
        db = m_base;
        rs = db.openRecordset(kTabla, RecordsetType::Table);
        rs.setIndex(QStringLiteral("Principal"));
    });
    DefinirCampos(this);
    TextosOpcionesSubficha(this);

    auto *todo = new QVBoxLayout(this);
    todo->setSpacing(6);
    auto *pestanas = FilaPestanas(this, [this](int i) { CambiarPantalla(i); });
    todo->addLayout(pestanas);
    todo->addWidget(LbCod());
    LbTitulo()->setText(QStringLiteral("Ingreso - Devolución"));
    ColorearTitulo(LbTitulo());
    todo->addWidget(LbTitulo());

    // Each MarcoCampos call points g at the grid of the new frame, so everything belonging to one
    // frame must be placed before the next is created.
    QGridLayout *g = nullptr;
    QGroupBox *titular = MarcoCampos(this, QString(), &g);
    PonerCampo(g, 0, 0, QStringLiteral("NIF"), Cmp(0), 15);
    PonerCampo(g, 1, 0, QStringLiteral("Titular"), Cmp(1), 0);
    Cmp(1)->setMinimumWidth(520);
    g->setColumnStretch(2, 1);
    todo->addWidget(titular);

    QGroupBox *espana = MarcoCampos(this, QStringLiteral("Entidad en España"), &g);
    g->addWidget(Cabeza(QStringLiteral("IBAN")), 0, 1, 1, 2);
    g->addWidget(Cabeza(QStringLiteral("Banco")), 0, 3);
    g->addWidget(Cabeza(QStringLiteral("Oficina")), 0, 4);
    g->addWidget(Cabeza(QStringLiteral("DC")), 0, 5);
    g->addWidget(Cabeza(QStringLiteral("Número de cuenta")), 0, 6);
    g->addWidget(new QLabel(QStringLiteral("Nº de Cuenta :")), 1, 0);
    auto *es = new QLabel(QStringLiteral("ES"), espana);
    es->setObjectName(QStringLiteral("Lb2"));
    es->setAutoFillBackground(true);
    es->setAlignment(Qt::AlignCenter);
    es->setFixedWidth(28);
    {
        QPalette p = es->palette();
        p.setColor(QPalette::Window, Colores().ColorFondo3);
        p.setColor(QPalette::WindowText, Colores().ColorLetra2);
        es->setPalette(p);
    }
    g->addWidget(es, 1, 1);
    const struct { int campo, caracteres; } cuenta[] = {{2, 3}, {3, 5}, {4, 5}, {5, 3}, {6, 12}};
    int columna = 2;
    for (const auto &c : cuenta) {
        PonerCampo(g, 1, columna - 1, QString(), Cmp(c.campo), c.caracteres);
        ++columna;
    }
    g->setColumnStretch(7, 1);
    todo->addWidget(espana);

    QGroupBox *ue = MarcoCampos(this, QStringLiteral("Entidad en un país de la Unión Europea"), &g);
    PonerCampo(g, 0, 0, QStringLiteral("Nº de Cuenta :          IBAN"), Cmp(7), 36);
    PonerCampo(g, 0, 2, QStringLiteral("Swift-BIC"), Cmp(8), 12);
    g->setColumnStretch(4, 1);
    todo->addWidget(ue);

    QGroupBox *resto = MarcoCampos(this, QStringLiteral("Entidad en el resto de Países"), &g);
    PonerCampo(g, 0, 0, QStringLiteral("Swift-BIC"), Cmp(9), 12);
    PonerCampo(g, 1, 0, QStringLiteral("Nº de Cuenta"), Cmp(10), 0, 3);
    PonerCampo(g, 2, 0, QStringLiteral("Banco"), Cmp(11), 0, 3);
    PonerCampo(g, 3, 0, QStringLiteral("Dirección"), Cmp(12), 0, 3);
    PonerCampo(g, 4, 0, QStringLiteral("Ciudad"), Cmp(13), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("País")), 5, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto *pais = new QHBoxLayout;
    Cmp(14)->setFixedWidth(40);
    pais->addWidget(Cmp(14));
    pais->addWidget(Cmp(15));
    pais->addStretch();
    g->addLayout(pais, 5, 1, 1, 3);
    for (int i : {10, 11, 12, 13})
        Cmp(i)->setMinimumWidth(520);
    Cmp(15)->setMinimumWidth(300);
    g->setColumnStretch(4, 1);
    todo->addWidget(resto);

    todo->addWidget(LbAyuda());
    auto *barra = FilaOpciones(this);
    todo->addLayout(barra);

    m_imBrw = CrearImBrw(this);
    // The cast is not checked at run time, so CrearImBrw must go on returning an EtiquetaMnt.
    static_cast<EtiquetaMnt *>(m_imBrw)->alPulsar = [this] { AbrirPais(); };
    adjustSize();
    PresentarPantallaMnt(this, QStringLiteral("R"));
}

void IngresoDev::alActivarPrimeraVez()
{
    // After a failed load the short circuit keeps PresentaValores away from a recordset that was
    // not opened properly. The close is queued with a zero timer so that it happens after this
    // handler has returned to the event loop.
    if (m_cargaFallida || !PresentaValores()) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    MarcarPestanaPropia(this);
    LbCod()->setText(m_lineaDueno);
    if (Cmp(0))
        Cmp(0)->setFocus();
}

bool IngresoDev::PresentaValores()
{
    // Each pass starts with the seek. A missing row, if the user agrees to create it, is added
    // with its Codigo and the loop comes round again, so the new row is shown by the same branch
    // as an existing one. An error repeats the loop only when TratarError answers Reintentar.
    for (;;) {
        try {
            rs.seek(QStringLiteral("="), m_codigo);
            if (!rs.noMatch()) {
                RegPresentar(this, rs);
                marcaCambios.clear();
                return true;
            }
            if (!PreguntarCrearRegistro())
                return false;
            rs.addNew();
            try {
                rs.setValue(QStringLiteral("Codigo"), m_codigo);
                IniCampos(rs);
                rs.update();
            } catch (...) {
                // A pending addNew is undone before the error goes on to the outer handler, so
                // that a retry starts with the recordset out of edit mode.
                if (rs.editMode() != EditMode::None)
                    rs.cancelUpdate();
                throw;
            }
        } catch (const ErrorVelmora &e) {
            if (TratarError(nombre(), QStringLiteral("PresentaValores%()"), e, kTabla) != RespuestaError::Reintentar)
                return false;
        }
    }
}

bool IngresoDev::GrabarValores()
{
    for (;;) {
        try {
            // The row is looked up again on each attempt, which decides between adding and editing
            // by what the table holds at that moment.
            rs.seek(QStringLiteral("="), m_codigo);
            if (rs.noMatch()) {
                rs.addNew();
                rs.setValue(QStringLiteral("Codigo"), m_codigo);
            } else {
                rs.edit();
            }
            // Indices without a box give null and are passed over; this window places boxes 0 to
            // 15. One box that refuses to be stored cancels the pending row, so a partly filled
            // record is not written.
            for (int i = 0; i <= 125; ++i)
                if (QLineEdit *caja = Cmp(i); caja && CampoToFichero(caja, rs) == ResultadoCampo::NoGrabado) {
                    rs.cancelUpdate();
                    return false;
                }
            IniCampos(rs);
            rs.update();
            marcaCambios.clear();
            return true;
        } catch (const ErrorVelmora &e) {
            if (rs.isOpen() && rs.editMode() != EditMode::None)
                rs.cancelUpdate();
            if (TratarError(nombre(), QStringLiteral("GrabarValores()"), e, kTabla) != RespuestaError::Reintentar)
                return false;
        }
    }
}

bool IngresoDev::BorrarValores()
{
    try {
        rs.seek(QStringLiteral("="), m_codigo);
        if (!rs.noMatch())
            rs.deleteRecord();
        return true;
    } catch (const ErrorVelmora &e) {
        TratarError(nombre(), QStringLiteral("BorrarValores()"), e, kTabla);
        return false;
    }
}

bool IngresoDev::ComprobarYGrabar()
{
    return ValidarPantalla(this) && GrabarValores();
}

bool IngresoDev::LbOp_Click(int opcion)
{
    QWidget *etiqueta = LbOp(opcion);
    // Option 6 is let through without a label; the others need theirs present and enabled, even
    // when the call comes from Escape.
    if (opcion != 6 && (!etiqueta || !etiqueta->isEnabled()))
        return false;
    switch (opcion) {
    case 0:
        // Como las demás ventanas de entrada: los cambios sin grabar no se pierden sin preguntar.
        if (PreguntarSalir(this, [this] { return ComprobarYGrabar(); }))
            reject();
        break;
    case 1: {
        Mensaje m;
        m.texto = QStringLiteral("¿Eliminar registro?");
        m.titulo = QStringLiteral("Eliminar");
        m.icono = Icono::Pregunta;
        m.botones = Botones::SiNo;
        m.defecto = Respuesta::No;
        if (dialogos().mensaje(m) == Respuesta::Si) {
            BorrarValores();
            reject();
        }
        break;
    }
    case 2:
        // Sólo se avisa y se cierra si la fila se ha grabado de verdad.
        if (ComprobarYGrabar()) {
            MostrarActualizando(this);
            accept();
        }
        break;
    case 4:
        if (ComprobarYGrabar())
            RegListar(this, m_codigo, LbCod()->text());
        break;
    case 6:
        if (ComprobarYGrabar())
            VolverEntradaDatos(this);
        break;
    default: break;
    }
    return true;
}

void IngresoDev::CambiarPantalla(int pestana)
{
    EtiquetaMnt *tab = LbMnt(pestana);
    if (!tab || !tab->isEnabled())
        return;
    // Saving comes before the tab is compared with the window's own, so even a click on the own
    // tab writes the row, and a screen that fails validation keeps the user here.
    if (!ComprobarYGrabar())
        return;
    if (EsPestanaPropia(this, pestana))
        return;
    if (pestana == 0) {
        AbrirRepresentantes(this, QStringLiteral("NR"), m_codigo, m_lineaDueno);
        return;
    }
    // With tab 2, for example, m_pendiente becomes 2, accept ends the modal run and
    // AbrirIngresoDev returns 2. Without such a change it stays at -1.
    m_pendiente = pestana;
    accept();
}

void IngresoDev::AbrirPais()
{
    {
        RelojArena reloj;
        TipoPAIS selector(this);
        selector.setTag(QStringLiteral("I/D"));
        // The pointer goes back to normal before exec, so the hourglass covers only the
        // preparation of the selector and not the time the user spends choosing.
        PunteroNormal();
        selector.exec();
        PonerValoresCampos(this, selector.camposEscritos());
    }
    if (Cmp(14))
        Cmp(14)->setFocus();
}

bool IngresoDev::eventFilter(QObject *objeto, QEvent *e)
{
    const int i = IndiceCaja(this, objeto);
    if (i >= 0 && e->type() == QEvent::FocusIn) {
        // The icon belongs to box 14 alone: it is placed beside it on focus and hidden as soon as
        // another box takes the focus.
        if (i == 14)
            ColocarImBrw(m_imBrw, Cmp(14), 45);
        else
            m_imBrw->hide();
    } else if (i >= 0 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = ModificadoresTecla(k->modifiers());
        if (k->key() == Qt::Key_L && mods == Qt::ControlModifier && i == 14) {
            AbrirPais();
            return true;
        }
        // Escape takes the same path as option 0 and is consumed, so the base filter does not
        // handle it a second time.
        if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            LbOp_Click(0);
            return true;
        }
    }
    return VentanaMnt::eventFilter(objeto, e);
}

void IngresoDev::closeEvent(QCloseEvent *e)
{
    if (!PreguntarSalir(this, [this] { return ComprobarYGrabar(); })) {
        e->ignore();
        return;
    }
    VentanaMnt::closeEvent(e);
}

void IngresoDev::done(int r)
{
    // In QDialog both accept and reject end in done, so this one place closes the recordset for
    // either way out. Nothing can be read or saved through rs afterwards.
    rs.close();
    VentanaMnt::done(r);
}

int AbrirIngresoDev(QWidget *padre, const QString &codigo, const QString &lineaDueno, const QString &parametros)
{
    IngresoDev v(BDEjercicio(), codigo, lineaDueno, padre);
    v.Parametros = parametros;
    v.mostrarModal();
    return v.subFichaPendiente();
}
