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
    // Los que el documento de texto usa para sí (separadores de línea y de
    // párrafo, marcas de marco, objeto) tampoco cuentan, y su texto plano da
    // el blanco duro como un blanco.
    for (QChar c : valor) {
        const char16_t u = c.unicode();
        if (u < 0x20 || c.isSurrogate() || u == 0xFFFD || u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1 ||
            u == 0xFFFC)
            return 0;
    }
    QTextDocument doc;
    if (!Rtf::Leer("{\\rtf1\\ansi\\uc1 [" + TextoRtf(valor) + "]}", doc))
        __builtin_trap();
    QString esperado = QLatin1Char('[') + valor + QLatin1Char(']');
    esperado.replace(QChar(0x00A0), QLatin1Char(' '));
    if (doc.toPlainText() != esperado)
        __builtin_trap();
    return 0;
}
