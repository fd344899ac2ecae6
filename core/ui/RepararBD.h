#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// La ventana de reparación ("Zov Informática - Reparar Bases de Datos"),
// modal: el usuario da la ruta de un fichero de base de datos y "Inicio" lo
// comprueba, lo rehace si está dañado (el dañado queda a su lado) y lo
// compacta. Se pueden reparar varios ficheros antes de "&Salir". Quien la
// abre cierra antes las bases compartidas (CerrarBDs) y las abre después.
class RepararBD final : public QDialog {
public:
    explicit RepararBD(QWidget *parent = nullptr);

    // El campo de la ruta (Cmp(0)) y los botones "Inicio" (CmOp(1)) y "&Salir" (CmOp(0)).
    QLineEdit *campoRuta() const { return m_ruta; }
    QPushButton *botonInicio() const { return m_inicio; }
    QPushButton *botonSalir() const { return m_salir; }

    // El botón de búsqueda: el diálogo de abrir fichero desde la carpeta de la ruta.
    void SeleccionarFichero();
    // "Inicio".
    void OpReparar();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QLineEdit *m_ruta = nullptr;
    QToolButton *m_buscar = nullptr;
    QPushButton *m_inicio = nullptr;
    QPushButton *m_salir = nullptr;
    QLabel *m_estado = nullptr;
};
