#pragma once

#include <QDialog>

class Database;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// La búsqueda de un texto en todos los datos ("Buscar ..."): el valor en
// Cmp(0), "&Buscar" o Enter recorre la base general y la del ejercicio y
// LsRes enseña una línea por fila encontrada, agrupadas por tabla; LbTabla
// dice en qué tabla va. Esc en el campo o "&Salir" cierra la ventana.
class Buscar final : public QDialog
{
    Q_OBJECT
public:
    Buscar(Database &general, Database &ejercicio, QWidget *padre = nullptr);
    // Con las bases del programa.
    explicit Buscar(QWidget *padre = nullptr);

    QLineEdit *campo() const { return m_cmp; }
    QListWidget *resultados() const { return m_lsRes; }
    QLabel *lineaTabla() const { return m_lbTabla; }

public slots:
    // IniciarBusqueda: sin valor lo avisa y vuelve al campo; si no encuentra
    // nada lo dice; si encuentra, selecciona la primera línea.
    void IniciarBusqueda();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    Database &m_general;
    Database &m_ejercicio;
    QLineEdit *m_cmp;
    QListWidget *m_lsRes;
    QLabel *m_lbTabla;
};
