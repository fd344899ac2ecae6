#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>
#include <array>
#include <functional>
#include <QStringList>

#include "core/storage/Database.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

// Una etiqueta que se pulsa (las opciones, los movimientos y las pestañas).
class EtiquetaMnt final : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> alPulsar;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// Una opción o un movimiento con el aspecto de botón de todas las ventanas de
// entrada: centrada, en relieve, con el fondo de las cajas, 70 x 30 píxeles.
void PresentarComoBoton(EtiquetaMnt *l);

// Habilita o deshabilita una opción, un movimiento o una pestaña. Deshabilitada
// dice en su ayuda emergente por qué (`motivo`); habilitada vuelve a la suya.
void PonerDisponible(QWidget *w, bool disponible, const QString &motivo = QString());

// El motivo de las opciones sin registro en pantalla.
QString MotivoSinRegistro();

// La ventana de entrada de datos del marco de mantenimiento: la matriz de
// cajas Cmp (0 a 125, con huecos) enlazadas a las columnas de su tabla, la
// lista desplegable LsCmp, el marco del foco ShCmp, la línea de ayuda, las
// etiquetas de opciones y movimientos, y el estado que el marco guarda en
// ellas. Los controles que una ventana no tiene son nulos y las rutinas se
// los saltan.
//
// Tag, Parametros y las dos etapas (carga y primera activación) se llevan
// aquí mismo hasta que pasen a la clase base de todas las ventanas.
class VentanaMnt : public QDialog
{
public:
    explicit VentanaMnt(const QString &nombre, QWidget *padre = nullptr);
    ~VentanaMnt() override;

    // --- Costumbres de toda ventana ---
    QString Tag;
    QString Parametros;
    // Carga la ventana si aún no lo está y la muestra modal.
    int mostrarModal();
    void cargar();
    // Pone el orden de Intro y Tab de las cajas y casillas en el de lectura:
    // por filas de arriba abajo y, en cada fila, de izquierda a derecha. Se hace
    // al mostrarse la ventana; una ventana que enseña otras cajas lo repite.
    void OrdenarTabulacion();

    // --- Controles del marco ---
    QLineEdit *Cmp(int indice) const;
    // Crea la caja Cmp(indice) (si ya existe la devuelve).
    QLineEdit *crearCmp(int indice);
    QListWidget *LsCmp() const { return m_lsCmp; }
    QWidget *ShCmp() const { return m_shCmp; }
    QLabel *LbAyuda() const { return m_lbAyuda; }
    QLabel *ImInfo() const { return m_imInfo; }
    QLabel *LbZov() const { return m_lbZov; }
    QLabel *LbCod() const { return m_lbCod; }
    QLabel *LbTitulo() const { return m_lbTitulo; }
    QLabel *LbCodigo() const { return m_lbCodigo; }
    // Crea la etiqueta del código (ventanas de contribuyentes).
    QLabel *crearLbCodigo();
    EtiquetaMnt *LbOp(int i) const { return i >= 0 && i < 9 ? m_lbOp[i] : nullptr; }
    EtiquetaMnt *LbMov(int i) const { return i >= 0 && i < 5 ? m_lbMov[i] : nullptr; }
    EtiquetaMnt *LbMnt(int i) const { return i >= 0 && i < 3 ? m_lbMnt[i] : nullptr; }
    // Las casillas de las aplicaciones Apl1 a Apl5 (1 a 5) de las ventanas de contribuyentes.
    QCheckBox *ChInterviene(int i) const { return i >= 1 && i <= 5 ? m_chInterviene[i - 1] : nullptr; }
    void crearChInterviene();
    // Crea las etiquetas de opciones y movimientos indicadas (y las pestañas).
    void crearOpciones(const QList<int> &opciones, bool movimientos, int pestanas = 0);

    // --- Estado del marco (en los tags de las etiquetas de siempre) ---
    // "*" cuando el registro tiene cambios sin grabar (tag de LbOp(1)).
    QString marcaCambios;
    // El texto del campo al tomar el foco mientras no hay cambios (tag de LbOp(0)).
    QString textoAlFoco;
    // El campo al que vuelve el foco tras una operación (tag de LbMov(0)).
    QString ultimoCampo;
    // La caja cuya lista enseña LsCmp (tag de LsCmp); -1 ninguna.
    int campoLista = -1;

    // --- Datos ---
    const QString &nombre() const { return m_nombre; }
    // La base de datos y el recordset de la ventana.
    Database db;
    Recordset rs;
    // El código del contribuyente dueño de los registros (ventanas relacionadas).
    QString codigoPropietario;

    // Las opciones y movimientos de la ventana; false si no los tiene (las
    // teclas de atajo no hacen nada).
    virtual bool LbOp_Click(int opcion);
    virtual bool LbMov_Click(int movimiento);
    // Cierto en las ventanas relacionadas: sus cajas llevan las teclas del marco.
    virtual bool esRelacionada() const { return true; }
    // Las comprobaciones propias de la ventana que se añaden a las de su tabla
    // antes de grabar: las líneas "=> ..." de sus fallos y, en `primera`, la
    // caja del primero (ninguna por omisión).
    virtual QStringList ValidacionesPropias(QLineEdit *&primera)
    {
        Q_UNUSED(primera);
        return {};
    }

    // Lo que una ventana de contribuyentes añade al enseñar el registro (la
    // línea del representante del no residente).
    virtual void alPresentarRegistro(const Recordset &rs) { Q_UNUSED(rs); }

protected:
    // La carga (colocarse, colores, textos) y la primera activación (llenarse).
    virtual void alCargar() {}
    virtual void alActivarPrimeraVez() {}

    bool eventFilter(QObject *objeto, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int indiceDe(QObject *objeto) const;

    QString m_nombre;
    bool m_cargada = false;
    bool m_activada = false;
    std::array<QLineEdit *, 126> m_cmp{};
    QListWidget *m_lsCmp = nullptr;
    QWidget *m_shCmp = nullptr;
    QLabel *m_lbAyuda = nullptr;
    QLabel *m_imInfo = nullptr;
    QLabel *m_lbZov = nullptr;
    QLabel *m_lbCod = nullptr;
    QLabel *m_lbTitulo = nullptr;
    QLabel *m_lbCodigo = nullptr;
    std::array<EtiquetaMnt *, 9> m_lbOp{};
    std::array<EtiquetaMnt *, 5> m_lbMov{};
    std::array<EtiquetaMnt *, 3> m_lbMnt{};
    std::array<QCheckBox *, 5> m_chInterviene{};
};
