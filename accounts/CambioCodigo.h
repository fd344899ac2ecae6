#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/storage/Database.h"

// Cambiar y duplicar un código de contribuyente, sin ventanas: da todas las
// filas del código actual en las 13 tablas de TablasDeCodigo (Contribuyentes
// en la base general, las demás en la del ejercicio) a un código nuevo.
// Duplicar deja el código actual como estaba; cambiar lo borra después.
// Todo va en una sola transacción que abarca las dos bases: o cambian las
// dos por completo o ninguna.
class CambioCodigo
{
public:
    enum class Modo { Duplicar, Cambiar };

    struct Servicios {
        // Bytes libres de la carpeta (EspacioLibreEnDisco si está vacío).
        std::function<std::int64_t(const QString &)> espacioLibre;
        // El texto de progreso (LbMsg de la ventana).
        std::function<void(const QString &)> progreso;
    };

    // Por debajo de este espacio libre (o igual) no se duplica.
    static constexpr std::int64_t kEspacioMinimo = 1000000;

    CambioCodigo(Database &general, Database &ejercicio, Servicios servicios = {});

    // Comprueba que las 13 tablas están en sus bases; si falta alguna lo
    // informa con TratarError y da falso.
    bool AbrirTablas();
    // Quita blancos y pasa a mayúsculas los dos códigos (los deja así) y los
    // comprueba; el primer fallo se muestra y da falso.
    bool ValidarCodigos(Modo modo, QString &actual, QString &nuevo);
    // Lleva a cabo la operación; cierto si terminó bien.
    bool CambiarDuplicar(Modo modo, const QString &actual, const QString &nuevo);

private:
    void progreso(const QString &texto) const;
    static bool existe(Database &db, const QString &codigo, bool *otraAplicacion = nullptr);

    Database &m_general;
    Database &m_ejercicio;
    Servicios m_s;
};

// La clave de un código en una tabla: "E" + código en Liquidaciones, el código en las demás.
QString ClaveCodigoTabla(const QString &tabla, const QString &codigo);
// Cierto si el texto es un código válido: de 1 a 9 letras, cifras o guiones.
bool CodigoValido(const QString &codigo);
