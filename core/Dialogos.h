#pragma once

#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

// Todos los mensajes, preguntas, diálogos de fichero y de carpeta y los
// pitidos del programa pasan por esta interfaz. La implementación de Qt
// (core/ui/DialogosQt) muestra los cuadros reales; las pruebas instalan
// DialogosGuion, que anota cada texto y da la respuesta prevista.
//
// Los textos se pasan tal y como el sistema los define: el salto de línea es
// un retorno de carro solo ("\r"); sólo la implementación de Qt lo convierte
// al mostrarlo.

enum class Icono { Ninguno, Informacion, Pregunta, Aviso, Critico };
enum class Botones { Aceptar, AceptarCancelar, SiNo, SiNoCancelar, ReintentarCancelar, AbortarReintentarIgnorar };
enum class Respuesta { Aceptar, Cancelar, Si, No, Reintentar, Abortar, Ignorar };

struct Mensaje {
    QString texto;
    QString titulo = QStringLiteral("Información");
    Icono icono = Icono::Informacion;
    Botones botones = Botones::Aceptar;
    // Botón por defecto; si no se indica, el primero de `botones`.
    std::optional<Respuesta> defecto;
};

class Dialogos {
public:
    virtual ~Dialogos() = default;

    // Muestra un mensaje o una pregunta y devuelve el botón elegido. Cerrar el
    // cuadro (Esc) da Cancelar, o No cuando los botones son Sí/No.
    virtual Respuesta mensaje(const Mensaje &m) = 0;

    // Pide un texto. `oculto` muestra asteriscos (contraseñas). Vacío si se cancela.
    virtual std::optional<QString> pedirTexto(const QString &texto, const QString &titulo,
                                              const QString &inicial, bool oculto) = 0;

    // Diálogos de fichero: devuelven la ruta elegida o un texto vacío si se cancela.
    virtual QString abrirFichero(const QString &titulo, const QString &carpeta, const QString &filtro) = 0;
    virtual QString guardarFichero(const QString &titulo, const QString &inicial, const QString &filtro) = 0;
    virtual QString elegirCarpeta(const QString &titulo, const QString &inicial) = 0;

    // El pitido del sistema.
    virtual void pitido() = 0;
};

// El servicio de diálogos del proceso. Sin ninguno instalado, responde con el
// botón por defecto y no muestra nada.
Dialogos &dialogos();
// Instala un servicio y devuelve el anterior (las pruebas lo restauran).
std::unique_ptr<Dialogos> instalarDialogos(std::unique_ptr<Dialogos> d);

// Respuesta por defecto de un juego de botones.
Respuesta respuestaPorDefecto(const Mensaje &m);

// Atajos de uso común.
// Mensaje con el icono de información titulado "Información".
void MsgInformacion(const QString &texto, const QString &titulo = QStringLiteral("Información"));
// Pregunta Sí/No con el icono de pregunta; true si se contesta Sí.
bool Preguntar(const QString &texto, const QString &titulo = QStringLiteral("Información"),
               Respuesta defecto = Respuesta::Si);
void Pitido();
