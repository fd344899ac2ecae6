#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// Diseño de un informe: secciones (bandas) con sus controles, medidas en twips
// (1440 por pulgada). Se lee de un fichero JSON de resources/<subsistema>/:
//
//   {
//     "informe": "RptResultado",               nombre del diseño
//     "titulo": "Resultado de Sociedades",     título (caption) de la ventana y de lo exportado
//     "papel": "A4", "horizontal": false,      tamaño del papel (A4, A3, A5, Carta, Legal)
//     "margenes": [izquierdo, superior, derecho, inferior],       en twips (por defecto 300)
//     "fuente": {"nombre": "Arial", "tamano": 8.25},              fuente de todo control sin la suya
//     "secciones": [
//       {"nombre": "Pagina", "tipo": "cabeceraPagina", "alto": 2160, "controles": [...]},
//       ...
//     ]
//   }
//
// Tipos de sección: cabeceraInforme, cabeceraPagina, cabeceraGrupo, detalle,
// pieGrupo, piePagina, pieInforme. Las cabeceras de grupo van antes del detalle
// (de fuera adentro) y sus pies después, en orden inverso, como en el diseñador
// de informes. Una cabecera de grupo con "campo" rompe cuando cambia el valor de
// esa columna; sin él, el grupo es un nivel de un origen jerárquico (cada fila
// del nivel es un grupo y sus hijas el nivel siguiente). Otras claves de
// sección: "visible" (por defecto true) y "saltoDespues" (salto de página tras
// la sección).
//
// Controles: {"tipo": ..., "nombre": ..., "x", "y", "ancho", "alto" (twips desde la
// esquina de la sección)} y, según el tipo:
//   etiqueta  "texto"; admite "%D" (fecha larga de hoy), "%p" (página), "%P" (páginas) y
//             "%%" (un "%": "%%Declarante" se lee "%Declarante")
//   texto     "campo" (columna, sin distinguir mayúsculas), "formato" ("#,##0.00", "0.00",
//             "dd-MM-yyyy"...)
//   funcion   "campo", "funcion" (suma, cuenta, minimo, maximo, media) y "formato": en un
//             grupo, sobre las filas de detalle del grupo; en el informe, sobre todas; en la
//             cabecera o el pie de página, el acumulado hasta ese punto (suma y sigue)
//   linea     de la esquina (x, y) a (x + ancho, y + alto)
//   forma     "forma": rectangulo, redondeado o elipse
//   imagen    "fichero", relativo a la carpeta del diseño
// Comunes: "alineacion" (izquierda, derecha, centro), "fuente" {"nombre", "tamano",
// "negrita", "cursiva", "subrayado"}, "colorTexto", "colorFondo", "colorBorde"
// ("#RRGGBB" o "&H00BBGGRR"), "opaco" (fondo pintado), "estiloBorde" (ninguno, solido,
// guiones, puntos) y "grosorBorde" (twips).

enum class TipoSeccion { CabeceraInforme, CabeceraPagina, CabeceraGrupo, Detalle, PieGrupo, PiePagina, PieInforme };
enum class TipoControl { Etiqueta, Texto, Funcion, Linea, Forma, Imagen };
enum class FuncionControl { Ninguna, Suma, Cuenta, Minimo, Maximo, Media };
enum class Alineacion { Izquierda, Derecha, Centro };
enum class EstiloBorde { Ninguno, Solido, Guiones, Puntos };
enum class FormaControl { Rectangulo, Redondeado, Elipse };

struct FuenteInforme {
    QString nombre = QStringLiteral("Arial");
    double tamano = 8.25; // puntos
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
};

struct ControlInforme {
    TipoControl tipo = TipoControl::Etiqueta;
    QString nombre;
    QRect rect; // twips, relativo a la sección
    QString texto;
    QString campo;
    FuncionControl funcion = FuncionControl::Ninguna;
    QString formato;
    Alineacion alineacion = Alineacion::Izquierda;
    FuenteInforme fuente;
    QColor colorTexto = Qt::black;
    QColor colorFondo = Qt::white;
    QColor colorBorde = Qt::black;
    bool opaco = false;
    EstiloBorde estiloBorde = EstiloBorde::Ninguno;
    int grosorBorde = 15;
    FormaControl forma = FormaControl::Rectangulo;
    QImage imagen;
    // El texto que no cabe a lo ancho sigue en más líneas y su sección crece
    // lo que haga falta: ningún valor queda cortado.
    bool crecer = false;
};

struct SeccionInforme {
    QString nombre;
    TipoSeccion tipo = TipoSeccion::Detalle;
    int alto = 0;
    bool visible = true;
    bool saltoDespues = false;
    QString campo; // ruptura de una cabecera de grupo; vacío en un nivel jerárquico
    std::vector<ControlInforme> controles;

    // Control por nombre, sin distinguir mayúsculas; nullptr si no lo tiene.
    ControlInforme *control(const QString &nombre);
    const ControlInforme *control(const QString &nombre) const;
};

class DisenoInforme
{
public:
    QString nombre;
    QString titulo;
    QSize papel = QSize(11900, 16840); // twips (A4 vertical)
    int margenIzquierdo = 300, margenSuperior = 300, margenDerecho = 300, margenInferior = 300;
    std::vector<SeccionInforme> secciones;

    // Lee un diseño. Lanza ErrorVelmora con un mensaje en español cuando el
    // fichero no existe (53) o no es un diseño válido (321); nunca devuelve
    // un diseño a medias.
    static DisenoInforme cargar(const QString &fichero);
    // Lee un diseño de un texto JSON; `carpeta` es donde se buscan las imágenes.
    static DisenoInforme desdeTexto(const QByteArray &json, const QString &nombreFichero, const QString &carpeta);

    // Sección por nombre, sin distinguir mayúsculas; nullptr si no la tiene.
    SeccionInforme *seccion(const QString &nombre);
    const SeccionInforme *seccion(const QString &nombre) const;
    // Control `control` de la sección `seccion`; nullptr si falta cualquiera de los dos.
    ControlInforme *control(const QString &seccion, const QString &control);

    // Índices de las secciones de cada clase (-1 si falta) y de los grupos,
    // de fuera adentro: cabeceras[i] se cierra con pies[i].
    int indiceSeccion(TipoSeccion tipo) const;
    std::vector<int> cabecerasGrupo() const;
    std::vector<int> piesGrupo() const;

    // Ancho útil entre márgenes.
    int anchoUtil() const { return papel.width() - margenIzquierdo - margenDerecho; }
};

// Errores del motor de informes.
namespace NumErrorInforme
{
inline constexpr int DisenoNoValido = 321;       // formato de fichero no válido
inline constexpr int ColumnaNoEncontrada = 3265; // elemento no encontrado en la colección
} // namespace NumErrorInforme
