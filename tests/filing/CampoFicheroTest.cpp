/*
 * Checks how the rows of a file design turn a form into a fixed-width record. ImpresoPrueba holds
 * a small form in memory and lends it through fuente(); Fichero() parses design text;
 * FormarRegistroHoja builds the record of a sheet and ValorCampoFichero places a single row.
 * GrabarFicheroTelematico receives the building step as a function, so that an error thrown while
 * building leaves the file on disk untouched.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <map>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/base/Texto1252.h"
#include "filing/CampoFichero.h"
#include "officialforms/HojasImpreso.h"

namespace
{

// Un impreso de prueba de dos hojas: cada campo en el hueco siguiente de su hoja.
struct ImpresoPrueba {
    HojasImpreso hojas;
    IndicesCampo indices;
    // Next free slot of each sheet; a sheet not seen yet starts at 0.
    std::map<int, int> siguiente;
    std::map<QString, QString> contribuyente;
    bool domicilia = false;

    ImpresoPrueba()
    {
        hojas.dimensionar(2);
        indices.dimensionar(2);
    }
    CampoImpreso &campo(int hoja, int indice, char tipo)
    {
        // Slots are handed out in order of arrival, whatever the field number: if field 20 is the
        // first one added it takes slot 0. The index table keeps the link between both.
        const int hueco = siguiente[hoja]++;
        indices.fijar(hoja, indice, static_cast<std::int16_t>(hueco));
        CampoImpreso &c = hojas[hoja][static_cast<size_t>(hueco)];
        c.TipoCampo = QLatin1Char(tipo);
        return c;
    }
    void texto(int hoja, int indice, const QString &t) { campo(hoja, indice, 'A').ValorAlfa = t; }
    void importe(int hoja, int indice, double v, char tipo = 'N') { campo(hoja, indice, tipo).ValorNume = v; }
    // The result points at this object's members and its function captures this, so the form must
    // outlive the source and the changes made to it later are seen.
    FuenteCamposFichero fuente() const
    {
        FuenteCamposFichero f;
        f.hojas = &hojas;
        f.indices = &indices;
        f.contribuyente = [this](const QString &c) {
            auto i = contribuyente.find(c);
            // A key that is not there gives an empty text, not an error.
            return i == contribuyente.end() ? QString() : i->second;
        };
        f.domiciliaPago = domicilia;
        // A fixed day, 5 March 2026, makes the rows that use today's date give the same result on
        // any run.
        f.hoy = [] { return QDate(2026, 3, 5); };
        return f;
    }
};

FicheroTelematico Fichero(const QString &texto, int hojas = 2, int filas = 20)
{
    FicheroTelematico f;
    f.modelo = QStringLiteral("200");
    CargarDisenoDeTexto(texto, QStringLiteral("200_pdf"), hojas, filas, f.diseno);
    return f;
}

// In each row the fourth value is the origin code, the fifth the data type, the sixth the field,
// and the thirteenth and fourteenth the start, counted from 1, and the length. A last value reads
// from another sheet: row j takes field 1 of sheet 2. Rows k and l aim at positions 1 to 3,
// already holding "DR2", to show that they are not written.
const char *const kDiseno = "[Hoja 1]\n"
                            "a=1,0,0,Cons,A,0,DR2,0,0,0,,,1,3,\n"
                            "b=2,0,0,Ejer,A,0,,0,0,0,,,4,4,\n"
                            "c=3,0,0,,A,1,,0,0,0,,,8,20,\n"
                            "d=4,0,0,,N,2,,0,0,0,,,28,15,\n"
                            "e=5,0,0,,N,3,,0,0,0,,,43,10,\n"
                            "f=6,0,0,,F,5,,0,0,0,,,53,8,\n"
                            "g=7,0,0,,P,8,,0,0,0,,,61,5,\n"
                            "h=8,0,0,Tele,N,9,,0,0,0,,,66,9,\n"
                            "i=9,0,0,Mes,N,10,,0,0,0,,,75,2,\n"
                            "j=10,0,0,,A,1,,0,0,0,,,77,4,2\n"
                            "k=11,0,0,,N,11,,0,1,0,,,1,3,\n"
                            "l=0,0,0,,N,11,,0,0,0,,,1,3,\n"
                            "\n"
                            "[Hoja 2]\n"
                            "a=1,0,0,,N,1,,0,0,0,,,1,15,\n";

ImpresoPrueba Rellenado()
{
    ImpresoPrueba p;
    p.texto(1, 1, QString::fromUtf8("Pérez Muñoz, José"));
    p.importe(1, 2, 1234.5);
    p.importe(1, 3, -250.75);
    // Fields 5, 6 and 7 are day, month and year; the F row names just the first and takes all
    // three.
    p.importe(1, 5, 5, 'n');
    p.importe(1, 6, 3, 'n');
    p.importe(1, 7, 2025, 'n');
    p.importe(1, 8, 21.5, 'P');
    p.texto(1, 9, QStringLiteral("91 234 56 78"));
    p.texto(1, 10, QStringLiteral("Septiembre"));
    p.importe(1, 11, 0);
    p.texto(2, 1, QStringLiteral("B12345678"));
    return p;
}

} // namespace

TEST(CampoFichero, FormaElRegistroDeUnImpresoByteAByte)
{
    ImpresoPrueba p = Rellenado();
    FicheroTelematico f = Fichero(QString::fromLatin1(kDiseno));
    std::int16_t hayDatos = 0;
    const QString r = FormarRegistroHoja(f, 1, 80, hayDatos, QStringLiteral("0.000"), 4, QString(), p.fuente());
    // The pieces follow rows a to j and add up to 80 bytes. Accents are lost but the Ñ stays as
    // one byte; 1234.5 becomes 123450 hundredths filled with zeros to 15; a negative amount gives
    // its first position to "N"; the date comes out as year, month and day; the phone loses its
    // spaces; "Septiembre" becomes 09; and the text from sheet 2 is cut to 4.
    const QByteArray esperado = QByteArray("DR2") + "2025" + "PEREZ MU\xD1OZ, JOSE   " + "000000000123450" +
                                "N000025075" + "20250305" + "02150" + "912345678" + "09" + "B123";
    EXPECT_EQ(aWindows1252(r), esperado);
    EXPECT_EQ(hayDatos, -1);
    // El diseño y el impreso quedan como estaban (nada se escribe fuera del registro).
    EXPECT_EQ(f.diseno.fila(1, 7).CodigoOrigen, QStringLiteral("Tele"));
    EXPECT_EQ(f.diseno.fila(1, 8).TipoDato, QStringLiteral("N"));
    EXPECT_EQ(p.hojas[1][0].ValorAlfa, QString::fromUtf8("Pérez Muñoz, José"));

    // Un importe de mil millones o más no pierde cifras ni el signo.
    p.hojas[2][0].TipoCampo = QLatin1Char('N');
    // In hundredths this is 9876543210999, 13 digits, which fit behind the "N" with one zero in
    // front.
    p.hojas[2][0].ValorNume = -98765432109.99;
    hayDatos = 0;
    EXPECT_EQ(FormarRegistroHoja(f, 2, 15, hayDatos, QStringLiteral("0.000"), 4, QString(), p.fuente()),
              QStringLiteral("N09876543210999"));
    EXPECT_EQ(hayDatos, 0); // las filas 0 y 1 no marcan datos
}

TEST(CampoFichero, CodigosDeOrigen)
{
    ImpresoPrueba p;
    p.texto(1, 20, QString::fromUtf8("García, Ana"));
    p.importe(1, 23, 100);
    p.importe(1, 19, 50);
    p.texto(1, 30, QStringLiteral("ES12"));
    p.texto(1, 32, QString());
    p.texto(1, 21, QStringLiteral("Sept"));
    p.importe(1, 22, 5);
    p.texto(1, 24, QStringLiteral("r"));
    p.texto(1, 25, QStringLiteral(" B 12 "));
    p.contribuyente[QStringLiteral("CodigoAdministracion")] = QStringLiteral("281 ");
    p.contribuyente[QStringLiteral("Devolucion")] = QStringLiteral("2-Domicilia pago");
    p.domicilia = true;
    // Text before the comma is the surname, A001, and text after it the name, A002. A003 drops
    // inner spaces too, CAdm fills "281" with zeros up to 5, and Mes gives 01 for "Sept", which is
    // not a full month name. Salt leaves the record as it was, while ZZZZ blanks its three
    // positions and nothing beyond them.
    const struct {
        const char *fila;
        const char *esperado;
    } casos[] = {
        {"1,0,0,A001,A,20,,0,0,0,,,1,10,", "GARCIA    "},
        {"1,0,0,A002,A,20,,0,0,0,,,1,10,", "ANA       "},
        {"1,0,0,A003,A,25,,0,0,0,,,1,5,", "B12  "},
        {"1,0,0,Ing,A,0,,0,0,0,,,1,1,", "U"},
        {"1,0,0,Dev,A,0,,0,0,0,,,1,1,", "D"},
        {"1,0,0,Sepa,N,0,,0,0,0,,,1,1,", "2"},
        {"1,0,0,CAdm,A,0,,0,0,0,,,1,5,", "00281"},
        {"1,0,0,Mes,N,21,,0,0,0,,,1,2,", "01"},
        {"1,0,0,C002,N,22,,0,0,0,,,1,2,", "05"},
        {"1,0,0,C001,N,22,,0,0,0,,,1,4,", "0005"},
        {"1,0,0,F001,A,2,,0,0,0,,,1,10,", "MARZO     "},
        {"1,0,0,F001,A,4,,0,0,0,,,1,2,", "26"},
        {"1,0,0,qqq,A,24,,0,0,0,,R,1,1,", "1"},
        {"1,0,0,Pag,N,0,,0,0,0,,,1,1,", "2"},
        {"1,0,0,Mass,A,0,,0,0,0,,,1,2,", "I "},
        {"1,0,0,0,N,0,,0,0,0,,,1,4,", "0000"},
        {"1,0,0,Salt,A,0,,0,0,0,,,1,4,", "...."},
        {"1,0,0,ZZZZ,A,0,,0,0,0,,,1,3,", "   ."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.fila);
        FicheroTelematico f = Fichero(QStringLiteral("[Hoja 1]\nx=") + QLatin1String(c.fila) + QLatin1Char('\n'));
        // Row Pag expects this value back as "2".
        f.FormaPagoFichero = 2;
        QString registro(4, QLatin1Char('.'));
        // Ten dots stand for positions not yet written, so a row that writes too little or too
        // much shows up.
        registro = registro.leftJustified(10, QLatin1Char('.'));
        std::int16_t hayDatos = 0;
        ValorCampoFichero(f, 1, 0, registro, hayDatos, QStringLiteral("0.000"), 4, QStringLiteral("I"), p.fuente());
        const QString e = QString::fromUtf8(c.esperado);
        // Just the length of the expected text is compared; an expected text longer than the field
        // also watches the position after it.
        EXPECT_EQ(registro.left(e.size()), e);
    }
}

TEST(CampoFichero, UnaFilaQueNoSePuedePonerDetieneElFicheroSinDejarlo)
{
    CarpetaTemporal t;
    GuionInstalado guion;
    ImpresoPrueba p = Rellenado();
    // One reason for each case: a field the form lacks; sheet 9 when there are two; 123450, six
    // digits, in five positions; a field from 70 to 84 in a record of 80; and an amount longer
    // than the 4 characters allowed.
    const struct {
        const char *fila;
        const char *motivo;
    } casos[] = {
        {"1,0,0,,N,77,,0,0,0,,,1,15,", "el impreso no tiene el campo 77 en la hoja 1"},
        {"1,0,0,,N,2,,0,0,0,,,1,15,9", "el impreso no tiene la hoja 9"},
        {"1,0,0,,N,2,,0,0,0,,,1,5,", "no cabe en un campo de 5 posiciones"},
        {"1,0,0,,A,1,,0,0,0,,,70,15,", "no cabe en el registro de 80 posiciones"},
        {"1,0,0,,N,2,,4,0,0,,,1,15,", "no cabe en 4 caracteres"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.fila);
        // The first row can be placed and the second cannot, so the message has to name row 1, as
        // rows count from 0.
        FicheroTelematico f = Fichero(QStringLiteral("[Hoja 1]\nx=1,0,0,Cons,A,0,OK,0,0,0,,,1,2,\ny=") +
                                      QLatin1String(c.fila) + QLatin1Char('\n'));
        const QString ruta = t.ruta(QStringLiteral("salida/200.LAS"));
        // The folder exists beforehand, so a missing file can be put down to the row that failed.
        QDir().mkpath(t.ruta(QStringLiteral("salida")));
        guion->limpiar();
        // The exception is thrown inside this function; the caller turns it into one message and a
        // false result.
        const bool grabado = GrabarFicheroTelematico(ruta, [&] {
            std::int16_t hayDatos = 0;
            return FormarRegistroHoja(f, 1, 80, hayDatos, QStringLiteral("0.000"), 4, QString(), p.fuente());
        });
        EXPECT_FALSE(grabado);
        EXPECT_FALSE(QFile::exists(ruta));
        ASSERT_EQ(guion->mensajes().size(), 1u);
        const QString m = guion->mensajes()[0].texto;
        EXPECT_TRUE(m.startsWith(QStringLiteral("No se ha podido formar el fichero del modelo 200: la fila 1 de la "
                                                "hoja 1 del diseño no se puede poner")))
            << m.toStdString();
        // The message carries the specific reason after the common beginning that names model, row
        // and sheet.
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << m.toStdString();
    }
    // Un fichero bueno anterior no se toca cuando el nuevo falla.
    t.escribir(QStringLiteral("salida/200.LAS"), "anterior");
    // The function throws before giving any content, and the earlier file must keep its bytes.
    EXPECT_FALSE(GrabarFicheroTelematico(t.ruta(QStringLiteral("salida/200.LAS")), []() -> QString {
        throw ErrorVelmora(kErrorCampoFichero, QStringLiteral("x"));
    }));
    QFile anterior(t.ruta(QStringLiteral("salida/200.LAS")));
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), QByteArray("anterior"));
    EXPECT_TRUE(
        GrabarFicheroTelematico(t.ruta(QStringLiteral("salida/bien.LAS")), [] { return QString::fromUtf8("AÑO"); }));
    QFile bien(t.ruta(QStringLiteral("salida/bien.LAS")));
    ASSERT_TRUE(bien.open(QIODevice::ReadOnly));
    // The text is stored as Windows-1252, one byte for the Ñ, with nothing added before or after.
    EXPECT_EQ(bien.readAll(), QByteArray("A\xD1O"));
}

TEST(CampoFichero, NifDesarrolladorEsUnAjusteDeGeneral)
{
    CarpetaTemporal t;
    EXPECT_TRUE(NifDesarrollador().isEmpty());
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("NifDesarrollador"),
              QStringLiteral("B98765432"));
    // The same call was empty before the setting was written, so the value is read again and not
    // kept from the first call.
    EXPECT_EQ(NifDesarrollador(), QStringLiteral("B98765432"));
}
