#pragma once

#include <QString>

#include "records/ui/SubventanasContribuyente.h"
#include "records/ui/VentanaMnt.h"

class QCheckBox;
class QFrame;
class QKeyEvent;

// Lo común de las dos ventanas de contribuyentes, sociedades (EntradaDatos) y
// no residentes (EntradaDatosNR): una fila de Contribuyentes a la vez sobre
// una copia del recordset compartido, con sus propias operaciones de nuevo
// código, borrado con todas las filas del contribuyente y movimientos que
// pasan por alto a los contribuyentes de otras aplicaciones; el salto a un
// código, las casillas de las aplicaciones, las notas, la ficha, la
// exportación, la subventana pendiente y el último código usado.
class VentanaContribuyente : public VentanaMnt {
public:
    VentanaContribuyente(const QString &nombre, const QString &titulo, QWidget *padre);
    ~VentanaContribuyente() override;

    // La subventana que se abre al activarse (el HelpContextID): -1 ninguna.
    int subventanaPendiente() const { return m_subventanaPendiente; }
    void setSubventanaPendiente(int numero) { m_subventanaPendiente = numero; }

    // La imagen del salto a un código y el código que deja en ella SelecUnCodigo.
    EtiquetaMnt *Im0() const { return m_im0; }
    QString im0Tag;
    EtiquetaMnt *ImBrw() const { return m_imBrw; }
    QLabel *PcExportar() const { return m_pcExportar; }

    bool LbOp_Click(int opcion) override;
    bool LbMov_Click(int movimiento) override;
    bool esRelacionada() const override { return false; }

    // --- Operaciones propias (las llaman las opciones y las teclas) ---
    // Empieza un código nuevo: vacía y deshabilita todo menos Cmp(0).
    void nuevoCodigo();
    // Intro en Cmp(0): crea el código tecleado si no existe.
    void confirmarNuevoCodigo();
    // Esc en Cmp(0): vuelve a un registro como al abrirse (o cierra).
    void dejarNuevoCodigo();
    // Añade la fila del código con sus valores iniciales: -1 hecho, 0 no.
    int RegNuevo(const QString &codigo);
    // Pregunta y borra el contribuyente con todas sus filas: -1 quedan registros, 0 no (la ventana se cierra).
    int RegEliminarM();
    // Graba si hace falta y se mueve (0 primero ... 4 último).
    void RegSituarM(int como);
    // Ctrl+U: salta al código que se elija en SelecUnCodigo.
    void saltarACodigo();
    // El marco de las opciones alrededor del control (al pasar el ratón por encima).
    void SiruarShOp(QWidget *control);
    QFrame *ShOp() const { return m_shOp; }
    // Cierto mientras se teclea un código nuevo.
    bool tecleandoCodigo() const;

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *objeto, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

    // --- Lo que pone cada ventana ---
    // "E" sociedades, "R" no residentes (PresentarPantallaMnt).
    virtual QString modoPantalla() const = 0;
    // Coloca los controles de la ventana (las cajas ya existen).
    virtual void montar() = 0;
    // Abre lo que la ventana necesita además del recordset; false si falla.
    virtual bool abrirFicherosPropios() { return true; }
    virtual QString tipoBuscar() const = 0;
    virtual QString modoNotas() const = 0;
    virtual int campoNotas() const = 0;
    virtual QString tituloFicha() const = 0;
    virtual QString tagSelecUnCodigo() const = 0;
    virtual void pestana(int indice) = 0;
    // Las pestañas y opciones que se pueden usar (las ventanas que aún no están, deshabilitadas).
    virtual void aplicarDisponibles();
    // Las cajas con selector (Ctrl+L e ImBrw) y la separación de ImBrw en twips.
    virtual bool esCampoReferencia(int indice) const = 0;
    virtual int separacionImBrw() const = 0;
    virtual void buscarReferencia(int indice) = 0;
    // Las teclas propias de la caja (tras las comunes); cierto si se consume.
    virtual bool teclaCampo(int indice, QKeyEvent *k) = 0;
    virtual void alSalirCampo(int indice) { Q_UNUSED(indice); }
    // Tras crear un código nuevo y en la primera activación.
    virtual void alConfirmarNuevo() {}
    virtual void alTerminarActivacion() {}

    // Enseña el registro actual con sus campos y opciones habilitados.
    void presentarRegistro();
    // Habilita las opciones como el marco y luego quita las no disponibles.
    void habilitarOpciones(bool habilitado);
    // Abre las subventanas pendientes una tras otra; sin ventana para el
    // número, con `avisar` dice que la opción no está disponible.
    void abrirSubventanasPendientes(int sumar, const QString &desde, bool avisar);
    // Con qué se abre una ventana relacionada de este contribuyente.
    LlamadaSubventana llamadaSubventana(const QString &tag, const QString &parametros, const QString &desde);
    // El foco al campo de LbMov(0) ("1" si no hay).
    void volverAlCampo();
    // Crea una etiqueta de la ventana en la posición dada, en píxeles.
    QLabel *etiqueta(const QString &texto, int x, int y, int ancho = -1);
    // Coloca Cmp(indice).
    void situar(int indice, int x, int y, int ancho);
    void crearCasillas(int x, int y);
    void colocarOpciones(int y);

    QLabel *m_lbCmp0 = nullptr;

private:
    bool empezarEnRegistro();
    void alTomarFoco(int indice);
    bool teclaComun(int indice, QKeyEvent *k);
    bool teclaCodigo(QKeyEvent *k);

    int m_subventanaPendiente = -1;
    bool m_cargaFallida = false;
    bool m_cerrando = false;
    EtiquetaMnt *m_im0 = nullptr;
    EtiquetaMnt *m_imBrw = nullptr;
    QFrame *m_shOp = nullptr;
    QLabel *m_pcExportar = nullptr;
};
