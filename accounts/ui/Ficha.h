#pragma once

#include <QPrinter>
#include <functional>

#include "core/ui/VentanaBase.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// La ventana Ficha ("Listado de la Ficha"): imprime la ficha de una sociedad
// (el código en su Tag, el nombre en NombreFicha) en la impresora que se
// elige una vez al empezar: la portada FPortada si se pide y los apartados
// marcados (la sociedad y sus representantes), cada uno un informe. Da
// también el menú de la impresora: sus propiedades, la cola de impresión y
// la configuración de impresoras del sistema.
class Ficha : public VentanaBase
{
    Q_OBJECT
public:
    explicit Ficha(QWidget *padre = nullptr);
    ~Ficha() override;

    // El nombre de la sociedad para la portada; se pone antes de mostrarla.
    QString NombreFicha;

    // Elige la impresora de los informes (por omisión, el diálogo de impresión
    // del sistema); false si se cancela.
    std::function<bool(QPrinter &impresora, QWidget *padre)> elegirImpresora;
    // La pausa tras cada informe, en segundos.
    double pausa = 2;

    QCheckBox *apartado(int i) const { return m_apartado[i]; } // 0 sociedad, 1 representantes
    QCheckBox *portada() const { return m_portada; }
    QLabel *lbCod() const { return m_lbCod; }
    QLabel *lbPrn() const { return m_lbPrn; }
    QMenu *menuImpresora() const { return m_menu; }
    QPrinter &impresora() { return m_impresora; }

    // "&Imprimir": la portada y los apartados marcados, luego el aviso final.
    // Cierto si se imprimió todo lo pedido.
    bool OpImprimir();
    // Las entradas del menú de la impresora.
    void VerPropiedades();
    void VerColaImpresion();
    void ConfigurarImpresoras();
    // Pone en LbPrn el nombre de la impresora en curso si ha cambiado.
    void ActualizarImpresora();

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void done(int r) override;

private:
    bool imprimirPortada();
    void abrirMenu();

    QPrinter m_impresora;
    QCheckBox *m_apartado[2];
    QCheckBox *m_portada;
    QLabel *m_lbCod, *m_lbPrn, *m_lbSel;
    QToolButton *m_imPrn;
    QPushButton *m_imprimir, *m_salir;
    QMenu *m_menu;
};

// El nombre de la ventana de la cola de impresión entre las registradas.
inline const QString kVentanaColaImpresion = QStringLiteral("SpoolPrn");
