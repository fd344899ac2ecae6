#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/storage/Database.h"

class ConexionCombinada;

// El traspaso de las sociedades de esta aplicación del ejercicio anterior
// (GEN25.MDB y KEL25.MDB de la carpeta de datos) al actual, sin ventanas. Cada
// código se traspasa en una transacción que abarca la base general y la del
// ejercicio: se borran sus filas actuales de las tablas traspasables, se
// copian las del año pasado con los importes a 0 (salvo los porcentajes que
// se conservan), las cuentas anuales 050 y 051 pasan por su mapa y el código
// se anota en CodigosTraspasados, todo o nada.

// Las tablas que no se traspasan nunca (el nombre, sin distinguir mayúsculas).
bool TablaTraspasable(const QString &tabla);
// Las columnas numéricas que conservan su valor.
bool CampoAceptadoTE(const QString &tabla, const QString &columna);
// El importe en pesetas pasado a euros, redondeado a céntimos.
double PesetasAEuros(double pesetas);
// "jueves, 5 de marzo de 2026 a las 10:07".
QString DiaHoraTraspaso(const QDateTime &momento);

class TraspasoEjercicio
{
public:
    struct Ficheros {
        QString generalAnterior;   // GEN25.MDB
        QString ejercicioAnterior; // KEL25.MDB
        QString ejercicioActual;   // KEL26.MDB
        QString generalActual;     // GEN26.MDB
    };
    // Los ficheros de la carpeta de datos actual.
    static Ficheros FicherosCarpetaDatos();

    struct Servicios {
        std::function<void(const QString &)> mostrarCodigo; // LbCod
        std::function<QDateTime()> ahora;                   // el momento que se anota
    };

    explicit TraspasoEjercicio(Ficheros ficheros, Servicios servicios = {});
    ~TraspasoEjercicio();

    const Ficheros &ficheros() const { return m_f; }
    // Abre las bases del traspaso; falso (tras informar del error) si no se abren.
    bool AbrirBDTras();
    void CerrarBDTras();

    // Una pasada por los códigos entre los límites (con `aviso`, pregunta antes
    // de traspasar otra vez un código ya traspasado).
    void OpTraspaso(const QString &desde, const QString &hasta, bool aviso);
    // Cierto si el código ya se traspasó; `diaHora` recibe cuándo.
    bool CodigoTraspasado(const QString &codigo, QString *diaHora = nullptr);
    // Traspasa un código entero; falso si un error lo dejó sin traspasar.
    bool TraspasarFicheros(const QString &codigo);

    // Las filas de las cuentas anuales que no se traspasaron por chocar con otra en el mismo campo.
    const QStringList &choques() const { return m_choques; }

private:
    void traspasarEnTransaccion(const QString &codigo, QString &tabla, QStringList &faltan, QStringList &choques);

    Ficheros m_f;
    Servicios m_s;
    Database m_generalAnterior, m_ejercicioAnterior, m_ejercicioActual;
    std::unique_ptr<ConexionCombinada> m_con;
    QStringList m_choques;
};
