#pragma once

#include <QImage>
#include <memory>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/storage/Database.h"
#include "officialforms/FuenteImpresoMemoria.h"
#include "officialforms/ui/ImpresosPan.h"

// Diseños en memoria cuyos valores guardados se leen de la base del
// ejercicio de la prueba (así lo grabado se ve al volver a cargar).
class FuenteConBD : public FuenteImpresoMemoria
{
public:
    Database bd;
    std::vector<FilaLiquidacion> liquidaciones(const QString &codigo, const QString &modelo,
                                               const QString &tipo) override;
};

// Una instalación de prueba para la ventana del impreso: la carpeta del
// programa con las imágenes de las hojas generadas, la carpeta de datos con
// KEL26.MDB (Liquidaciones del esquema del programa) y un diseño que se
// rellena campo a campo.
class VentanaPrueba
{
public:
    explicit VentanaPrueba(const QString &modelo = QStringLiteral("200"),
                           const QString &tipoDiseno = QStringLiteral("A"));
    ~VentanaPrueba();

    CarpetaTemporal carpeta;
    GuionInstalado guion;
    FuenteConBD fuente;
    QString modelo, tipoDiseno;
    QString codigo = QStringLiteral("C1");
    QString respuestaCodigo; // lo que contesta el diálogo de código
    std::unique_ptr<ImpresosPan> ventana;

    // Añade un campo en el hueco siguiente de la hoja (cajas de 1500 × 240
    // twips, una bajo otra).
    FilaPosicion &campo(int hoja, int indice, const char *tipo, const QString &calculo = QString(), int numCar = 15);
    // La imagen de la hoja (blanca, con las cajas de los campos dibujadas) en
    // la carpeta del año, para la variante dada.
    void imagen(int hoja, const QString &variante, int alto = 1200);
    // Crea una base con la tabla Liquidaciones del esquema del programa.
    static Database crearBaseLiquidaciones(const QString &ruta, const QString &clave);
    // Filas de Liquidaciones de la base del ejercicio.
    int filas(const QString &donde = QString());

    // Crea la ventana, la muestra y deja que pase su primera activación.
    ImpresosPan &abrir(const QString &tag, ServiciosImpresosPan servicios = {});

private:
    std::map<QString, int> m_siguiente;
};
