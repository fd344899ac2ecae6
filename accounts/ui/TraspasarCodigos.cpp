/*
 * Moves taxpayer codes between the databases and a folder holding one file per code, in the
 * direction set by TipoTraspaso: "I" imports, anything else exports. Both directions tidy the two
 * folder boxes, validate them, check disk space, obtain a list of codes joined by "|" and then
 * work through it one by one. For export the list comes from a query; for import it comes from a
 * second dialog, which scans the source folder and hands its result back through
 * Estado().RetornoDialogo. That field is shared by the dialogs, so it is emptied around each use.
 * The int methods that report success return -1 to go on and 0 to stop.
 */
#include "accounts/ui/TraspasarCodigos.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "accounts/TraspasoCodigos.h"
#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/base/FormatoEs.h"
#include "core/base/Texto1252.h"
#include "records/ListadosSociedades.h"
#include "records/ui/ContribuyentesPrograma.h"
#include "records/ui/LimitesCod.h"

namespace
{

const QString kModulo = QStringLiteral("TraspasarCodigos");

// The one form in which folder text typed by the user is used: outer blanks removed, then passed
// through ConBarra, so that file names can be appended directly.
QString Tidy(const QString &t)
{
    return ConBarra(t.trimmed());
}

// La carpeta por defecto de los ficheros: "C:\KEL\" en la carpeta personal.
QString CarpetaKel()
{
    return QDir::homePath() + QStringLiteral("/KEL/");
}

} // namespace

TraspasarCodigos::TraspasarCodigos(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("TraspasarCodigos"));
    setWindowTitle(QStringLiteral("Exportar - Importar Códigos"));
    setTamanoTwips(7800, 3300);
    // Children are placed at absolute positions with no layout, so a resizable window would gain
    // nothing but blank space.
    setFixedSize(size());
    const char *etiquetas[] = {"Origen", "Destino"};
    // Each pair sits 720 twips below the one before: the second label is at 240 + 720 = 960 and
    // its box at 480 + 720 = 1200, the same height as the browse button further down.
    for (int i = 0; i < 2; ++i) {
        auto *lb = new QLabel(QString::fromUtf8(etiquetas[i]), this);
        situarTwips(lb, 240, 240 + i * 720);
        m_cmp[i] = new QLineEdit(this);
        m_cmp[i]->setObjectName(QStringLiteral("Cmp%1").arg(i));
        situarTwips(m_cmp[i], 240, 480 + i * 720, 6600, 330);
    }
    auto *buscar = new QPushButton(QStringLiteral("..."), this);
    buscar->setObjectName(QStringLiteral("Image1"));
    buscar->setToolTip(QStringLiteral(" Ctrl+B  Buscar Directorio "));
    buscar->setFocusPolicy(Qt::NoFocus); // la caja que tenía el foco lo conserva
    situarTwips(buscar, 6960, 480 + 720, 450, 330);
    connect(buscar, &QPushButton::clicked, this, [this] { SeleccionarDirectorio(cajaConFoco()); });
    m_aviso = new QCheckBox(QStringLiteral("&Avisar si el código ya existe"), this);
    m_aviso->setObjectName(QStringLiteral("ChAviso"));
    m_aviso->setChecked(true);
    situarTwips(m_aviso, 240, 1800, 4000, 300);
    m_lbTras = new QLabel(this);
    m_lbTras->setObjectName(QStringLiteral("LbTras"));
    situarTwips(m_lbTras, 240, 2200, 4000, 300);
    m_iniciar = new QPushButton(QStringLiteral("S&eleccionar..."), this);
    m_iniciar->setObjectName(QStringLiteral("CmOp1"));
    situarTwips(m_iniciar, 4560, 2640, 1350, 420);
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    m_salir->setObjectName(QStringLiteral("CmOp0"));
    situarTwips(m_salir, 6060, 2640, 1350, 420);
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
    // The direction is read at the click and not when the window is built, so TipoTraspaso can be
    // set after construction. Export also needs HayContribuyentes() to hold; import does not,
    // since it can bring in the first codes.
    connect(m_iniciar, &QPushButton::clicked, this, [this] {
        if (TipoTraspaso == QLatin1String("I"))
            OpImportar();
        else if (HayContribuyentes())
            OpExportar();
    });
}

void TraspasarCodigos::alCargar() {}

// Runs after the caller has set TipoTraspaso and the tag. The data folder is the destination of an
// import and the source of an export; the other box gets the default folder for the files.
void TraspasarCodigos::alActivarPrimeraVez()
{
    const bool importar = TipoTraspaso == QLatin1String("I");
    setWindowTitle(importar ? QStringLiteral("Importar Códigos ") : QStringLiteral("Exportar Códigos "));
    m_cmp[0]->setText(importar ? CarpetaKel() : Estado().PathDatos);
    m_cmp[1]->setText(importar ? Estado().PathDatos : CarpetaKel());
    // Points at the box for the file folder, which gives cajaConFoco() a valid index before it has
    // ever seen a focused box.
    m_cajaActual = importar ? 0 : 1;
    m_cmp[m_cajaActual]->setFocus();
    if (tag() == QLatin1String("T"))
        m_iniciar->setText(QStringLiteral("Sele&ccionar..."));
}

// Both Ctrl+B and the browse button act on the box named by cajaConFoco().
void TraspasarCodigos::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_B && (e->modifiers() & Qt::ControlModifier)) {
        SeleccionarDirectorio(cajaConFoco());
        return;
    }
    // QDialog answers Enter by clicking its default button, which could start a transfer while a
    // path is still being typed; returning before the base class prevents that.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // Enter en una caja se traga
    VentanaBase::keyPressEvent(e);
}

// Updates the remembered index only when one of the boxes has the focus. If the focus is on the
// check box or a button, the index from the previous call, or from the first activation, still
// stands.
int TraspasarCodigos::cajaConFoco()
{
    if (m_cmp[0]->hasFocus() || m_cmp[1]->hasFocus())
        m_cajaActual = m_cmp[1]->hasFocus() ? 1 : 0;
    return m_cajaActual;
}

void TraspasarCodigos::SeleccionarDirectorio(int indice)
{
    const QString actual = m_cmp[indice]->text().trimmed();
    const QString elegida = dialogos().elegirCarpeta(QStringLiteral("Buscar Directorio"), actual);
    // A cancelled choice comes back empty and leaves the text as it was; the focus returns to the
    // box either way.
    if (!elegida.isEmpty())
        m_cmp[indice]->setText(ConBarra(elegida));
    m_cmp[indice]->setFocus();
}

// Must run before Validaciones(), which reads the boxes as they stand, as do the transfers that
// follow.
void TraspasarCodigos::ordenarCajas()
{
    for (QLineEdit *c : m_cmp)
        c->setText(Tidy(c->text()));
}

// Returns -1 when the transfer may go on and 0 after a notice or a refusal. The side holding the
// databases must contain both NombreBDGeneral and IdAplicacion + ".MDB". The file side differs: an
// import needs an existing folder, while an export may create its own.
int TraspasarCodigos::Validaciones()
{
    const QString origen = m_cmp[0]->text(), destino = m_cmp[1]->text();
    const auto &e = Estado();
    // An empty folder counts as missing without looking at the disk, so the name is never checked
    // against a path with no folder.
    auto falta = [](const QString &carpeta, const QString &fichero) {
        return carpeta.isEmpty() || !ExisteFichero(RutaSinMayusculas(carpeta, fichero));
    };
    // Returns 0 so that each check can show its message and leave in one statement.
    auto aviso = [](const QString &t) {
        MsgInformacion(t);
        return 0;
    };
    const QString kel = e.IdAplicacion + QStringLiteral(".MDB");
    if (TipoTraspaso == QLatin1String("I")) {
        // The focus moves before the checks, so an early return leaves the user in the box for the
        // file folder. The export branch does the same with the other box.
        m_cmp[0]->setFocus();
        if (origen.isEmpty())
            return aviso(QStringLiteral("Se ha de informar la partición Origen."));
        if (!QFileInfo(origen).isDir())
            return aviso(QStringLiteral("La partición Origen no existe o puede ser errónea."));
        if (falta(destino, e.NombreBDGeneral))
            return aviso(QStringLiteral("No existe la base de datos ") + e.NombreBDGeneral +
                         QStringLiteral(" en la partición Destino:\r\r") + destino);
        if (falta(destino, kel))
            return aviso(QStringLiteral("No existe la base de datos ") + kel +
                         QStringLiteral(" en la partición Destino:\r\r") + destino);
        return -1;
    }
    m_cmp[1]->setFocus();
    if (falta(origen, e.NombreBDGeneral))
        return aviso(QStringLiteral("No existe la base de datos ") + e.NombreBDGeneral +
                     QStringLiteral(" en la partición Origen:\r\r") + origen);
    if (falta(origen, kel))
        return aviso(QStringLiteral("No existe la base de datos ") + kel +
                     QStringLiteral(" en la partición Origen:\r\r") + origen);
    if (destino.isEmpty())
        return aviso(QStringLiteral("Se ha de informar la partición Destino."));
    if (QFileInfo(destino).isDir())
        return -1;
    // Reached only in an export whose destination is not a folder. Declining the question and
    // failing to create the folder both end in 0.
    if (!Preguntar(QStringLiteral("La partición Destino no existe. ¿Desea crearla ahora?"),
                   QStringLiteral("Información"), Respuesta::Si))
        return 0;
    return CrearDirectorio(destino) ? -1 : 0;
}

// Needs more than 600000 free bytes for an import and more than 150000 for an export; having
// exactly the minimum is not enough. The transfers call it again before each code, because every
// code written takes up space.
int TraspasarCodigos::UnidadPreparada(const QString &carpeta)
{
    const std::int64_t minimo = TipoTraspaso == QLatin1String("I") ? 600000 : 150000;
    // The folder may not exist yet, so free space is measured on its nearest existing ancestor.
    // With only "/a" present, "/a/b/c/" becomes "/a/b" and then "/a". cleanPath drops the final
    // slash, without which the first step would only strip that slash. The climb stops with an
    // empty string when a path is its own parent, and "/" is used then.
    QString existente = carpeta;
    while (!existente.isEmpty() && !QFileInfo(existente).isDir())
        existente = QFileInfo(existente).path() == existente ? QString() : QFileInfo(QDir::cleanPath(existente)).path();
    const std::int64_t libre = EspacioLibreEnDisco(existente.isEmpty() ? QStringLiteral("/") : existente);
    // A negative figure means there is no usable measurement; the transfer stops with no message
    // from this method.
    if (libre < 0)
        return 0;
    if (libre > minimo)
        return -1;
    MsgInformacion(
        QStringLiteral("No hay suficiente espacio libre en la unidad '") + carpeta +
        QStringLiteral("' para continuar el traspaso de códigos.\r\rEl espacio libre en el disco es sólo de ") +
        FormatoEs(static_cast<double>(libre), QStringLiteral("#,##0")) + QStringLiteral(" bytes."));
    return 0;
}

// Turns a "from,to" range into the codes found, joined by "|". Only rows with Apl4=1 count. An
// empty result covers both a failed read and a range with no codes, and the caller stops in either
// case.
QString TraspasarCodigos::BuscarLimites(const QString &rango)
{
    const LimitesListado limites = LimitesDeRango(rango);
    const QString desde = limites.desde, hasta = limites.hasta;
    QString sql =
        QStringLiteral("Select Codigo from [Contribuyentes] where Codigo Between ? And ? and Apl4=1 order by Codigo");
    // A reversed range is accepted: "B,A" still queries between A and B, since the parameters
    // below are put in order with min and max, but the codes come out in descending order.
    if (desde > hasta)
        sql += QStringLiteral(" DESC");
    QStringList codigos;
    while (true) {
        try {
            // Cleared on each attempt, because a read that failed halfway and is retried would
            // otherwise list its first codes twice.
            codigos.clear();
            Recordset rs = BDGeneral().openRecordset(sql, RecordsetType::Snapshot,
                                                     {std::min(desde, hasta), std::max(desde, hasta)}, true);
            for (; !rs.eof(); rs.moveNext())
                codigos << rs.value(0).toString();
            break;
        } catch (const ErrorVelmora &e) {
            if (TratarError(kModulo, QStringLiteral("BuscarLimites$()"), e, QStringLiteral("Contribuyentes")) !=
                RespuestaError::Reintentar)
                return {};
        }
    }
    if (codigos.isEmpty()) {
        MsgInformacion(QStringLiteral("No existen códigos entre los límites seleccionados."));
        return {};
    }
    return codigos.join(QLatin1Char('|'));
}

// Shared by both directions. The callers take Sí as overwrite, No as skip this code, and Cancelar
// as end the whole run. No is the default, so a hasty Enter keeps the existing data.
Respuesta TraspasarCodigos::preguntarExiste(const QString &codigo, const QString &titulo)
{
    const QString blancos(10, QLatin1Char(' '));
    Mensaje m;
    m.texto = QStringLiteral("Ya existe el código ") + codigo +
              QStringLiteral(" en la unidad destino.\r\rPulsar:\r\r") + blancos +
              QStringLiteral("Sí, para actualizar\r") + blancos + QStringLiteral("No, para conservar el valor\r\r") +
              blancos + QStringLiteral("Cancelar, para salir del traspaso\r\r");
    m.titulo = titulo;
    m.icono = Icono::Pregunta;
    m.botones = Botones::SiNoCancelar;
    m.defecto = Respuesta::No;
    return dialogos().mensaje(m);
}

void TraspasarCodigos::OpExportar()
{
    ordenarCajas();
    // Space is checked only once the folders are valid, as the short circuit keeps
    // UnidadPreparada() from running after a failed validation.
    if (!Validaciones() || !UnidadPreparada(m_cmp[1]->text()))
        return;
    // The range used unless the tag is "T": nine blanks up to nine Z, which spans the codes in
    // ordinary use. With "T" the user picks the limits in a dialog, and an empty answer abandons
    // the export.
    QString rango = QStringLiteral("         ,ZZZZZZZZZ");
    if (tag() == QLatin1String("T")) {
        LimitesCod limites(ContribuyentesPrograma(), this);
        limites.exec();
        rango = Estado().RetornoDialogo;
        if (rango.isEmpty())
            return;
    }
    Estado().RetornoDialogo.clear();
    const QString codigos = BuscarLimites(rango);
    if (codigos.isEmpty())
        return;
    // The button stays disabled during the run so that a second transfer cannot be started over
    // the first. Hiding the check box does not alter its state, so isChecked() below still gives
    // the user's choice.
    m_iniciar->setEnabled(false);
    m_aviso->hide();
    TraspasoMdbAsc(codigos, m_cmp[1]->text(), m_aviso->isChecked() ? 1 : 0, -1);
    m_iniciar->setEnabled(true);
    m_aviso->show();
    m_cmp[1]->setFocus();
    m_lbTras->clear();
}

// Writes one file per code. preguntar must be 1 for existing files to be asked about; with any
// other value they go straight to the export. A non-zero mensaje allows the closing message.
// Returns 0 only when an export throws; a cancelled run also returns -1, but without the message.
int TraspasarCodigos::TraspasoMdbAsc(const QString &codigos, const QString &carpeta, int preguntar, int mensaje)
{
    RelojArena reloj;
    const QString destino = ConBarra(carpeta);
    bool cancelado = false;
    for (QString codigo : codigos.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        codigo = codigo.trimmed();
        // Checked for every code and not once, since the folder could disappear and each file uses
        // up space. The folder is created again if needed before its space is measured.
        if ((!QFileInfo(destino).isDir() && !CrearDirectorio(destino)) || !UnidadPreparada(destino))
            break;
        m_lbTras->setText(QStringLiteral("Traspasando ... ") + codigo);
        // The loop does not go back to the event loop, so a plain setText() would not be seen
        // until the end; repaint() draws the label at once.
        m_lbTras->repaint();
        if (preguntar == 1 && QFileInfo::exists(destino + codigo + Traspaso::kExtension)) {
            const Respuesta r = preguntarExiste(codigo, QStringLiteral("Información"));
            if (r == Respuesta::Cancelar) {
                cancelado = true;
                break;
            }
            if (r == Respuesta::No)
                continue;
        }
        try {
            ExportarCodigoTraspaso(BDGeneral(), BDEjercicio(), codigo, destino);
        } catch (const ErrorVelmora &e) {
            // El fichero no llega a escribirse: nunca queda uno a medias.
            m_lbTras->clear();
            // One failed code ends the run; files already written for earlier codes stay in the
            // folder.
            TratarError(kModulo, QStringLiteral("TraspasoMdbAsc%()"), e, destino + codigo + Traspaso::kExtension);
            return 0;
        }
    }
    m_lbTras->clear();
    if (!cancelado && mensaje)
        MsgInformacion(QStringLiteral("El proceso ha finalizado correctamente."), QStringLiteral("Exportación"));
    return -1;
}

// The file list is modal and returns its choice through RetornoDialogo, not through a result code.
// The field is emptied before opening, so leaving the list by Salir yields an empty answer and
// nothing is imported.
void TraspasarCodigos::OpImportar()
{
    ordenarCajas();
    if (!Validaciones() || !UnidadPreparada(m_cmp[1]->text()))
        return;
    Estado().RetornoDialogo.clear();
    {
        SelecCodigosASCII lista(this);
        // Must be set before the dialog is shown, because the folder is scanned during its first
        // activation.
        lista.PathOrigen = m_cmp[0]->text();
        lista.setTag(m_cmp[1]->text());
        lista.mostrarModal();
    }
    // Copied and then cleared before the transfer starts, so that later users of the shared field
    // do not find this list in it.
    const QString respuesta = Estado().RetornoDialogo;
    Estado().RetornoDialogo.clear();
    if (!respuesta.isEmpty()) {
        m_iniciar->setEnabled(false);
        m_aviso->hide();
        TraspasoAscMdb(respuesta);
        m_iniciar->setEnabled(true);
    }
    m_aviso->show();
    m_cmp[0]->setFocus();
    m_lbTras->clear();
}

// Imports each code in turn with a single importer. A bad file affects only its own code: with
// "A|B|C" and B rejected, A and C are still processed and the closing message names B. A database
// error is different: it leaves the loop, skips the remaining codes and returns 0.
int TraspasarCodigos::TraspasoAscMdb(const QString &codigos)
{
    RelojArena reloj;
    m_lbTras->clear();
    const QString origen = Tidy(m_cmp[0]->text());
    bool cancelado = false;
    QStringList rechazados;
    try {
        ImportadorTraspaso importador(BDGeneral(), BDEjercicio());
        for (QString codigo : codigos.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            codigo = codigo.trimmed();
            if (!UnidadPreparada(Tidy(m_cmp[1]->text())))
                break;
            m_lbTras->setText(QStringLiteral("Traspasando ... ") + codigo);
            m_lbTras->repaint();
            // The question depends on the code being in the database, whereas the export looks for
            // a file in the folder. With the box unchecked, existing codes are imported without
            // asking.
            if (m_aviso->isChecked() && ExisteCodigo(codigo)) {
                const Respuesta r = preguntarExiste(codigo, QStringLiteral("Traspasar Códigos"));
                if (r == Respuesta::Cancelar) {
                    cancelado = true;
                    break;
                }
                if (r == Respuesta::No)
                    continue;
            }
            // The current extension has priority; the old one is tried only when no such file
            // exists. A code with neither is announced at once and skipped.
            QString ruta = origen + codigo + Traspaso::kExtension;
            if (!ExisteFichero(ruta))
                ruta = origen + codigo + Traspaso::kExtensionAntigua;
            if (!ExisteFichero(ruta)) {
                MsgInformacion(QStringLiteral("No existe el código ") + codigo +
                               QStringLiteral("\r\rAnote este código y al final del proceso verifique si existe en la "
                                              "siguiente partición: ") +
                               origen);
                continue;
            }
            QString nota;
            // Two separate results: a non-empty return value means the code was rejected, while
            // nota can carry remarks about a file that was accepted. Remarks are therefore
            // reported only after the rejection test has passed.
            const QString error = ImportarFicheroTraspaso(importador, ruta, codigo, &nota);
            if (!error.isEmpty()) {
                rechazados << codigo;
                MsgInformacion(QStringLiteral("No se ha importado el código ") + codigo +
                                   QStringLiteral(": el fichero ") + ruta +
                                   QStringLiteral(" no es un fichero de traspaso válido.\r\r") + error +
                                   QStringLiteral("\r\rLos datos del código no se han cambiado."),
                               QStringLiteral("Importación"));
                continue;
            }
            if (!nota.isEmpty())
                InformeIncidencias(codigo, ruta, nota);
        }
    } catch (const ErrorVelmora &e) {
        // La transacción del código se ha deshecho: queda como estaba.
        m_lbTras->clear();
        TratarError(kModulo, QStringLiteral("TraspasoAscMdb()"), e);
        return 0;
    }
    m_lbTras->clear();
    if (!cancelado) {
        if (rechazados.isEmpty())
            MsgInformacion(QStringLiteral("El proceso ha finalizado correctamente."), QStringLiteral("Importación"));
        else
            MsgInformacion(QStringLiteral("El proceso ha finalizado. No se han importado los códigos: ") +
                               rechazados.join(QStringLiteral(", ")) + QLatin1Char('.'),
                           QStringLiteral("Importación"));
    }
    return -1;
}

// Writes the remarks to a text file in the temporary folder and shows it. The name is built from
// the code alone, so a later report for the same code uses the same file.
void TraspasarCodigos::InformeIncidencias(const QString &codigo, const QString &ruta, const QString &nota)
{
    const QString regla(61, QLatin1Char('='));
    const QString t = regla + QStringLiteral("\r\n \r\n   INFORME DE INCIDENCIAS EN EL FICHERO:\r\n \r\n   ") + ruta +
                      QStringLiteral("\r\n \r\n   Fecha: ") +
                      QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("\r\n \r\n") +
                      regla + QStringLiteral("\r\n") + nota;
    // Errors are handled here so that a report that cannot be written or shown does not reach the
    // catch in TraspasoAscMdb(), which would end the import of the remaining codes.
    try {
        const QString informe = DirectorioTemporalOError() + codigo + QStringLiteral("_Informe.Txt");
        GrabarFichero(informe, t);
        VerFicheroTexto(informe);
    } catch (const ErrorVelmora &e) {
        TratarError(kModulo, QStringLiteral("InformeIncidencias()"), e);
    }
}

// ---------------------------------------------------------------------------

SelecCodigosASCII::SelecCodigosASCII(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("SelecCodigosASCII"));
    setWindowTitle(QStringLiteral("Seleccionar Códigos"));
    setTamanoTwips(6600, 5400);
    auto *titulo = new QLabel(QStringLiteral("Lista de códigos que se importarán"), this);
    situarTwips(titulo, 240, 120);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("LsLimites"));
    m_lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lista->setSortingEnabled(true);
    // A fixed-pitch font is needed because each row is plain text with the code padded to a set
    // width; otherwise the names would not line up.
    m_lista->setFont(QFont(QStringLiteral("Courier New"), 9));
    // The list and its two action buttons start disabled and are enabled by CargarCodigosASC()
    // once there is at least one row.
    m_lista->setEnabled(false);
    situarTwips(m_lista, 240, 400, 6100, 3900);
    auto *numero = new QLabel(QStringLiteral("Número de códigos"), this);
    situarTwips(numero, 240, 4440);
    m_numCod = new QLabel(this);
    m_numCod->setObjectName(QStringLiteral("LbNumCod"));
    situarTwips(m_numCod, 2400, 4440, 900, 300);
    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("CmOp1"));
    m_aceptar->setDefault(true);
    m_aceptar->setEnabled(false);
    situarTwips(m_aceptar, 2000, 4860, 1350, 420);
    m_eliminar = new QPushButton(QStringLiteral("&Eliminar"), this);
    m_eliminar->setObjectName(QStringLiteral("CmOp2"));
    m_eliminar->setEnabled(false);
    situarTwips(m_eliminar, 3500, 4860, 1350, 420);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("CmOp0"));
    situarTwips(salir, 5000, 4860, 1350, 420);
    connect(m_aceptar, &QPushButton::clicked, this, &SelecCodigosASCII::OpAceptar);
    connect(m_eliminar, &QPushButton::clicked, this, &SelecCodigosASCII::OpEliminar);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
}

void SelecCodigosASCII::alActivarPrimeraVez()
{
    // With nothing to list, the close is posted to the event loop so that the dialog is not
    // rejected while it is still being activated.
    if (!CargarCodigosASC())
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Recognises transfer files by their content and not by their extension: each readable file in
// PathOrigen is opened, and those whose first lines do not match are passed over in silence.
// Returns 0, after a message, when no file qualifies.
int SelecCodigosASCII::CargarCodigosASC()
{
    const QString id = QStringLiteral("Identificador=") + Traspaso::Identificador();
    const QFileInfoList ficheros = QDir(PathOrigen).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : ficheros) {
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Sólo la cabecera: las cuatro primeras líneas.
        QStringList cabecera;
        // At most three lines of up to 4096 bytes are read, so large unrelated files cost little.
        // A shorter file gives fewer entries and fails the size test below, which also guards the
        // indexing. trimmed() removes the line endings before the comparison.
        for (int i = 0; i < 3 && !f.atEnd(); ++i)
            cabecera << desdeWindows1252(f.readLine(4096)).trimmed();
        if (cabecera.size() < 3 || cabecera[0] != QLatin1String("[Control]") || cabecera[1] != id)
            continue;
        // "Nombre=" is 7 characters long, so "Nombre=ABC" gives "ABC". A third line without that
        // prefix leaves the name blank but does not exclude the file.
        const QString nombre = cabecera[2].startsWith(QLatin1String("Nombre=")) ? cabecera[2].mid(7) : QString();
        QString base = fi.fileName();
        // Drops a dot and three letters: "A123.XYZ" becomes "A123".
        base.chop(4);
        // The first 13 columns hold the code and the name starts after two more blanks.
        // OpAceptar() cuts the code back out of these same 13 columns, so both widths must change
        // together.
        m_lista->addItem(base.left(13).leftJustified(13, QLatin1Char(' ')) + QStringLiteral("  ") + nombre);
    }
    if (m_lista->count() == 0) {
        MsgInformacion(QStringLiteral("En la partición origen:\r\r") + PathOrigen +
                           QStringLiteral("\r\rno se ha encontrado ningún código para traspasar ."),
                       QStringLiteral("Traspaso de Códigos"));
        return 0;
    }
    contar();
    // Also selects the first row, so Eliminar has something to act on from the start.
    m_lista->setCurrentRow(0);
    m_lista->setEnabled(true);
    m_aceptar->setEnabled(true);
    m_eliminar->setEnabled(true);
    m_lista->setFocus();
    return -1;
}

// An empty list shows a blank and not "0". It has to be called after each change to the rows.
void SelecCodigosASCII::contar()
{
    m_numCod->setText(m_lista->count() ? QString::number(m_lista->count()) : QString());
}

// Returns every row left in the list, selected or not; selection only matters for Eliminar. A row
// "A123", padded and followed by a name, is cut to 13 columns, trimmed, and kept up to its first
// dot, giving "A123". The result is stored before accept(), since the caller reads it once the
// dialog closes.
void SelecCodigosASCII::OpAceptar()
{
    if (m_lista->count() == 0)
        return;
    QStringList codigos;
    for (int i = 0; i < m_lista->count(); ++i)
        codigos << m_lista->item(i)->text().left(13).trimmed().section(QLatin1Char('.'), 0, 0);
    Estado().RetornoDialogo = codigos.join(QLatin1Char('|'));
    accept();
}

void SelecCodigosASCII::OpEliminar()
{
    // Goes from the last row to the first because removing a row shifts those after it: with rows
    // 1 and 2 selected, taking 1 first would move row 2 to a position already visited. takeItem()
    // gives up ownership, so the item is deleted here.
    for (int i = m_lista->count() - 1; i >= 0; --i)
        if (m_lista->item(i)->isSelected())
            delete m_lista->takeItem(i);
    if (m_lista->count()) {
        // The row that is now current is selected, so pressing Delete again carries on from there.
        m_lista->currentItem()->setSelected(true);
        m_lista->setFocus();
    } else {
        m_aceptar->setEnabled(false);
        m_eliminar->setEnabled(false);
    }
    contar();
}

void SelecCodigosASCII::keyPressEvent(QKeyEvent *e)
{
    // Delete works as a shortcut only while the list has the focus; other keys keep their usual
    // dialog behaviour.
    if (e->key() == Qt::Key_Delete && m_lista->hasFocus()) {
        OpEliminar();
        return;
    }
    VentanaBase::keyPressEvent(e);
}
