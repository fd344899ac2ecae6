#pragma once

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include <QHash>
#include <QString>

// Lector y escritor de JSON propio del programa (JsonConverter). Se lee con
// él lo que contesta la AEAT: los miembros quedan en el orden de la respuesta,
// las listas se numeran desde 1 y un número de muchas cifras queda como texto
// para no perder ninguna (QJson ordena los miembros y cambia los números).

class DiccionarioJson;
class ListaJson;

// Un valor del árbol: nulo, lógico, número, texto, diccionario o lista.
// Indefinido sólo sirve al escritor (un miembro sin valor no se escribe).
class ValorJson
{
public:
    enum class Tipo { Indefinido, Nulo, Logico, Numero, Texto, Diccionario, Lista };

    ValorJson() = default;
    static ValorJson nulo();
    ValorJson(bool b) : m_valor(b) {}
    ValorJson(double d) : m_valor(d) {}
    ValorJson(int n) : m_valor(static_cast<double>(n)) {}
    ValorJson(const QString &s) : m_valor(s) {}
    ValorJson(const char *s) : m_valor(QString::fromUtf8(s)) {}
    ValorJson(std::shared_ptr<DiccionarioJson> d) : m_valor(std::move(d)) {}
    ValorJson(std::shared_ptr<ListaJson> l) : m_valor(std::move(l)) {}

    Tipo tipo() const;
    bool esNulo() const { return tipo() == Tipo::Nulo; }
    bool esTexto() const { return tipo() == Tipo::Texto; }
    bool esDiccionario() const { return tipo() == Tipo::Diccionario; }
    bool esLista() const { return tipo() == Tipo::Lista; }

    bool logico() const;
    double numero() const;
    // El texto; para un número o un lógico, su forma escrita en JSON.
    QString texto() const;
    // nullptr si el valor no es un diccionario (o una lista).
    const DiccionarioJson *diccionario() const;
    const ListaJson *lista() const;
    DiccionarioJson *diccionario();
    ListaJson *lista();

private:
    struct Nulo {
    };
    std::variant<std::monostate, Nulo, bool, double, QString, std::shared_ptr<DiccionarioJson>,
                 std::shared_ptr<ListaJson>>
        m_valor;
};

// Diccionario: claves que distinguen mayúsculas, en el orden en que se leyeron.
// Poner una clave que ya está cambia su valor y la deja en su sitio.
class DiccionarioJson
{
public:
    bool existe(const QString &clave) const { return m_indice.contains(clave); }
    int cuenta() const { return static_cast<int>(m_miembros.size()); }
    QStringList claves() const;
    // El valor de la clave (Indefinido si no está).
    ValorJson valor(const QString &clave) const;
    void poner(const QString &clave, ValorJson v);
    const std::vector<std::pair<QString, ValorJson>> &miembros() const { return m_miembros; }

private:
    std::vector<std::pair<QString, ValorJson>> m_miembros;
    QHash<QString, int> m_indice;
};

// Lista con los elementos numerados desde 1.
class ListaJson
{
public:
    int cuenta() const { return static_cast<int>(m_elementos.size()); }
    // El elemento n (1 a cuenta()); Indefinido fuera de esos límites.
    ValorJson elemento(int n) const;
    void anadir(ValorJson v) { m_elementos.push_back(std::move(v)); }
    const std::vector<ValorJson> &elementos() const { return m_elementos; }

private:
    std::vector<ValorJson> m_elementos;
};

// Error de un texto que no es JSON (ErrorVelmora con este número y el
// mensaje "Error parsing JSON:", el trozo, la marca y lo que se esperaba).
inline constexpr int kErrorJson = 10001;
// Niveles de objetos y listas anidados que admite el lector.
inline constexpr int kProfundidadMaximaJson = 256;

// Lee el texto en un árbol cuya raíz es un diccionario o una lista. Lanza
// ErrorVelmora 10001 si el texto no es JSON o anida demasiados niveles.
ValorJson LeerJson(const QString &texto);

// El valor como texto JSON. Con sangría, cada miembro y elemento va en su
// línea (CR LF) sangrado con ella una vez por nivel.
QString EscribirJson(const ValorJson &valor, const QString &sangria = QString(), int nivel = 0);
// La sangría dada como número de blancos por nivel.
QString EscribirJson(const ValorJson &valor, int blancos, int nivel = 0);
