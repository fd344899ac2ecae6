// Las filas de la lista de teléfonos y correos (nombre, NIF, teléfono y correo
// tecleados en las fichas) y el correo a su dirección, con textos cualesquiera.
#include <cstddef>
#include <cstdint>

#include <QUrl>
#include <QUrlQuery>

#include "accounts/ListaContactos.h"
#include "core/RutinasGenerales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::vector<Contacto> c = ContactosDeLineas({texto});
    if (c.size() != 1)
        __builtin_trap();
    // El teléfono limpio no conserva ninguno de los separadores quitados.
    for (QChar ch : c[0].telefono)
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('.') || ch == QLatin1Char('-') || ch == QLatin1Char('(') ||
            ch == QLatin1Char(')'))
            __builtin_trap();
    // La dirección entera va al destinatario: nunca añade copias ni asunto.
    // (Un no-carácter de Unicode, como U+FFFF, lo cambia QUrl por U+FFFD.)
    for (QChar ch : texto)
        if (ch.isNonCharacter())
            return 0;
    const QUrl u = UrlCorreo(texto, QString(), QString(), QStringLiteral("De"), QString());
    if (u.isValid() &&
        (u.path(QUrl::FullyDecoded) != texto.trimmed() ||
         QUrlQuery(u).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded) != QStringLiteral("De")))
        __builtin_trap();
    return 0;
}
