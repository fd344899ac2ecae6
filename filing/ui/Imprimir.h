#pragma once

#include <QString>
#include <functional>

#include "core/ui/VentanaBase.h"
#include "filing/SalidaImpreso.h"

class Figura;
class ImagenPulsable;
class Impreso;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// El diálogo de salida "Tipo de Impresión": la única puerta por la que un
// impreso abierto sale de la ventana del impreso (PDF, borrador, fichero
// telemático, validación o envío, depósito de cuentas). Ordena sus opciones
// para el modelo, comprueba lo tecleado, guarda la carpeta de salida y el
// presentador en la configuración, arranca la rutina (rutinasSalida()) con
// su SalidaImpreso y se cierra.
class Imprimir : public VentanaBase
{
    Q_OBJECT
public:
    explicit Imprimir(QWidget *padre = nullptr);
    ~Imprimir() override;

    // El impreso abierto y la fila de su contribuyente, para las rutinas.
    void setImpreso(Impreso *impreso) { m_salida.impreso = impreso; }
    void setContribuyente(std::function<QString(const QString &)> dato) { m_salida.contribuyente = std::move(dato); }

    // La pulsación del botón i (0 Cancelar, 1 Aceptar, 2 Enviar AEAT, 3 Presentación Directa).
    void CmOp_Click(int boton);
    // La elección de la opción i, como un clic.
    void Op_Click(int opcion);
    int opcion() const { return m_opcion; }
    const SalidaImpreso &salida() const { return m_salida; }

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void disponerModelo();
    bool comprobarYGuardar(int boton);
    void arrancar(int boton);
    void buscarDirectorio();
    void elegirCertificado();
    void elegirImpresora();
    void descargar();
    bool esCuentas() const; // 050 a 054
    bool focoEn(QLineEdit *c);

    SalidaImpreso m_salida;
    QString m_modelo, m_tipo, m_moneda;
    int m_hojaActual = 0;
    int m_opcion = 0;
    int m_fuenteBarras = -1;
    bool m_descargado = false;

    QLabel *m_lbCod = nullptr, *m_lbModelo = nullptr, *m_lbPrinter = nullptr, *m_pcFondo = nullptr;
    QRadioButton *m_op[5] = {};
    QCheckBox *m_chCopia = nullptr, *m_chPantalla = nullptr, *m_chDomiciliaPago = nullptr;
    QLineEdit *m_cmp[5] = {};
    ImagenPulsable *m_imBrw = nullptr, *m_imSel = nullptr, *m_imPrn = nullptr;
    QPushButton *m_cmOp[4] = {};
    Figura *m_shCmp = nullptr;
};

// Abre el diálogo de salida modal para el impreso que muestra la ventana del
// impreso: Tag = "E" + código, Parametros = Tipo, modelo, "E" y la hoja en
// curso separados por ",". Para el 007 el diálogo se abre fuera de la
// pantalla (nunca se ve) y acepta por sí solo.
void AbrirImprimir(const QString &tag, const QString &parametros, Impreso *impreso,
                   std::function<QString(const QString &)> contribuyente, QWidget *padre = nullptr);
