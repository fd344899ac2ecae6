// La combinación de una carta: un documento cualquiera con los datos del
// contribuyente puestos en sus marcas, y un valor cualquiera que, puesto en
// el texto enriquecido, se lee tal como se escribió.
#include <QTextDocument>

#include "ComunFuzz.h"
#include "accounts/Cartas.h"
#include "core/rtf/Rtf.h"

FUZZ_INICIAR_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype corte = entrada.indexOf('\0');
    const QByteArray documento = corte < 0 ? entrada : entrada.left(corte);
    const QString valor = QString::fromUtf8(corte < 0 ? QByteArray() : entrada.mid(corte + 1));

    DatosCarta datos;
    datos.campo = [&valor](const QString &) { return QVariant(valor); };
    datos.casilla = [&valor](int n) {
        if (n < 0 || n > 999)
            __builtin_trap();
        return valor;
    };
    CombinarCarta(documento, {QStringLiteral("Nombre"), QStringLiteral("AñoNacimiento")}, datos);

    // Sin caracteres de control ni sustitutos sueltos, el valor se lee igual.
    for (QChar c : valor)
        if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() == 0xFFFD)
            return 0;
    QTextDocument doc;
    if (!Rtf::Leer("{\\rtf1\\ansi\\uc1 [" + TextoRtf(valor) + "]}", doc))
        __builtin_trap();
    if (doc.toPlainText() != QLatin1Char('[') + valor + QLatin1Char(']'))
        __builtin_trap();
    return 0;
}
