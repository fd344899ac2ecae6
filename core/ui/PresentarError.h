#pragma once

#include "core/InformeError.h"
#include "core/ui/VentanaBase.h"

class QLabel;
class QPlainTextEdit;
class QTimer;

// La ventana de error: dónde se produjo el error, su número y descripción,
// un recuadro para que el usuario cuente qué hacía y el botón para enviar el
// informe por correo al soporte. Un aviso parpadea (cada 500 ms) mientras
// está abierta. "&Cancelar" o Esc la cierran.
class PresentarError final : public VentanaBase {
    Q_OBJECT
public:
    explicit PresentarError(const ValoresInformeError &valores, QWidget *padre = nullptr);

    // El texto del informe con lo que hay en la ventana.
    QString Mensaje() const;
    // Abre la redacción del correo del informe; la ventana sigue abierta.
    void OpEMail();

    QPlainTextEdit *comentario() const { return m_cmp; }
    QLabel *aviso() const { return m_im; }
    QTimer *temporizador() const { return m_timer; }

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    void done(int r) override;

private:
    ValoresInformeError m_valores;
    QLabel *m_lbMsg[5] = {};
    QLabel *m_im = nullptr;
    QPlainTextEdit *m_cmp = nullptr;
    QTimer *m_timer = nullptr;
};

// Instala esta ventana como la ventana de error de TratarError.
void InstalarPresentarError();
