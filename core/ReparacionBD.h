#pragma once

#include <functional>
#include <QString>

// Reparación de un fichero de base de datos: se comprueba con el motor y, si
// está dañado, se rehace desde su plantilla con las filas que se pueden leer;
// el fichero dañado se guarda aparte y, si se perdieron datos, se ofrece la
// última copia de seguridad.

struct ResultadoReparacion {
    bool estabaDanada = false;
    bool faltanDatos = false;     // filas, tablas o campos que no se rescataron
    int filasRecuperadas = 0;
    QString ficheroDefectuoso;    // copia apartada del fichero dañado
    QString copiaSeguridad;       // la última copia de seguridad, si la hay
};

// La plantilla de un fichero de datos: la carpeta del año del programa +
// "_" + su nombre; vacía si no la hay.
QString PlantillaDeFichero(const QString &ruta);
// La última copia de seguridad del fichero: su carpeta + "Seguridad/" + su
// nombre + ".Zov" (sin distinguir mayúsculas); vacía si no la hay.
QString UltimaCopiaSeguridad(const QString &ruta);
// La contraseña con que se abre el fichero: la de las bases de datos o
// ninguna (la base de trabajo). Lanza 3031 si no lo abre ninguna.
QString ClaveDeFichero(const QString &ruta);

// Comprueba el fichero y, si está dañado, lo sustituye de una vez por uno
// nuevo hecho de `plantilla` (vacía: sólo con lo que traía) con sus filas
// legibles; el dañado queda copiado a su lado. Lanza ErrorVelmora si no se
// puede; entonces el fichero sigue como estaba.
ResultadoReparacion RepararFichero(const QString &ruta, const QString &clave, const QString &plantilla);
// Dice al usuario qué se hizo con el fichero dañado y, cuando se perdieron
// datos y hay copia de seguridad sana, ofrece recuperarla (el fichero
// rescatado queda también a su lado).
void InformarReparacion(const QString &ruta, const QString &clave, const ResultadoReparacion &r,
                        const QString &titulo);
// Compacta el fichero en un temporal a su lado que lo sustituye de una vez.
void CompactarFichero(const QString &ruta, const QString &clave);

// "Inicio" de la ventana de reparación: repara y compacta el fichero que el
// usuario ha dado. `estado` recibe el texto de la etiqueta de estado (vacío:
// se oculta). Los mensajes llevan el título de la ventana. Cierto si terminó.
bool OpReparar(const QString &ruta, const QString &titulo, const std::function<void(const QString &)> &estado);
