#pragma once

#include <QList>
#include <QString>

// Un destinatario: clase 1 "para", 2 copia, 3 copia oculta. El sistema pone la
// dirección en `nombre`; si `direccion` tiene algo, manda ésta.
struct DestinatarioCorreo {
    int clase = 1;
    QString nombre;
    QString direccion;
};

struct AdjuntoCorreo {
    QString ruta;
    QString nombre;
};

// Abre la ventana de redacción del programa de correo del usuario con el
// mensaje ya puesto (xdg-email, con la lista de argumentos); el usuario lo
// envía desde allí. Sin xdg-email se abre una dirección mailto: con cada
// parte codificada (sin adjuntos). Los fallos se muestran con TextoErrorMAPI
// (título "Información"); quien llama no se entera.
void EnviarCorreo(const QList<AdjuntoCorreo> &adjuntos, const QList<DestinatarioCorreo> &destinatarios,
                  const QString &asunto, const QString &cuerpo);

// El texto de un resultado del correo seguido de " [código]"; sólo el código
// entre corchetes si no tiene texto.
QString TextoErrorMAPI(int codigo);

// La dirección mailto: del mensaje, con cada parte codificada.
QString DireccionMailto(const QList<DestinatarioCorreo> &destinatarios, const QString &asunto, const QString &cuerpo);
