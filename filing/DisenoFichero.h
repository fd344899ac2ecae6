#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/ErrorVelmora.h"

// Una fila del diseño de un fichero telemático: un campo de los registros de
// una hoja. Sus quince elementos, en el orden en que se escriben en la fila.
struct CampoDiseno {
    std::int16_t NumCampo = 0;   // 0: fin de la hoja
    std::int16_t Elemento1 = 0;  // se conserva; nadie lo lee
    std::int16_t Elemento2 = 0;  // se conserva; nadie lo lee
    QString CodigoOrigen;        // de dónde sale el valor; vacío: del impreso según el tipo
    QString TipoDato;            // letra de tipo del campo
    std::int16_t IndexCampo = 0; // el campo del impreso (o un selector)
    QString TextoFijo;           // la constante de "Cons"
    std::int16_t MaxCaracteres = 0;
    std::int16_t Omitir = 0;      // distinto de 0: la fila no se escribe
    std::int16_t IndexCampo2 = 0; // un segundo campo, o un interruptor
    QString Elemento10;           // se conserva; nadie lo lee
    QString TextoMarca;
    std::int16_t Inicio = 0; // posición en el registro, desde 1; 0: no se escribe
    std::int16_t Longitud = 0;
    QString HojaOrigen; // hoja del impreso de la que se toma; blanco: la que se escribe
};

// La tabla del diseño: filas por hoja (desde 1) y fila (desde 0). Cada
// escritor la rehace vacía antes de cargar el diseño de su modelo.
class DisenoFichero
{
public:
    // Hojas 0 a `hojas` y filas 0 a `filas` de cada una, todas vacías.
    void dimensionar(int hojas, int filas);
    int ultimaHoja() const { return static_cast<int>(m_filas.size()) - 1; }
    int ultimaFila() const { return m_ultimaFila; }
    // Lanza ErrorVelmora 9 ("Subíndice fuera del intervalo") fuera de la tabla.
    CampoDiseno &fila(int hoja, int fila);
    const CampoDiseno &fila(int hoja, int fila) const;
    // Las filas con NumCampo distinto de 0 de una hoja, hasta la primera que lo tiene a 0.
    int filasUsadas(int hoja) const;

private:
    std::vector<std::vector<CampoDiseno>> m_filas;
    int m_ultimaFila = -1;
};

// Hojas y filas de la tabla de cada modelo (200: 35 y 250; 193: 7 y 250;
// 202 y 210: 2 y 190; 123: 1 y 190). false si el modelo no tiene fichero.
bool DimensionesDiseno(const QString &modelo, int &hojas, int &filas);
// Nombre del fichero de diseño del modelo: "200_pdf", "193_Pdf", ...
QString NombreFicheroDiseno(const QString &modelo);

// Carga el diseño del modelo desde la carpeta del año del programa (el
// nombre se busca sin distinguir mayúsculas). Sin fichero avisa "Faltan
// ficheros necesarios para efectuar el listado." y da false. Un diseño mal
// escrito lanza ErrorVelmora kErrorDisenoFichero con la hoja y la fila.
bool CargarDisenoFichero(const QString &modelo, int hojas, int filas, DisenoFichero &diseno);
// Lo mismo desde un fichero dado (para la herramienta y las pruebas).
void CargarDisenoDeFichero(const QString &ruta, const QString &nombre, int hojas, int filas, DisenoFichero &diseno);
// Lo mismo desde el texto del diseño ya descodificado.
void CargarDisenoDeTexto(const QString &texto, const QString &nombre, int hojas, int filas, DisenoFichero &diseno);

inline constexpr int kErrorDisenoFichero = 3343; // formato no reconocido

// --- La forma guardada ---

// La última línea de un fichero de texto (Windows-1252); vacía si está vacío.
QString LeerUltimaLinea(const QString &ruta);
// Deshace la sustitución con que se guarda el diseño en una sola línea.
QString DecodificarPlantilla(const QString &texto);
// La sustitución inversa: el diseño en una sola línea. Lanza ErrorVelmora
// kErrorDisenoFichero si el texto trae uno de los bytes de la tabla.
QString CodificarPlantilla(const QString &texto);
// El fichero guardado entero: una línea de cabecera y la línea del diseño.
QString FicheroDisenoGuardado(const QString &texto);

// --- Rutinas de texto ---

// El texto entre dos marcas, sin blancos a los lados (los saltos de línea
// quedan); vacío si no está la primera. Sin segunda marca, hasta el final.
QString ExtraerEntre(const QString &texto, const QString &inicio, const QString &fin);
// Las filas (clave, valor) de la sección de `marca`; vacío si no está.
// Lanza ErrorVelmora kErrorDisenoFichero ante una línea vacía o sin "=".
void LeerSeccionClaves(const QString &texto, const QString &marca, std::vector<std::pair<QString, QString>> &filas);
// Trocea el texto por el separador guardando los trozos desde `primero`;
// devuelve el índice siguiente al último trozo (`primero` si el texto está vacío).
std::int16_t TrocearCadena(const QString &texto, QChar separador, QStringList &trozos, int primero);
// Quita cada aparición del carácter; cambia también el texto recibido.
QString QuitarCaracter(QString &texto, QChar caracter);
// Quita todos los blancos.
QString QuitarEspacios(const QString &texto);
