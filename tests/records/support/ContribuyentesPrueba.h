#pragma once

#include <QStringList>

#include "records/AccesoContribuyentes.h"

// Contribuyentes de memoria para las pruebas de los diálogos de códigos.
// Los códigos se comparan sin distinguir mayúsculas, como en la base de datos.
class ContribuyentesPrueba : public AccesoContribuyentes {
public:
    struct Contribuyente {
        QString codigo;
        QString nif;
        QString nombre;
        QString email;
        bool mensual = false;
    };

    QVector<Contribuyente> filas;
    QString elegidoEnBuscador;   // lo que contesta el buscador
    QStringList codigosBuscados; // los códigos que se han pedido a ExisteCodigo
    int busquedas = 0;           // veces que se ha abierto el buscador
    int fallosPendientes = 0;    // ExisteCodigo falla con la base bloqueada estas veces

    void anadir(const QString &codigo, bool mensual = false, const QString &nif = QString(),
                const QString &nombre = QString(), const QString &email = QString());

    bool ExisteCodigo(const QString &codigo) override;
    QString IvaMensual(const QString &codigo) override;
    bool HayContribuyentes() override;
    QString BuscarCodigo() override;
    QVector<FilaCodigo> ListarCodigos(OrdenCodigos orden, bool soloConEmail) override;

private:
    const Contribuyente *buscar(const QString &codigo) const;
};
