#pragma once

#include <QVector>

#include "core/ui/VentanaBase.h"

class AccesoContribuyentes;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Lo común de las ventanas que piden los límites de los listados contables
// (LimitesSumasSaldos y LimitesSituaExplota): los campos Cmp con su etiqueta,
// el marco alrededor del campo con el foco (con su texto seleccionado), la
// imagen ImBrw (visible sólo con el foco en el código) que abre el buscador,
// Esc que cierra, Ctrl+L en el código, Enter que pasa al campo siguiente o,
// en el último, es "&Aceptar", y el ajuste "UltimoCodigoKEL" que se lee al
// abrir y se graba al cerrar.
class LimitesContables : public VentanaBase
{
    Q_OBJECT
public:
    LimitesContables(const QString &nombre, AccesoContribuyentes &contribuyentes, QWidget *padre);

    QLineEdit *campo(int i) const { return m_cmp.value(i); }
    QPushButton *aceptar() const { return m_aceptar; }
    // Validaciones y, si pasan, el listado (el foco vuelve antes al código).
    void Aceptar();

protected:
    QLineEdit *anadirCampo(const QString &etiqueta, int longitud, const QString &nota = {});
    void anadirBotones();
    // Deja libre una fila (para otro control).
    void saltarFila() { ++m_fila; }
    // Muestra las faltas ("Verificar los siguientes datos:") y lleva el foco
    // al campo `primero` si está habilitado.
    void mostrarFaltas(const QStringList &faltas, int primero);
    // Los datos del contribuyente en que quedó TbContribuyentes.
    static QString datoContribuyente(const QString &columna);

    virtual bool Validaciones() = 0;
    virtual void Listar() = 0;
    // Un campo de fecha pierde el foco.
    virtual void alSalirCampo(int indice) { Q_UNUSED(indice); }

    void alActivarPrimeraVez() override;
    void done(int r) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    AccesoContribuyentes &m_contribuyentes;
    QVector<QLineEdit *> m_cmp;
    QLabel *m_lbCont = nullptr;
    QCheckBox *m_chPagina = nullptr;

private:
    void buscar();

    QFrame *m_marco;
    QToolButton *m_imBrw;
    QPushButton *m_aceptar = nullptr;
    QPushButton *m_salir = nullptr;
    int m_fila = 0;
};
