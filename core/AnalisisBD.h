#pragma once

#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "core/storage/Database.h"

// El análisis de las bases de datos del usuario (la general y la del
// ejercicio) contra las plantillas vacías de la carpeta del año del programa:
// añade las tablas y campos que faltan, avisa de los campos de otro tipo o
// tamaño, rehace los índices de las tablas cuyos índices no coinciden y luego
// repara y compacta las dos bases. Las conclusiones van a la lista de
// resultados y al fichero "ANALISIS.TXT" de la carpeta temporal.
// Quien lo llama cierra antes las bases compartidas y las abre después.
class AnalisisBD {
public:
    enum class Resultado { Limpio, ConAnomalias, Fallo };

    // Recibe cada texto de progreso (la etiqueta de la ventana).
    std::function<void(const QString &)> alProgresar;
    // Recibe cada línea que se añade a la lista de resultados.
    std::function<void(const QString &)> alAnotar;

    // El aviso que se muestra al abrir la ventana (icono de advertencia).
    static void Aviso();
    // El análisis entero ("&Inicio"). Limpio y ConAnomalias terminan con
    // "Final del análisis."; Fallo: un fichero no se abrió (nada cambió) o el
    // error ya se ha mostrado con TratarError.
    Resultado OpAnalizar();

    // Compara la base del usuario con su plantilla, arregla lo que se puede y
    // devuelve el número de anomalías (más una si un error la interrumpió).
    int CompararMDBs(Database &referencia, Database &usuario);
    // Crea en la base del usuario la tabla de la plantilla con sus índices.
    bool AñadirFichero(Database &usuario, const TableDef &referencia);
    // Añade el campo de la plantilla a la tabla del usuario.
    bool AñadirCampo(Database &usuario, const TableDef &referencia, const QString &campo);
    // Rehace los índices de la tabla del usuario como los de la plantilla, en
    // una transacción: si alguno no se puede crear, quedan los que había.
    bool AñadirIndices(Database &usuario, const TableDef &referencia);
    // Repara y compacta un fichero si hay sitio para ello (lanza los errores).
    void RepararCompactarBD(const QString &fichero, const QString &clave, const QString &plantilla);
    // Reescribe el fichero del informe y devuelve su ruta (lanza si no se puede).
    QString OpGuardarAnalisis() const;
    // Cierra los cuatro ficheros; nunca falla.
    void CerrarBD();

    const QStringList &resultados() const { return m_resultados; }
    static QString rutaInforme();

private:
    bool AbrirBD();
    void anotar(const QString &linea);
    void progresar(const QString &texto);

    QStringList m_resultados;
    Database m_general, m_plantillaGeneral, m_ejercicio, m_plantillaEjercicio;
};

// Hace falta el doble del fichero más 1.000.000 de bytes de espacio libre
// para repararlo y compactarlo.
bool HayEspacioParaCompactar(std::int64_t tamano, std::int64_t libre);
