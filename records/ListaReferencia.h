#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Listas de los selectores de referencia (municipios, países, administraciones
// y tipos de vía), leídas de los ficheros de la carpeta del año del programa.
// La ventana de cada selector sólo muestra las líneas, pasa la búsqueda y
// escribe la respuesta que le dan estas rutinas.

enum class Selector { Municipio, Pais, Administracion, TipoVia };

// Una línea de la lista con lo que se responde al elegirla.
struct EntradaReferencia {
    QString linea;   // el texto que muestra la lista
    QString codigo;  // municipio (5 caracteres), país, administración o tipo de vía
    QString nombre;  // nombre del municipio, país o administración; descripción del tipo de vía
    QString tercero; // provincia del municipio o delegación de la administración
};

// Un valor que el selector escribe en un campo de la ventana que lo abrió.
struct ValorCampo {
    int campo;
    QString valor;
    bool operator==(const ValorCampo &) const = default;
};

class ListaReferencia {
public:
    // Lee la lista del selector de la carpeta del año (Estado().carpetaAno()) o de
    // la carpeta indicada, con el nombre del fichero sin distinguir mayúsculas.
    // Si falta el fichero avisa con el mensaje de "No se encuentra el fichero"
    // y la lista queda vacía (sin provincias, los municipios siguen listados);
    // un fichero que no se puede leer va a TratarError.
    static ListaReferencia Cargar(Selector selector);
    static ListaReferencia Cargar(Selector selector, const QString &carpetaAno);

    Selector selector() const { return m_selector; }
    int cantidad() const { return static_cast<int>(m_entradas.size()); }
    bool vacia() const { return m_entradas.isEmpty(); }
    // Las líneas en el orden de la lista.
    QStringList lineas() const;
    const EntradaReferencia &entrada(int linea) const { return m_entradas.at(linea); }

    enum class Busqueda { SinTexto, Encontrada, NoEncontrada };
    struct ResultadoBusqueda {
        Busqueda estado = Busqueda::SinTexto;
        int linea = -1;
    };
    // Busca el texto, en mayúsculas, dentro de las líneas distinguiendo
    // mayúsculas. Municipios buscan desde la línea siguiente a `actual` (-1:
    // desde la primera) hasta el final; los demás, desde la primera. Sin texto
    // no hace nada; si no lo encuentra avisa "El valor no se ha encontrado.".
    ResultadoBusqueda Buscar(const QString &texto, int actual) const;

    // SeleccionMunicipio de la línea: código, ";", nombre, ";", provincia, ";".
    QString SeleccionMunicipio(int linea) const;

    // Elige la línea. Municipios dejan SeleccionMunicipio en
    // Estado().RetornoTexto y no devuelven campos (los reparte AsignarMunicipio);
    // los demás devuelven los campos que escribir según la etiqueta con que se
    // abrió el selector, ninguno con una etiqueta desconocida.
    QList<ValorCampo> Elegir(int linea, const QString &etiqueta) const;

private:
    explicit ListaReferencia(Selector selector) : m_selector(selector) {}

    Selector m_selector;
    QVector<EntradaReferencia> m_entradas;

    // Las lecturas de cada fichero (CargarValores lee también las provincias).
    void CargarValores(const QString &carpetaAno);
    void CargarPaises(const QString &carpetaAno);
    void CargarAdministraciones(const QString &carpetaAno);
    void CargarSiglas(const QString &carpetaAno);
};

// Reparte la respuesta del selector de municipios (Estado().RetornoTexto) en
// los campos de código, nombre y provincia de la ventana de la etiqueta
// ("ENT", "NR", "REP", "210") y vacía RetornoTexto. Sin respuesta no devuelve
// nada ni toca RetornoTexto.
QList<ValorCampo> AsignarMunicipio(const QString &etiqueta);
