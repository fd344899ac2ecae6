#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class RtfEdit;

// El diálogo RtfConfigPag ("Configurar Página"): orientación y márgenes en
// milímetros de las cartas; al aceptar los guarda en la sección "Editor" y
// coloca otra vez el editor abierto para el nuevo ancho imprimible.
class RtfConfigPag : public QDialog
{
    Q_OBJECT
public:
    explicit RtfConfigPag(RtfEdit *editor, QWidget *padre = nullptr);

    QRadioButton *opcion(int i) const { return m_op[i]; }
    QLineEdit *margen(int i) const { return m_cmp[i]; }

    // Twips a milímetros y al revés, redondeando.
    static int Milimetros(int twips);
    static int Twips(int milimetros);

    // "&Aceptar": los valores a memoria, al editor y al fichero de configuración.
    void GrabarMargenes();

private:
    RtfEdit *m_editor;
    QRadioButton *m_op[2];
    QLineEdit *m_cmp[4];
};
