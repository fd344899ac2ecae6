/*
 * Carries out what the move and option labels of an entry window ask for: save, add, delete, move,
 * search, list and close. RegOpcion and RegMover receive the label index, call RegGrabar first
 * where the edits must not be lost, and go on according to its result. The window holds the shared
 * state: the recordset and database, marcaCambios ("*" means unsaved changes) and ultimoCampo (the
 * box that gets the focus back). Results are mostly -1 or 0, but their sense changes: RegGrabar
 * gives -1 when saved, while RegSalir gives 0 when the window may close.
 */
#include "records/ui/OperacionesMnt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/BasesDatos.h"
#include "core/ControlCampos.h"
#include "core/Dialogos.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/storage/Collation.h"
#include "core/storage/StorageError.h"
#include "records/OperacionesRegistro.h"
#include "records/ValidacionPantalla.h"
#include "records/ui/BrwMnt.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/VentanaComun.h"
#include "records/ui/VentanaMnt.h"

namespace
{

const QString kModulo = QStringLiteral("Rutinas de Mantenimiento");

std::function<void(int, const QString &, const QString &)> &listarFicha()
{
    // Being local to the function, it exists from the first call, whether InstalarListarFicha or
    // RegListar comes first, and it starts empty.
    static std::function<void(int, const QString &, const QString &)> f;
    return f;
}

// With `visible` the box must also be on screen; a disabled or null box leaves the focus where it
// is.
void EnfocarSiHabilitado(QWidget *w, bool visible = false)
{
    if (w && w->isEnabled() && (!visible || w->isVisible()))
        w->setFocus();
}

// El campo de la etiqueta de movimiento 0 ("1" si no hay) toma el foco.
void VolverAlCampo(VentanaMnt *v, bool visible = false)
{
    if (v->ultimoCampo.isEmpty())
        v->ultimoCampo = QStringLiteral("1");
    EnfocarSiHabilitado(v->Cmp(v->ultimoCampo.toInt()), visible);
}

// Paso asks this only when saltarColumna is set; an error with any other number still goes to
// TratarError.
bool ErrorQueSeSalta(const ErrorVelmora &e)
{
    return e.numero() == 5 || e.numero() == 340 || e.numero() == JetError::ItemNotFound || e.numero() == 3018;
}

// Un paso de una operación: sus errores van a TratarError y 99 repite el
// paso. Falso si se abandona. Sólo en un paso que escribe una columna que la
// tabla puede no tener (`saltarColumna`) se salta el error de columna que
// falta; en los demás pasos saltarlo daría por hecho lo que no se hizo.
bool Paso(const QString &rutina, const QString &fichero, const std::function<void()> &paso,
          bool saltarColumna = false)
{
    // A retry runs the whole step again from its start, so a step must leave nothing half done
    // when it throws; RegNuevoD cancels its addNew for this reason.
    for (;;) {
        try {
            paso();
            return true;
        } catch (const ErrorVelmora &e) {
            if (saltarColumna && ErrorQueSeSalta(e))
                return true;
            if (TratarError(kModulo, rutina, e, fichero) != RespuestaError::Reintentar)
                return false;
        }
    }
}

// Having rows does not mean standing on one: RegGrabar also checks eof and bof before it edits.
bool HayFilas(const Recordset &rs)
{
    return rs.isOpen() && rs.recordCount() > 0;
}

bool IgualJet(const QVariant &a, const QString &b)
{
    return compareNoCaseEs(a.toString(), b) == 0;
}

// Recorre el recordset hasta la primera fila que cumple; si no hay, vuelve a la marca.
bool Encontrar(Recordset &rs, const std::function<bool()> &cumple)
{
    // The position is kept before the walk starts, since a walk without a match ends at eof with
    // no current row. With a match the recordset stays on that row, the first one that meets the
    // condition.
    const QByteArray marca = rs.bookmark();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (cumple())
            return true;
    rs.setBookmark(marca);
    return false;
}

} // namespace

bool ValidarPantalla(VentanaMnt *v)
{
    QStringList lineas;
    QLineEdit *primera = nullptr;
    for (const ReglaValidacion &r : ReglasValidacion(v->nombre())) {
        // A rule whose box this window does not have is passed over.
        QLineEdit *caja = v->Cmp(r.indice);
        if (!caja)
            continue;
        const auto fallo = FalloValidacion(r, caja->text(), caja->property(kPropiedadColumna).toString());
        if (!fallo)
            continue;
        lineas << *fallo;
        PonerColorFondo(caja, Colores().ColorFondo4);
        if (!primera)
            primera = caja;
    }
    {
        QLineEdit *propia = nullptr;
        // `propia` goes in null and the window may set it to its failing box. Its lines count as
        // failures even when it sets none, and the box takes the focus only if no rule failed
        // before.
        lineas << v->ValidacionesPropias(propia);
        if (propia) {
            PonerColorFondo(propia, Colores().ColorFondo4);
            if (!primera)
                primera = propia;
        }
    }
    if (v->nombre() == QLatin1String("EntradaDatos")) {
        QLineEdit *banco = v->Cmp(15), *oficina = v->Cmp(22), *dc = v->Cmp(23), *cuenta = v->Cmp(24);
        if (banco && oficina && dc && cuenta) {
            // The control digits are written first because the IBAN below is built from the text
            // of that same box. Both are filled in even when other checks have failed.
            dc->setText(ValidarDCBanco(banco->text(), oficina->text(), dc->text(), cuenta->text(), true));
            if (QLineEdit *iban = v->Cmp(35))
                iban->setText(ValidarIBAN(QStringLiteral("ES"), banco->text().trimmed() + oficina->text().trimmed() +
                                                                    dc->text().trimmed() + cuenta->text().trimmed()));
        }
    }
    if (lineas.isEmpty())
        return true;
    PunteroNormal();
    MsgInformacion(TextoValidaciones(lineas), QStringLiteral("Validaciones"));
    EnfocarSiHabilitado(primera);
    return false;
}

int RegGrabar(VentanaMnt *v)
{
    Recordset &rs = v->rs;
    // Without a current row there is nothing to save, and this counts as success so that callers
    // go on.
    if (!HayFilas(rs) || rs.eof() || rs.bof())
        return -1;
    if (!ValidarPantalla(v))
        return 0;
    RelojArena reloj;
    // The mark is taken off before saving; a box that cannot be saved puts "*" back, so that
    // RegSalir asks again on closing.
    v->marcaCambios.clear();
    const QString tabla = TablaDeFormulario(v->nombre());
    const QString rutina = QStringLiteral("RegGrabar%()");
    // Drops the open edit before rolling back the transaction, and swallows errors because the
    // save has already failed. It returns 0 so that a failing step can end with `return
    // deshacer()`.
    auto deshacer = [&] {
        try {
            if (rs.editMode() != EditMode::None)
                rs.cancelUpdate();
            v->db.rollback();
        } catch (const ErrorVelmora &) {
        }
        return 0;
    };
    // The transaction opens before the edit, so everything written to the row from here on can be
    // rolled back; if it does not open there is nothing to undo yet.
    if (!Paso(rutina, tabla, [&] { v->db.beginTrans(); }))
        return 0;
    if (!Paso(rutina, tabla, [&] { rs.edit(); }))
        return deshacer();
    // The box indexes have gaps, so a missing one is skipped. Hidden boxes are saved too, as only
    // their existence is checked.
    for (int i = 0; i <= 125; ++i) {
        QLineEdit *caja = v->Cmp(i);
        if (!caja)
            continue;
        const ResultadoCampo resultado = CampoToFichero(caja, rs);
        if (resultado == ResultadoCampo::NoGrabado) {
            // El error ya se ha dicho: sin esa columna la fila no se graba a medias.
            deshacer();
            v->marcaCambios = QStringLiteral("*");
            EnfocarSiHabilitado(caja);
            return 0;
        }
        if (resultado == ResultadoCampo::NoNumerico) {
            // Un número que no se lee no se graba como el valor anterior: se
            // deshace todo y se dice qué campo es.
            deshacer();
            v->marcaCambios = QStringLiteral("*");
            PunteroNormal();
            MsgInformacion(QStringLiteral("El campo ") + caja->property(kPropiedadColumna).toString() +
                           QStringLiteral(" ha de tener un valor numérico."));
            PonerColorFondo(caja, Colores().ColorFondo4);
            EnfocarSiHabilitado(caja);
            return 0;
        }
    }
    // Each box goes to the column with its number: with the third ticked, Apl3 gets 1. A table
    // without that column skips it and the save goes on.
    if (EsVentanaContribuyente(v))
        for (int i = 1; i <= 5; ++i)
            if (QCheckBox *ch = v->ChInterviene(i);
                ch &&
                !Paso(
                    rutina, tabla,
                    [&] { rs.setValue(QStringLiteral("Apl%1").arg(i), ch->isChecked() ? 1 : 0); }, true))
                return deshacer();
    if (!Paso(rutina, tabla, [&] {
            IniCampos(rs);
            rs.update();
        }))
        return deshacer();
    // Besides moving the focus, this sets an empty ultimoCampo to "1", so the lookup after the
    // commit finds the box that really has the focus instead of box 0.
    VolverAlCampo(v);
    if (!Paso(rutina, tabla, [&] { v->db.commitTrans(); }))
        return deshacer();
    // Lo grabado es el nuevo punto de partida: el campo con el foco se compara
    // con lo que tiene ahora, no con lo que tenía antes de grabar.
    if (QLineEdit *caja = v->Cmp(v->ultimoCampo.toInt()))
        v->textoAlFoco = caja->text();
    return -1;
}

int RegNuevoD(VentanaMnt *v, const QString &codigoPropietario)
{
    RelojArena reloj;
    Recordset &rs = v->rs;
    // The row on screen is saved before addNew leaves it; if that fails no row is added and the
    // user stays on it. An empty recordset has nothing to save.
    if (HayFilas(rs) && RegGrabar(v) == 0)
        return 0;
    const QString tabla = TablaDeFormulario(v->nombre());
    const bool ok = Paso(QStringLiteral("RegNuevoD"), tabla, [&] {
        rs.addNew();
        // A failure halfway cancels the unfinished row and throws again, so that Paso can ask and
        // a retry starts with a clean addNew.
        try {
            rs.setValue(QStringLiteral("Codigo"), codigoPropietario);
            IniCampos(rs);
            PonerValores(rs, ValoresNuevoRegistro(v->nombre()));
            rs.update();
        } catch (...) {
            if (rs.editMode() != EditMode::None)
                rs.cancelUpdate();
            throw;
        }
        rs.moveLast();
    });
    if (!ok)
        return 0;
    PresentarNumRegistros(v, rs);
    RegPresentar(v, rs);
    HabilitarCampos(v, true);
    HabilitarOpciones(v, true);
    // The row is already in the table but counts as changed, so closing the window asks whether to
    // save.
    v->marcaCambios = QStringLiteral("*");
    EnfocarSiHabilitado(v->Cmp(0));
    return -1;
}

int RegEliminar(VentanaMnt *v)
{
    Mensaje m;
    m.texto = QStringLiteral("¿Eliminar el registro?");
    m.titulo = QStringLiteral("Eliminar");
    m.icono = Icono::Pregunta;
    m.botones = Botones::SiNo;
    // Cancelling gives -1, the same as a delete that leaves rows, because RegOpcion closes the
    // window on 0.
    if (dialogos().mensaje(m) != Respuesta::Si) {
        VolverAlCampo(v);
        return -1;
    }
    Recordset &rs = v->rs;
    try {
        rs.deleteRecord();
        PresentarNumRegistros(v, rs);
        if (rs.recordCount() == 0) {
            LimpiarCampos(v);
            PunteroNormal();
            MsgInformacion(QStringLiteral("Se han eliminado todos los registros."));
            return 0;
        }
        // Moves on from the deleted row to the next one, or to the last if there is none: of A, B
        // and C, deleting B shows C, and deleting C shows B.
        RegSituar(3, rs, v->nombre());
        RegPresentar(v, rs);
        EnfocarSiHabilitado(v->Cmp(0));
        return -1;
    } catch (const ErrorVelmora &e) {
        TratarError(kModulo, QStringLiteral("RegEliminar%()"), e);
        return 0;
    }
}

void RegSituar(int como, Recordset &rs, const QString &tipo)
{
    try {
        switch (como) {
        case 0:
            rs.moveFirst();
            break;
        case 1:
            rs.movePrevious();
            // Going back from the first row ends before it, at bof, so it returns to the first;
            // case 3 does the same at the other end. The count is checked because an empty
            // recordset has no row to go to.
            if (rs.bof() && rs.recordCount() > 0)
                rs.moveFirst();
            break;
        case 2:
            RegBuscar(rs, tipo);
            break;
        case 3:
            rs.moveNext();
            if (rs.eof() && rs.recordCount() > 0)
                rs.moveLast();
            break;
        case 4:
            rs.moveLast();
            break;
        default:
            break;
        }
    } catch (const ErrorVelmora &e) {
        TratarError(kModulo, QStringLiteral("RegSituar()"), e);
    }
}

void RegBuscar(Recordset &rs, const QString &tipo)
{
    if (!HayFilas(rs)) {
        MsgInformacion(QStringLiteral("No existen registros para seleccionar."));
        return;
    }
    const QString codigo = rs.value(QStringLiteral("Codigo")).toString().trimmed();
    const QString respuesta = BrwLlamada(tipo, codigo).trimmed();
    // An empty answer means nothing was chosen, and the current row stays.
    if (respuesta.isEmpty())
        return;
    const QByteArray marca = rs.bookmark();
    if (EsTipoContribuyentes(tipo) || tipo == QLatin1String("EntradaDatosNR")) {
        // These windows look the code up through the index. A failed seek leaves no usable current
        // row, hence the return to the bookmark.
        rs.seek(QStringLiteral("="), respuesta);
        if (rs.noMatch())
            rs.setBookmark(marca);
    } else if (tipo == QLatin1String("Representantes") || tipo == QLatin1String("Representante1")) {
        // The owner's code is compared as well as the Nif, so a row of another owner with the same
        // Nif is not taken.
        Encontrar(rs, [&] {
            return IgualJet(rs.value(QStringLiteral("Codigo")), codigo) &&
                   IgualJet(rs.value(QStringLiteral("Nif")), respuesta);
        });
    } else {
        // In the remaining windows the answer is the row's Contador; text that is not a number
        // becomes 0.
        const qint64 contador = respuesta.toLongLong();
        Encontrar(rs, [&] {
            return IgualJet(rs.value(QStringLiteral("Codigo")), codigo) &&
                   rs.value(QStringLiteral("Contador")).toLongLong() == contador;
        });
    }
}

void RegMover(VentanaMnt *v, int como)
{
    if (!v->LbMov(como) || !v->LbMov(como)->isEnabled())
        return;
    RelojArena reloj;
    // If the row was not saved the move is dropped, because RegPresentar would replace the typed
    // values with those of another row.
    if (RegGrabar(v) != -1)
        return;
    RegSituar(como, v->rs, v->nombre());
    RegPresentar(v, v->rs);
    VolverAlCampo(v, true);
}

void RegOpcion(VentanaMnt *v, int opcion, const QString &codigoPropietario)
{
    QWidget *etiqueta = v->LbOp(opcion);
    // isHidden looks at the label's own state, so a label is not refused merely because its window
    // is not on screen yet.
    if (!etiqueta || !etiqueta->isEnabled() || etiqueta->isHidden())
        return;
    switch (opcion) {
    case 0:
        if (RegSalir(v) == 0)
            v->reject();
        break;
    case 1:
        if (RegEliminar(v) == 0)
            v->reject();
        break;
    case 2:
        if (RegGrabar(v) == -1)
            MostrarActualizando(v);
        break;
    case 3:
        RegNuevoD(v, codigoPropietario);
        break;
    case 4:
        // The record is saved first so that the listing, which reads the database, agrees with the
        // screen.
        if (RegGrabar(v) != 0)
            RegListar(v, codigoPropietario, v->LbCod() ? v->LbCod()->text() : QString());
        break;
    case 6:
        if (RegGrabar(v) != 0)
            VolverEntradaDatos(v);
        break;
    default:
        break;
    }
}

bool PreguntarCrearRegistro()
{
    PunteroNormal();
    return Preguntar(QStringLiteral("No existen registros. ¿Crear un registro ahora?"), QStringLiteral("Nuevo"));
}

Respuesta PreguntaGrabarAntesDeSalir()
{
    Mensaje m;
    m.texto = QStringLiteral("¿ Grabar antes de Salir ?");
    m.titulo = QStringLiteral("Salir");
    m.icono = Icono::Pregunta;
    m.botones = Botones::SiNoCancelar;
    return dialogos().mensaje(m);
}

int RegSalir(VentanaMnt *v)
{
    PunteroNormal();
    // Without "*" the window closes with no question, and so it does when there are no rows.
    if (!HayFilas(v->rs) || v->marcaCambios != QLatin1String("*"))
        return 0;
    switch (PreguntaGrabarAntesDeSalir()) {
    case Respuesta::Si:
        // The sense is turned round: -1 from RegGrabar (saved) becomes 0 (may close), and a failed
        // save keeps the window open with its data.
        return RegGrabar(v) == -1 ? 0 : -1;
    case Respuesta::No:
        return 0;
    default:
        // Cancel, or any answer other than yes or no, keeps the window open.
        return -1;
    }
}

void InstalarListarFicha(std::function<void(int, const QString &, const QString &)> listar)
{
    listarFicha() = std::move(listar);
}

void RegListar(VentanaMnt *v, const QString &codigo, const QString &lineaDueno)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return;
    const int tipo = TipoFichaDeFormulario(v->nombre());
    // A negative type means the form has no record listing; the focus still goes back to the last
    // box.
    if (tipo >= 0 && listarFicha())
        listarFicha()(tipo, c, lineaDueno);
    VolverAlCampo(v);
    PunteroNormal();
}

bool ActivarSubFicha(VentanaMnt *v)
{
    Recordset &rs = v->rs;
    PresentarNumRegistros(v, rs);
    try {
        if (!HayFilas(rs)) {
            if (!PreguntarCrearRegistro())
                return false;
            // Goes through the window's own option 3, the same path as a click on the new-record
            // label.
            v->LbOp_Click(3);
            return true;
        }
        bool esNumero = false;
        // A numeric Tag is the Contador of the row to open on: with "12" the walk looks for
        // Contador 12 under the owner's code, taken from the first row. If it is not there the
        // first row is shown, and a Tag that is not a number leaves the position as it was.
        const qint64 contador = v->Tag.toLongLong(&esNumero);
        if (esNumero) {
            rs.moveFirst();
            const QString codigo = rs.value(QStringLiteral("Codigo")).toString();
            if (!Encontrar(rs, [&] {
                    return IgualJet(rs.value(QStringLiteral("Codigo")), codigo) &&
                           rs.value(QStringLiteral("Contador")).toLongLong() == contador;
                }))
                rs.moveFirst();
        }
        RegPresentar(v, rs);
        EnfocarSiHabilitado(v->Cmp(0));
    } catch (const ErrorVelmora &) {
        // La activación pasa por alto sus errores.
    }
    return true;
}

void VolverEntradaDatos(VentanaMnt *v)
{
    v->accept();
}

void MostrarActualizando(VentanaMnt *v)
{
    // The label lives on the stack, so it disappears when the function ends, after the wait.
    QLabel aviso(QStringLiteral("Actualizando ..."), v);
    QPalette p = aviso.palette();
    p.setColor(QPalette::WindowText, Colores().ColorLetra);
    aviso.setPalette(p);
    if (QWidget *icono = v->LbOp(2))
        aviso.move(icono->x() + 2, icono->y() - 20);
    aviso.adjustSize();
    aviso.show();
    aviso.raise();
    Esperar(0.4);
}

bool TeclasMnt(VentanaMnt *v, int tecla, Qt::KeyboardModifiers mods)
{
    // A recognised shortcut counts as consumed whatever its action does; any other key is left to
    // the caller.
    const auto accion = AccionTeclaMnt(tecla, mods);
    if (!accion)
        return false;
    if (accion->movimiento)
        v->LbMov_Click(accion->indice);
    else
        v->LbOp_Click(accion->indice);
    return true;
}
