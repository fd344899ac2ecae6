#pragma once

#include <QDialog>

#include "core/AnalisisBD.h"

class QLabel;
class QListWidget;
class QPushButton;

// La ventana del análisis de las bases de datos ("Analizar"), modal. Al
// mostrarse avisa de que conviene que nadie use las bases; "&Inicio" analiza,
// repara y compacta la base general y la del ejercicio y, al terminar, se
// cierra. La lista de resultados se ve en la ventana mientras trabaja y, si
// hubo anomalías, queda en "ANALISIS.TXT" de la carpeta temporal. Quien la
// abre cierra antes las bases compartidas (CerrarBDs) y las abre después.
class AnalizarBD final : public QDialog {
public:
    explicit AnalizarBD(QWidget *parent = nullptr);

    QPushButton *botonInicio() const { return m_inicio; }
    QListWidget *resultados() const { return m_lista; }
    // "&Inicio".
    void OpAnalizar();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    AnalisisBD m_analisis;
    bool m_activada = false;
    QLabel *m_mensaje = nullptr;
    QListWidget *m_lista = nullptr;
    QPushButton *m_inicio = nullptr;
    QPushButton *m_salir = nullptr;
    QPushButton *m_guardar = nullptr;
};
