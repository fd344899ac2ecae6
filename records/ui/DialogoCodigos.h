#pragma once

#include <QDialog>
#include <QVector>
#include <functional>

#include "records/SeleccionCodigos.h"

class AccesoContribuyentes;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Lo común de los diálogos que piden códigos (SelecCodigo, SelecUnCodigo y
// LimitesCod): los campos Cmp con su etiqueta, el marco ShCmp alrededor del
// campo con el foco, la imagen ImBrw que abre el buscador de contribuyentes
// y los botones CmOp(0) (salir) y CmOp(1) (aceptar). Sus campos comparten
// un manejador de teclas: Enter (que no llega al campo), Ctrl+L, Abajo y
// Arriba (campo siguiente y anterior); Esc cierra sin respuesta.
class DialogoCodigos : public QDialog {
    Q_OBJECT
public:
    DialogoCodigos(const QString &nombre, AccesoContribuyentes &contribuyentes, QWidget *parent);

    // La etiqueta con que lo abre la ventana que lo llama.
    void setTag(const QString &tag) { m_tag = tag; }
    const QString &tag() const { return m_tag; }
    // La respuesta del diálogo; vacía si se cerró sin aceptar.
    const QString &respuesta() const { return m_respuesta; }

    // Comprueba los campos; si algo falla lo dice en el mensaje "Validaciones",
    // lleva el foco al campo de la última falta si está habilitado y da false.
    bool Validaciones();

public slots:
    // Con los campos correctos deja la respuesta y cierra; si no, sigue abierto.
    void Aceptar();

protected:
    // Añade el campo `indice` con su etiqueta, en la fila `fila`.
    QLineEdit *anadirCampo(int fila, const QString &etiqueta, int longitud);
    // Pone los dos botones bajo los campos y ajusta el tamaño de la ventana.
    void anadirBotones(const QString &salir, const QString &aceptar);

    // Lo que hace cada diálogo con Enter en el campo `indice`.
    virtual void alPulsarEnter(int indice) = 0;
    // Ctrl+L en el campo `indice`.
    virtual void alPulsarBuscar(int indice) = 0;
    // El campo `indice` toma o pierde el foco (el marco ya se ha movido).
    virtual void alEntrarCampo(int indice) { Q_UNUSED(indice); }
    virtual void alSalirCampo(int indice) { Q_UNUSED(indice); }
    // Primera activación: los valores iniciales.
    virtual void alActivar() = 0;
    // Las comprobaciones del diálogo (pueden reescribir algún campo).
    virtual ComprobacionCodigo comprobar() = 0;
    // La respuesta que se deja al aceptar.
    virtual QString responder() = 0;

    // Pregunta HayContribuyentes y abre el buscador; un código elegido pasa al campo.
    void buscarEn(int indice);
    // Pasa el foco al campo siguiente (o anterior).
    void moverFoco(bool adelante);

    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

    AccesoContribuyentes &m_contribuyentes;
    QVector<QLineEdit *> m_cmp;
    QVector<QLabel *> m_etiquetas;
    QFrame *m_shCmp = nullptr;
    QToolButton *m_imBrw = nullptr;
    QPushButton *m_salir = nullptr;
    QPushButton *m_aceptar = nullptr;
    int m_indiceBrw = 0; // el Tag de ImBrw: el campo en que escribe el buscador

private:
    // Ejecuta una consulta a la base de datos; sus errores van a TratarError,
    // que puede pedir repetirla. false si no terminó bien.
    bool consultar(const QString &rutina, const std::function<void()> &paso);

    QString m_nombre;
    QString m_tag;
    QString m_respuesta;
    bool m_activado = false;
};
