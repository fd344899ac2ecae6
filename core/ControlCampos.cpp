#include "core/ControlCampos.h"

#include <Qt>

#include "core/Dialogos.h"
#include "core/RutinasGenerales.h"

namespace {

// Compares with ASCII '0' to '9' because QChar::isDigit also accepts digits of other scripts,
// which toInt does not convert. Empty text is not a number here.
bool todoDigitos(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool esDigito(int tecla)
{
    return tecla >= '0' && tecla <= '9';
}

} // namespace

QString ValidarDNI(QString &nif)
{
    nif = nif.trimmed().toUpper();
    // The length test is needed because left(8) returns a shorter text whole: "1234567" would
    // otherwise pass as all digits.
    if (nif.size() <= 7 || !todoDigitos(nif.left(8)))
        return nif;
    const int n = nif.left(8).toInt();
    // The remainder is 0 to 22, so it always falls inside the 23 letters. For 12345678 it is 14,
    // which gives 'Z'.
    QChar letra = kLetrasNif.at(n % 23);
    if (nif.size() == 9 && nif.at(8) != letra) {
        const QChar tecleada = nif.at(8);
        Pitido();
        const Respuesta r = dialogos().mensaje(Mensaje{
            QStringLiteral("El dígito de control  '") + tecleada +
                QStringLiteral("'  de este Dni es erróneo, el correcto es  '") + letra +
                QStringLiteral("'. ¿Desea cambiarlo?"),
            QStringLiteral("Información"), Icono::Informacion, Botones::SiNo, {}});
        if (r != Respuesta::Si)
            letra = tecleada;
    }
    // Eight bare digits gain their letter here; beyond 9 characters nothing is compared and the
    // tail is replaced.
    nif = nif.left(8) + letra;
    return nif;
}

QString DigitosIBAN(const QString &pais)
{
    if (pais.size() != 2 || todoDigitos(pais))
        return {};
    QString r;
    for (const QChar c : pais.toUpper()) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return {};
        // 'E' gives 14 and 'S' gives 28, so "ES" becomes "1428", and "142800" with the zeros that
        // hold the place of the check digits.
        r += QString::number(c.unicode() - 'A' + 10);
    }
    return r + QStringLiteral("00");
}

QString ValidarIBAN(const QString &pais, const QString &cuenta)
{
    const QString p = pais.toUpper();
    const QString digitosPais = DigitosIBAN(p);
    if (digitosPais.isEmpty())
        return {};
    QString numero = cuenta;
    numero.remove(QLatin1Char(' '));
    if (numero.size() < 20 || !todoDigitos(numero))
        return {};
    numero += digitosPais;
    // Módulo 97 por bloques de 7 cifras, arrastrando el resto en dos cifras:
    // nunca pasa de 9 cifras, por larga que sea la cuenta.
    QString resto;
    for (qsizetype i = 0; i < numero.size(); i += 7) {
        // For the account 12345678901234567890 and "ES" the blocks leave 48, 88, 31 and 0:
        // 1234567, then 488901234, 885678901 and 3142800, each modulo 97.
        const qint64 v = (resto + numero.mid(i, 7)).toLongLong();
        resto = QStringLiteral("%1").arg(v % 97, 2, 10, QLatin1Char('0'));
    }
    // The remainder is 0 to 96, so the result is 98 down to 2; the padding turns 2 into "02".
    return p + QStringLiteral("%1").arg(98 - resto.toInt(), 2, 10, QLatin1Char('0'));
}

QString CerosMascara(const QString &formato)
{
    bool ok = false;
    const int n = formato.mid(3, 2).toInt(&ok);
    // A missing, non-numeric or non-positive count gives no zeros, so QString is not built with a
    // negative size.
    return ok && n > 0 ? QString(n, QLatin1Char('0')) : QString();
}

void SoloDigitos(int &tecla)
{
    if (tecla != kTeclaRetroceso && tecla != kTeclaEsc && !esDigito(tecla))
        tecla = 0;
}

void TeclaImporte(CajaTexto &caja, int &tecla)
{
    if (tecla == kTeclaRetroceso || tecla == kTeclaEsc || esDigito(tecla))
        return;
    if (tecla == ',' || tecla == '.') {
        tecla = ',';
        const qsizetype coma = caja.texto.indexOf(QLatin1Char(','));
        // A second comma is not written; the cursor jumps past the existing one. In "12,50" the
        // comma is at 2 and the cursor goes to 3.
        if (coma >= 0) {
            tecla = 0;
            caja.cursor = static_cast<int>(coma) + 1;
        } else if (caja.texto.isEmpty()) {
            // The comma is already in the new text, so the key is swallowed to avoid writing it
            // twice. With "D1202" the field shows "0,00" and the cursor waits at 2, on the first
            // decimal.
            tecla = 0;
            caja.texto = QStringLiteral("0,") + CerosMascara(caja.tag);
            caja.cursor = 2;
        }
        return;
    }
    if (tecla == '-') {
        tecla = 0;
        const qsizetype menos = caja.texto.indexOf(QLatin1Char('-'));
        if (menos >= 0) {
            // Se quita el signo mismo, esté donde esté.
            caja.texto.remove(menos, 1);
            // Keeps the cursor beside the same character: "-12" with the cursor at 3 becomes "12"
            // with it at 2. A cursor before the sign stays put.
            if (caja.cursor > menos)
                --caja.cursor;
        } else if (!caja.texto.isEmpty()) {
            caja.texto.prepend(QLatin1Char('-'));
            ++caja.cursor;
        }
        return;
    }
    tecla = 0;
}

void TeclaDecimal(const QString &texto, int &tecla)
{
    if (tecla == kTeclaRetroceso || tecla == kTeclaEsc || esDigito(tecla))
        return;
    // The text is read-only here, so a leading comma cannot be completed to "0," as TeclaImporte
    // does, and is swallowed.
    if ((tecla == ',' || tecla == '.') && !texto.isEmpty() && !texto.contains(QLatin1Char(','))) {
        tecla = ',';
        return;
    }
    tecla = 0;
}

void ControlTecla(CajaTexto &caja, int &tecla, const QString &formato)
{
    const QString f = formato.isEmpty() ? caja.tag : formato;
    const QChar tipo = f.isEmpty() ? QChar() : f.at(0);
    if (tipo == QLatin1Char('N') || tipo == QLatin1Char('n'))
        SoloDigitos(tecla);
    else if (tipo == QLatin1Char('D')) {
        // TeclaImporte lee los decimales del formato del campo.
        CajaTexto c{caja.texto, caja.cursor, f};
        TeclaImporte(c, tecla);
        // TeclaImporte worked on the copy, so its text and cursor must be brought back; the tag of
        // the box stays as it was.
        caja.texto = c.texto;
        caja.cursor = c.cursor;
    } else if (tipo == QLatin1Char('L'))
        tecla = 0;
    // The digit and amount filters have already cleared Intro; this catches it in the fields that
    // accept everything.
    if (tecla == kTeclaIntro)
        tecla = 0;
}

Navegacion TeclasNavegacion(int &teclaQt, bool mayusculas, bool control, bool alt)
{
    if (mayusculas || control || alt)
        return Navegacion::Nada;
    switch (teclaQt) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        teclaQt = 0;
        return Navegacion::Siguiente;
    case Qt::Key_Up:
        teclaQt = 0;
        return Navegacion::Anterior;
    case Qt::Key_F1:
        return Navegacion::Ayuda;
    default:
        return Navegacion::Nada;
    }
}

bool EsCampoQueSeSalta(const QString &ventana, int indice)
{
    if (ventana != QLatin1String("TipoRenta210"))
        return false;
    switch (indice) {
    case 6: case 8: case 10: case 13: case 14: case 16:
        return true;
    default:
        return false;
    }
}

bool SaltarCampo(const QString &ventana, int indice)
{
    if (!EsCampoQueSeSalta(ventana, indice))
        return false;
    MoverFoco(true);
    return true;
}
