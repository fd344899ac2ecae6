#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Una entrada de la tabla de campos de una ventana de entrada: qué caja de
// Cmp se enlaza, con qué columna, con qué formato y con qué lista de valores.
//
// El formato (FormatoCampo) son 5 caracteres: la letra del tipo (distingue
// mayúsculas: "n" y "N" no son lo mismo), dos dígitos de longitud y dos de
// decimales o dos blancos. En "L" el segundo carácter es el tipo con que se
// guarda el código ("A" texto, "N" entero) y el tercero las letras del código.
//
// La lista (ListaCampo) es "@" sin lista; si no, 4 caracteres de ancho
// ("****" el de la caja más 15 twips, o twips en cuatro dígitos), 2 de filas
// y los pares texto mostrado|valor guardado separados por "|".
struct DefinicionCampo {
    int ayuda = 0;   // número de contexto de ayuda de la caja
    int indice = 0;  // elemento de Cmp (0 a 125)
    QString columna; // columna de la tabla de la ventana
    QString formato; // FormatoCampo, 5 caracteres
    QString lista = QStringLiteral("@");
};

inline constexpr int kPrimerCampo = 0;
inline constexpr int kUltimoCampo = 125;
inline const QString kSinLista = QStringLiteral("@");

// El tag de la caja: el formato seguido de la lista.
inline QString TagCampo(const DefinicionCampo &d)
{
    return d.formato + d.lista;
}
// La letra del tipo del tag (vacía si no hay tag).
QChar LetraFormato(const QString &tag);
// La longitud máxima que se puede teclear para el formato: M y L 0 (sin
// límite); A, n, N y F la longitud; D y S longitud + decimales + 1; ninguna
// para otra letra (la caja queda como estaba).
std::optional<int> LongitudMaxima(const QString &formato);
// La lista del tag (desde su 6º carácter); "@" si no tiene.
QString ListaDeTag(const QString &tag);

// La expresión SQL que saca de una columna de lista el texto tras su código de
// n letras: ",mid([" + columna + "]," + (n + 2) + ") as v" + columna.
QString ExpresionMid(const QString &columna, int n);

// --- La descripción de una lista ("****03" + pares) ---
// Cierto si la descripción tiene lista.
bool TieneLista(const QString &lista);
// Filas que enseña el desplegable (caracteres 5 y 6).
int FilasLista(const QString &lista);
// Ancho en twips (caracteres 1 a 4); -1 para "****", el ancho de la caja.
int AnchoLista(const QString &lista);
// Los textos que se muestran (elementos pares), en su orden.
QStringList TextosLista(const QString &lista);
// El texto mostrado del valor guardado; vacío si no está en la lista.
QString TextoDeValor(const QString &lista, const QString &valor);
// El valor guardado del texto mostrado; vacío si no está en la lista.
QString ValorDeTexto(const QString &lista, const QString &texto);
