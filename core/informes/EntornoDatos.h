#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "core/informes/OrigenDatos.h"
#include "core/storage/Database.h"

// El entorno de datos de los informes (deKel): tres conexiones y los
// comandos sobre los que están hechos los diseños de los listados. Cada
// comando da su recordset ("rs" + nombre) como origen de datos de un informe.

// Una conexión del entorno: el fichero al que apunta (su origen de datos) y,
// al usarla, la base abierta del programa sobre ese mismo fichero (la misma
// conexión, de modo que se cierra con ella y nunca lee de un fichero viejo).
class ConexionDatos
{
public:
    ConexionDatos(QString nombre, std::function<Database &()> asa, std::function<QString()> fichero);

    const QString &nombre() const { return m_nombre; }
    // El fichero al que apunta; vacío mientras no se ha apuntado.
    const QString &origen() const { return m_origen; }
    // Apunta la conexión al fichero actual de su base (el de la carpeta de
    // datos o la carpeta temporal del momento); si cambia, queda cerrada.
    void apuntar();
    // La base abierta del origen. Lanza ErrorVelmora 3024 cuando el programa
    // no tiene abierto ese fichero (las bases cerradas, o abiertas de otra carpeta).
    Database &base();
    bool abierta() const { return m_abierta && m_asa().isOpen(); }
    void cerrar() { m_abierta = false; }

private:
    QString m_nombre;
    std::function<Database &()> m_asa;
    std::function<QString()> m_fichero;
    QString m_origen;
    bool m_abierta = false;
};

// Un comando: su texto (SQL de Jet, con "parameters …;" si los lleva, o el
// nombre de una tabla) o, para los comandos agrupados, el código que da sus
// niveles. Los valores de los parámetros van siempre ligados, nunca pegados.
class ComandoDatos
{
public:
    using Ejecutor = std::function<std::unique_ptr<OrigenDatos>(Database &, const QVariantList &)>;

    ComandoDatos(QString nombre, ConexionDatos &conexion, QString texto);
    ComandoDatos(QString nombre, ConexionDatos &conexion, Ejecutor ejecutor);

    const QString &nombre() const { return m_nombre; }
    // "rs" + nombre.
    QString nombreRecordset() const { return QStringLiteral("rs") + m_nombre; }
    const QString &texto() const { return m_texto; }
    ConexionDatos &conexion() const { return m_conexion; }

    // Abre de nuevo el recordset con el texto del comando y los valores de sus
    // parámetros, en el orden en que los declara. Lanza ErrorVelmora si falla
    // la base de datos; el recordset anterior queda entonces cerrado.
    const OrigenDatos &abrir(const QVariantList &parametros = {});
    // Igual, con un SQL de Jet propio (el del listado que lo muestra). Un
    // comando agrupado no admite otro texto (error 3001).
    const OrigenDatos &abrirConTexto(const QString &jetSql, const QVariantList &parametros = {});
    // El recordset abierto; nullptr cuando está cerrado.
    const OrigenDatos *recordset() const { return m_rs.get(); }
    bool abierto() const { return m_rs != nullptr; }
    void cerrar() { m_rs.reset(); }

private:
    QString m_nombre;
    ConexionDatos &m_conexion;
    QString m_texto;
    Ejecutor m_ejecutor;
    std::unique_ptr<OrigenDatos> m_rs;
};

class EntornoDatos
{
public:
    // Las conexiones quedan apuntadas a los ficheros del momento.
    EntornoDatos();
    EntornoDatos(const EntornoDatos &) = delete;
    EntornoDatos &operator=(const EntornoDatos &) = delete;

    ConexionDatos &ConKel() { return m_conKel; } // base del ejercicio
    ConexionDatos &ConGen() { return m_conGen; } // base general
    ConexionDatos &ConTmp() { return m_conTmp; } // base de trabajo

    // El comando por su nombre, sin distinguir mayúsculas. Lanza ErrorVelmora
    // 3265 si no existe.
    ComandoDatos &comando(const QString &nombre);
    const std::vector<std::unique_ptr<ComandoDatos>> &comandos() const { return m_comandos; }
    // El recordset abierto de nombre "rs" + comando (rsContribuyentes);
    // nullptr cuando no existe o está cerrado.
    const OrigenDatos *recordset(const QString &nombre) const;

    // Lo que hace AbrirBDs con el entorno: apunta las tres conexiones a los
    // ficheros actuales de sus bases.
    void ApuntarConexiones();
    // Cierra todos los recordsets y las tres conexiones.
    void cerrar();

private:
    ConexionDatos m_conKel, m_conGen, m_conTmp;
    std::vector<std::unique_ptr<ComandoDatos>> m_comandos;
};

// El entorno del programa; se crea en el primer uso.
EntornoDatos &deKel();
// Cierto si el entorno existe (se ha usado desde la última liberación).
bool HayEntornoDatos();
// Lo que hace CerrarBDs con el entorno: cierra sus recordsets y conexiones y
// lo suelta (el siguiente uso lo crea de nuevo). Nunca falla.
void LiberarEntornoDatos();
// Los recordsets de los apartados de la ficha que cierra LiberarInformes:
// rsContribuyentes, rsRepresentantes, rsIngresoDev y rsTipoRenta210. No crea
// el entorno si no existe.
void CerrarRecordsetsFicha();
