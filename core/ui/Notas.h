#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// La ventana de notas ("Anotar"), modal. El modo va en el tag del constructor:
//  - "NOTA" y "NOTANR": las notas de una empresa o de un no residente. Quien
//    la abre le da el código y el texto con ponerNota(); si se sale con
//    "Aceptar" (exec() da Accepted), nota() es el texto que vuelve al campo de
//    notas de la ventana de entrada.
//  - "EXPO": el motivo de la exportación de un código con la persona, el
//    teléfono y el correo de contacto; quien la abre pone el título. La
//    respuesta es Estado().RetornoDialogo: el texto de la exportación, o vacío
//    si se sale con "Salir" o Esc.
class Notas final : public QDialog {
public:
    explicit Notas(const QString &tag, QWidget *parent = nullptr);

    // Modos de nota: el código que se muestra en el título y el texto de partida.
    void ponerNota(const QString &codigo, const QString &texto);
    // El texto de la nota.
    QString nota() const;

    // Los campos: 0 el texto, 1 el teléfono, 2 el correo, 3 la persona.
    QPlainTextEdit *texto() const { return m_texto; }
    QLineEdit *campo(int i) const;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void activar();
    void aceptar();
    void rechazar(const QString &mensaje, QWidget *foco);
    void enmarcar(QWidget *w);

    QString m_tag;
    bool m_activada = false;
    QLabel *m_titulo = nullptr;
    QPlainTextEdit *m_texto = nullptr;
    QLineEdit *m_telefono = nullptr;
    QLineEdit *m_correo = nullptr;
    QLineEdit *m_persona = nullptr;
    QWidget *m_contacto = nullptr;
    QFrame *m_marco = nullptr;
    QPushButton *m_aceptar = nullptr;
    QPushButton *m_salir = nullptr;
};
