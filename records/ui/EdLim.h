#pragma once

#include <QDialog>
#include <QVector>

#include "records/AccesoContribuyentes.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// Lista de los contribuyentes de la aplicación ("Selección de Códigos") en
// la que se eligen los que se quiera, para las cartas de SelDoc. Con el Tag
// "M" sólo lista los que tienen dirección de correo. Al aceptar deja
// ListaCodigos (los códigos elegidos en el orden de la lista, unidos por "|").
class EdLim : public QDialog {
    Q_OBJECT
public:
    explicit EdLim(AccesoContribuyentes &contribuyentes, QWidget *parent = nullptr);

    // "L" para imprimir el documento, "M" para enviarlo por correo.
    void setTag(const QString &tag) { m_tag = tag; }
    const QString &tag() const { return m_tag; }
    // ListaCodigos para el Tag de ImOp(0) de SelDoc; vacía si se cerró sin aceptar.
    const QString &respuesta() const { return m_respuesta; }

    // Llena la lista en el orden dado (se pierde lo elegido); sin
    // contribuyentes la deja vacía y deshabilitada.
    void MontarSelect(OrdenCodigos orden);

public slots:
    // Un botón de orden: llena la lista; si queda vacía lo avisa y sólo deja "&Cancelar".
    void ElegirOrden(int orden);
    void Aceptar();
    void SeleccionarTodos();
    void DesmarcarTodos();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void enfocarLista();
    void ajustarColumnas();

    AccesoContribuyentes &m_contribuyentes;
    QString m_tag;
    QString m_respuesta;
    bool m_activado = false;
    QLabel *m_etiqueta = nullptr;
    QTreeWidget *m_ls = nullptr;
    QVector<QRadioButton *> m_opOrden;
    QVector<QPushButton *> m_cmOp;
};
