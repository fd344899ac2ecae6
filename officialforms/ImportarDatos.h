#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "core/storage/Database.h"

class FuenteImpreso;
class Impreso;

// Lo que la importación de datos lee fuera del impreso abierto.
struct OrigenImportacion {
    // La base del ejercicio (BDEjercicio): las tablas por código, el plan
    // contable y los impresos guardados.
    Database bdEjercicio;
    // El contribuyente del impreso, ya situado en su ficha (TbContribuyentes).
    FuenteImpreso *contribuyente = nullptr;
    // Para el Modelo 202: la base del ejercicio anterior (KEL25.MDB de la
    // carpeta de datos) y la contraseña de las bases de la instalación, con
    // la que se abre sólo para leer.
    QString rutaEjercicioAnterior;
    QString contrasena;
    // Para el Modelo 210: el buscador de las rentas del no residente
    // (BrwLlamada "TipoRenta210"); da el Contador de la renta elegida como
    // texto, o "" si no se elige ninguna.
    std::function<QString(const QString &codigo)> elegirRenta210;
};

// La casilla del Modelo 200 que alimenta una cuenta del plan contable
// (CasillaSoc, "ppiii": hoja 01 a 09 y campo 001 a 080).
struct CasillaSoc {
    bool enBlanco = false; // Null, vacía o de blancos: la cuenta no entra en las sumas
    int hoja = 0, indice = 0;
    QString fallo; // si es errónea, el texto del aviso
};
// Comprueba la casilla. Una parte que cae dentro de su intervalo pero no es
// un número ("0101A") lanza ErrorVelmora 13, como cualquier valor que no se
// convierte.
CasillaSoc LeerCasillaSoc(const QVariant &casillaSoc);

// ¿Tiene importación de datos de la empresa el modelo ("200", "202", "210")?
bool ModeloConImportacion(const QString &modelo);

// Importa en el impreso abierto (ya vaciado por quien llama) los datos que
// el programa tiene del contribuyente `codigo`: la ficha, sus tablas y, en el
// Modelo 200, las sumas del plan contable, seguidas de los dos recálculos con
// el campo 4/10 a 1 y a 0. Sólo escribe en la memoria del impreso: nada se
// graba hasta que el usuario graba el impreso. `tipo` es la variante del
// impreso (la lee el 202); `prefijo` la letra de los códigos en
// Liquidaciones ("E"). Los fallos se informan con TratarError ("Rutinas
// Impreso", "ICargarValImportar()"): 99 repite el paso; cualquier otra
// respuesta termina la importación con lo escrito hasta entonces. Una
// casilla errónea del plan contable se avisa y termina la importación sin
// sumar ninguna cuenta. Para otros modelos no hace nada.
void ICargarValImportar(Impreso &impreso, const QString &codigo, const QString &tipo, const QString &modelo,
                        const QString &prefijo, const OrigenImportacion &origen);
