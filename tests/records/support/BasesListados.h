#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "common/CarpetaTemporal.h"
#include "common/TextoPdf.h"
#include "core/informes/Informe.h"

// Las bases del programa (general, ejercicio y trabajo) creadas en una
// carpeta temporal con los esquemas del programa y puestas en sus asas, y la
// carpeta del programa de la compilación (con los diseños de los listados).
class BasesListados
{
public:
    BasesListados();
    ~BasesListados();

    const CarpetaTemporal &carpeta() const { return m_carpeta; }
    // Un contribuyente de la aplicación (Apl4 = 1 salvo que se dé otro) con más columnas.
    void contribuyente(const QString &codigo, const QString &nombre, int apl4 = 1,
                       const QList<QPair<QString, QVariant>> &mas = {});
    // Un valor guardado del Modelo 200 del contribuyente.
    void valor200(const QString &codigo, int hoja, int campo, double valor);
    // Una fila en una tabla de la base del ejercicio.
    void filaEjercicio(const QString &tabla, const QList<QPair<QString, QVariant>> &valores);

private:
    CarpetaTemporal m_carpeta;
    QString m_pathAnterior;
};
