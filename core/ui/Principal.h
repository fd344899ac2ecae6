#pragma once

#include <map>
#include <optional>
#include <QDate>
#include <QStringList>

#include "core/ui/VentanaBase.h"

class QLabel;
class QMenu;
class QAction;
class Figura;
struct OpcionPrincipal;
struct EntradaMenu;

// La ventana principal: el objeto con el que arranca el programa. Al crearse
// se prepara (configuración, colores, tamaño, textos, programas compañeros);
// en su primera activación busca las carpetas del programa y de datos, crea
// lo que falta, abre la base de trabajo, hace la copia de seguridad, abre las
// bases compartidas y obedece a la línea de órdenes. Después reparte las
// opciones (etiquetas, menús emergentes y teclas) y, al cerrarse, pregunta,
// cierra las bases y arranca el programa compañero o la actualización
// pendiente.
class Principal final : public VentanaBase {
    Q_OBJECT
public:
    // `argumentos`: la línea de órdenes sin el nombre del programa. `hoy`: la
    // fecha del día (vacía: la del sistema).
    explicit Principal(const QStringList &argumentos = {}, const QDate &hoy = {}, QWidget *padre = nullptr);
    ~Principal() override;

    // La ventana principal del proceso (nullptr si no hay).
    static Principal *actual();

    // --- Estado de la ventana ---
    bool cierreInterno() const { return m_cierreInterno; }
    int indiceOtraAplicacion() const { return m_indiceOtraAplicacion; }
    // El programa terminó en el arranque sin descargar nada (no se eligió la
    // carpeta del programa, o falló la carpeta de datos o la base de trabajo).
    bool terminado() const { return m_terminado; }
    // Se hizo la descarga (bases cerradas).
    bool descargada() const { return m_descargada; }
    // El número de subventana que quedó pendiente para la ventana de sociedades.
    std::optional<int> subventanaPendiente() const { return m_subventanaPendiente; }

    // --- Para otras ventanas ---
    QLabel *etiquetaOpcion(int indice) const;
    QLabel *etiquetaPathDatos() const { return m_lbPathDatos; }
    QMenu *menuUtilidades() const { return m_mnUti; }
    QMenu *menuExes() const { return m_mnExes; }
    QAction *accionMenu(const QString &menu, int indice) const;
    // Cierra la ventana sin la pregunta de salida (la descarga se hace).
    void cerrarInternamente();
    // Deja pendiente el programa de actualización que se arrancará al salir.
    void prepararActualizacion(const QString &programa);
    // Vuelve a mirar qué ventanas de otros subsistemas hay registradas.
    void actualizarDisponibles();

    // --- Rutinas de la ventana ---
    void opcion(int indice);                               // clic en LbOp(indice)
    void entradaMenu(const QString &menu, int indice);     // clic en una entrada de menú
    void LlamarOpcion(const QString &tipo, std::optional<int> subventana = std::nullopt);
    void AbrirImpreso(int indice);
    void LanzarOtraAplicacion(int indice);
    void TraspasoDatos();
    void BuscarExesAnteriores();
    void EjecutarExe(const QString &titulo, const QString &programa, const QString &argumentos);
    void CambiarDirectorioDatos();
    void CambiarColorApli();
    void VerAcercaDe();
    void AsignarRestoColores();

signals:
    // El programa ha de terminar: al acabar la descarga, o en el arranque sin descargar.
    void programaTerminado();

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void construir();
    QLabel *nuevaEtiqueta(const QString &texto, int x, int y, const QString &nombre);
    void construirMenus();
    void arrancar();
    bool leerPathAplicacion();
    void copiarAyudasAnteriores();
    QString carpetaDatosInicial() const;
    bool bucleAperturaBDs();
    bool PedirNuevoDirectorioDatos();
    void mostrarPathDatos();
    void ProcesarLineaComandos();
    void terminarAhora();
    void descargar();
    bool disponible(const OpcionPrincipal &o) const;
    bool disponible(const EntradaMenu &m) const;
    void Seleccionar(int indice);
    void ColorNormal();
    void accionEntrada(const EntradaMenu &m);

    QStringList m_argumentos;
    QDate m_hoy;

    bool m_cierreInterno = true;
    int m_indiceOtraAplicacion = -1;
    bool m_actualizacionPendiente = false;
    QString m_exeActualizacion;
    bool m_terminado = false;
    bool m_descargada = false;
    bool m_bdsAbiertas = false;
    std::optional<int> m_subventanaPendiente;

    std::map<int, QLabel *> m_lbOp;
    std::map<int, QLabel *> m_lbTit;
    std::vector<QLabel *> m_lbPunto;
    std::vector<Figura *> m_lineaSup;
    Figura *m_lineaInferior = nullptr;
    Figura *m_bandaEjercicio = nullptr;
    QLabel *m_imApli = nullptr;
    QLabel *m_image1 = nullptr;
    QLabel *m_lbEjercicio = nullptr;
    QLabel *m_lbVer = nullptr;
    QLabel *m_lbFecha = nullptr;
    QLabel *m_lbPathDatos = nullptr;
    QLabel *m_lbSalir = nullptr;
    QLabel *m_imAyuda = nullptr;
    QLabel *m_imNav = nullptr;
    QLabel *m_lbOtras = nullptr;
    QMenu *m_mnUti = nullptr;
    QMenu *m_mnCod = nullptr;
    QMenu *m_mnBD = nullptr;
    QMenu *m_mnExes = nullptr;
    std::map<std::pair<QString, int>, QAction *> m_acciones;
    std::vector<QAction *> m_accionesExes;
};

// Cierto entre el 17 de diciembre del año del programa y el 5 de enero del
// siguiente, ambos incluidos: la ventana principal felicita las fiestas.
bool EsTemporadaFiestas(const QDate &hoy);
