#pragma once

#include "core/ui/VentanaBase.h"

class Figura;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Presentacion Directa": los datos con los que se va a presentar la
// declaración, para confirmarlos, y el NRC del ingreso cuando la forma de
// pago lo pide. Tag: ejercicio, modelo, periodo, importe, forma de pago y "?"
// (se pide el NRC) unidos por CR LF. Responde en Estado().RetornoDialogo:
// "Cancel", "" (confirmado sin NRC) o el NRC tecleado sin blancos.
class PresentacionDir : public VentanaBase
{
    Q_OBJECT
public:
    explicit PresentacionDir(QWidget *padre = nullptr);

    QLineEdit *Cmp(int i) const { return m_cmp[i]; }
    // 0 Cancelar, 1 Presentar.
    void CmOp_Click(int boton);

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    QLineEdit *m_cmp[6] = {};
    QLabel *m_lbCmp[6] = {};
    QPushButton *m_cmOp[2] = {};
    QListWidget *m_lsCmp = nullptr;
    Figura *m_shCmp = nullptr;
};
