#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

#include "core/storage/Database.h"
#include "officialforms/PintarHoja.h"

class FuenteImpreso;
class Impreso;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPagedPaintDevice;
class QScrollBar;
class QWidget;
struct BusquedaCampo;
struct CampoImpreso;

// Lo que la ventana del impreso pide de fuera: cada uno tiene una forma por
// defecto (los diálogos del programa) y las pruebas ponen la suya.
struct ServiciosImpresosPan {
    // El diálogo de código (su Tag y el modelo): "E,<Tipo>,<código>", o vacío
    // si se cancela. Por defecto, SelecCodigo sobre TbContribuyentes.
    std::function<QString(const QString &tag, const QString &modelo)> pedirCodigo;
    // La impresora del borrador, ya elegida; nula si se cancela. Por defecto,
    // el diálogo de impresión (una impresora o un fichero PDF).
    std::function<std::unique_ptr<QPagedPaintDevice>()> elegirImpresora;
    // El diálogo de salida Imprimir (Tag, Parametros); sin él, su entrada del
    // menú queda deshabilitada.
    std::function<void(const QString &tag, const QString &parametros)> abrirImprimir;
    // La ayuda del programa (F1 en un campo); sin ella F1 no hace nada.
    std::function<void()> abrirAyuda;
};

class AccesoContribuyentes;
// El servicio pedirCodigo hecho con el diálogo SelecCodigo sobre `contribuyentes`.
std::function<QString(const QString &, const QString &)> PedirCodigoConSelecCodigo(AccesoContribuyentes &contribuyentes,
                                                                                   QWidget *padre = nullptr);

// Colores de la combinación en curso que usa la ventana.
struct ColoresImpresosPan {
    QColor ColorLetra3{255, 255, 255};
    QColor ColorBorde{0x59, 0x7D, 0xB7};
};

class HojaPantalla;
class RuedaRaton;

// La ventana de un impreso oficial: pide el código, carga el impreso y lo
// muestra hoja a hoja sobre las imágenes de las hojas, con un editor encima
// del campo en curso. El Tag dice el modelo ("A200", "T202", "T123", "A210",
// "A050" a "A054", "A193", "A007"); `fuente` da los diseños y los valores
// guardados; `bdEjercicio` es la base del ejercicio donde se graban.
class ImpresosPan : public QDialog
{
    Q_OBJECT
public:
    ImpresosPan(FuenteImpreso &fuente, Database bdEjercicio, ServiciosImpresosPan servicios = {},
                QWidget *parent = nullptr);
    ~ImpresosPan() override;

    // Tag y Parametros, como los pone quien abre la ventana; el título de la
    // opción de la ventana principal que la abre.
    void setTag(const QString &tag) { m_tag = tag; }
    const QString &tag() const { return m_tag; }
    QString Parametros;
    void setTituloOpcion(const QString &titulo) { m_tituloBase = titulo; }
    void setColores(const ColoresImpresosPan &c) { m_colores = c; }

    // Lo que otras ventanas leen del impreso abierto.
    Impreso *impreso() const { return m_impreso.get(); }
    int hojaActual() const { return m_hoja; }
    int huecoActual() const { return m_hueco; }
    int cambiado() const { return m_cambiado; }
    // El editor en uso (Cmp(0) si está visible, si no Cmp(1)).
    QLineEdit *editorEnUso() const;
    // La imagen de la hoja con los valores dibujados (PcFondo).
    const QImage &imagenHoja() const;

    // Las órdenes del menú.
    QString OpAceptar();
    void OpEliminar();
    void OpIniCampos();
    void OpImportar();
    void OpImportarEjerAnt();
    void OpBorrador();
    void OpImprimir();
    void OpCambioCodigo();
    void PresentarHoja(int hoja);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *obj, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void crearMenus();
    void crearControles();
    void SituarEnPantalla(int anchoPixeles);
    void TamanoFuente();
    void colocar();
    void PrimeraActivacion();
    bool CargarFormulario();
    void CargarMenu();
    void CargarMenuAyudas();
    void PresentarJPG(const QString &fichero);
    void GestionDeHojas(int tecla);
    bool aceptaCerrar();
    void cerrarPorSistema();
    bool leerRespuesta(const QString &respuesta);
    bool esAnual() const { return m_tag.startsWith(QLatin1Char('A')); }

    // Edición de campos.
    void ICmpPresentar(int hueco);
    void presentarPrimero();
    void ICmpSiguiente(int desde);
    void ICmpAnterior(int desde);
    void irACampo(const BusquedaCampo &b);
    void ICmpSituacion();
    void ICmpRaton(Qt::MouseButton boton, Qt::KeyboardModifiers mods, QPoint pos);
    bool ICmpTeclado(QLineEdit *caja, QKeyEvent *e);
    bool ICmpTeclaValida(QLineEdit *caja, QKeyEvent *e);
    void ICmpActualizar();
    void textoCambiado(QLineEdit *caja);
    void pintarHoja();
    // Dibuja sobre la imagen de la hoja con `m_dibujo` y repinta sólo lo que cambió.
    void dibujarEnHoja(const std::function<void(DibujoHoja &)> &dibujar);
    void ocultarEditores();
    // Cierto si hay un impreso cargado y la hoja en curso es una de las suyas.
    bool hojaEnCurso() const;
    CampoImpreso *campoActual();
    void fijarBarra(int valor);
    void PresentarValoresDeAyuda(int editor, const QString &texto);
    void ocultarAyuda();

    FuenteImpreso &m_fuente;
    Database m_bd;
    ServiciosImpresosPan m_servicios;
    ColoresImpresosPan m_colores;
    std::unique_ptr<Impreso> m_impreso;

    QString m_tag, m_tituloBase, m_modelo, m_tipo, m_codigo, m_prefijo, m_varianteInicial;
    int m_hoja = 1, m_hueco = 0, m_numHojas = 0;
    int m_cambiado = 0;
    bool m_primeraActivacion = true, m_tablasFallidas = false, m_avisoImagen = true;
    bool m_escribiendo = false;
    int m_x = 0, m_y = 0;
    DibujoHoja m_dibujo; // lo dibujado en la imagen de la hoja en curso

    QMenuBar *m_menu = nullptr;
    QAction *m_mImpreso[33] = {};
    QAction *m_sepImpreso = nullptr, *m_cambioCodigo = nullptr;
    QAction *m_mHoja[4] = {}, *m_sepHoja = nullptr, *m_iniCampos = nullptr;
    QAction *m_borrador = nullptr, *m_salida = nullptr;
    QAction *m_importar = nullptr, *m_menuImportar200 = nullptr;
    QMenu *m_menuAyuda = nullptr;
    QAction *m_mnAyuda[7] = {};
    QWidget *m_pcWin = nullptr;
    HojaPantalla *m_pcFondo = nullptr;
    QLineEdit *m_cmp[2] = {};
    QScrollBar *m_vs = nullptr;
    QFrame *m_pcMsg = nullptr;
    QLabel *m_lbCod = nullptr, *m_lbPag = nullptr, *m_lbIcono = nullptr;
    QFrame *m_pcAyuda = nullptr;
    QLabel *m_lbInfo = nullptr, *m_lbSalirAyuda = nullptr;
    RuedaRaton *m_rueda = nullptr;
};
