#pragma once

#include <QString>
#include <QVector>

// Lo que los diálogos de códigos necesitan de la tabla Contribuyentes de la
// base de datos general. La implementación del programa la da la capa de
// datos (TbContribuyentes, BrwLlamada); las pruebas ponen una de memoria.
// Sólo cuentan los contribuyentes de esta aplicación (Apl4 = 1).

// Una línea de la lista de EdLim.
struct FilaCodigo {
    QString codigo;
    QString nif;
    QString nombre; // Apellido1, Apellido2 y Nombre separados por un blanco
};

// Orden de la lista de EdLim (los botones OpOrden).
enum class OrdenCodigos { Codigo = 0, Nif = 1, Nombre = 2 };

class AccesoContribuyentes {
public:
    virtual ~AccesoContribuyentes() = default;

    // Cierto si el código (ya sin blancos) es de un contribuyente; deja
    // TbContribuyentes en él. Los errores de la base de datos se lanzan como
    // ErrorVelmora.
    virtual bool ExisteCodigo(const QString &codigo) = 0;
    // La columna IvaMensual del contribuyente, como texto ("Sí" si declara por meses).
    virtual QString IvaMensual(const QString &codigo) = 0;
    // Cierto si hay algún contribuyente; si no, avisa al usuario y da false.
    virtual bool HayContribuyentes() = 0;
    // El buscador de contribuyentes (tipo "EntradaDatos"): el código elegido o
    // un texto vacío si el usuario no eligió ninguno.
    virtual QString BuscarCodigo() = 0;
    // Los contribuyentes en el orden pedido; con `soloConEmail`, los que tienen
    // dirección de correo. Es el resultado de ConsultaListaCodigos.
    virtual QVector<FilaCodigo> ListarCodigos(OrdenCodigos orden, bool soloConEmail) = 0;
};

// La consulta de la lista de EdLim, en el SQL de Jet que traduce la capa de datos.
QString ConsultaListaCodigos(OrdenCodigos orden, bool soloConEmail);
