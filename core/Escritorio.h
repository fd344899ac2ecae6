#pragma once

#include <memory>
#include <QString>
#include <QStringList>
#include <QUrl>

// Lo que el programa pide al escritorio: abrir un documento, una página o un
// correo con el visor que tenga el usuario, y arrancar otro programa. Todo
// pasa por aquí para que las pruebas lo vean sin abrir nada.
class Escritorio {
public:
    virtual ~Escritorio() = default;
    // Abre la dirección con el programa del escritorio (QDesktopServices).
    virtual bool abrirUrl(const QUrl &url) = 0;
    // Arranca el programa con su lista de argumentos, sin esperar a que termine.
    virtual bool iniciarPrograma(const QString &programa, const QStringList &argumentos) = 0;
};

// El servicio del proceso (por omisión, el del escritorio real).
Escritorio &escritorio();
// Instala otro servicio y devuelve el anterior (nullptr vuelve al real).
std::unique_ptr<Escritorio> instalarEscritorio(std::unique_ptr<Escritorio> e);

// Cierto si la dirección es de las que el programa abre: http, https, mailto o
// un fichero local.
bool DireccionPermitida(const QUrl &url);

// La dirección que corresponde a un texto: una dirección web o de correo tal
// cual, cualquier otra cosa como ruta de un fichero local.
QUrl DireccionDeTexto(const QString &texto);

// Abre una página o un documento. Un texto vacío no hace nada. Si no se puede
// abrir (o no es una dirección permitida) muestra "No se ha podido acceder a
// la página " + el texto. Devuelve si se abrió.
bool AbrirEnEscritorio(const QString &texto);

// La dirección "mailto:" con cada parte codificada (%XX en UTF-8).
QUrl UrlCorreo(const QString &para, const QString &copia, const QString &copiaOculta,
               const QString &asunto, const QString &cuerpo);

// Abre la ventana de redacción del programa de correo; no muestra nada.
bool AbrirCorreoEscritorio(const QString &para, const QString &copia, const QString &copiaOculta,
                           const QString &asunto, const QString &cuerpo);
