/*
 * Checks what a filing is packed with: zip archives, Base64 text, MD5 digests and the 26-symbol
 * fingerprint built from them, and Code 128 and PDF417 barcodes. Where it can, it compares results
 * with a second source such as libzip, the RFC vectors, Qt's own encoder, zbarimg or a sum worked
 * by hand. The fixture points TMPDIR at its own folder, so a file written by temporal() can be
 * zipped by its bare name. The last test runs the whole chain, from a template to a zip, to Base64
 * and back.
 */
#include <bitset>

#include <zip.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/ErrorVelmora.h"
#include "core/RutinasGenerales.h"
#include "filing/Archivos.h"
#include "filing/CodigosBarras.h"

namespace
{

// Carpeta de la prueba que hace también de carpeta temporal del programa.
class ArchivosTest : public ::testing::Test
{
protected:
    // Must run before anything asks for DirectorioTemporal(), or the files would land outside the
    // test's folder.
    void SetUp() override { qputenv("TMPDIR", m_carpeta.ruta().toUtf8()); }
    void TearDown() override { qunsetenv("TMPDIR"); }

    // A failed ASSERT here returns from this helper but not from the test that called it, which
    // goes on with the failure recorded.
    void temporal(const QString &nombre, const QByteArray &contenido)
    {
        // The name is appended with no separator, so DirectorioTemporal() has to end in one.
        QFile f(DirectorioTemporal() + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    // Nombres y contenidos de las entradas del ZIP.
    static std::vector<std::pair<QString, QByteArray>> entradas(const QString &archivo)
    {
        std::vector<std::pair<QString, QByteArray>> r;
        int error = 0;
        zip_t *z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error);
        // An archive that cannot be opened yields an empty list, so the callers' size checks fail
        // instead of the loop running on a null handle.
        if (!z)
            return r;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(z, i, 0, &st);
            // st.size is the uncompressed size, which is what zip_fread delivers, so the buffer
            // must have that length before its data pointer is handed over.
            QByteArray datos(static_cast<qsizetype>(st.size), '\0');
            zip_file_t *f = zip_fopen_index(z, i, 0);
            zip_fread(f, datos.data(), st.size);
            zip_fclose(f);
            // st.name points into memory owned by the archive; fromUtf8 copies it, which is why
            // the pair outlives zip_close.
            r.emplace_back(QString::fromUtf8(st.name), datos);
        }
        zip_close(z);
        return r;
    }

    CarpetaTemporal m_carpeta;
};

TEST_F(ArchivosTest, ElZipLlevaExactamenteLosFicherosNombrados)
{
    temporal(QStringLiteral("Deposito.XML"), "<xml/>");
    // The explicit length of 6 keeps the zero byte and the one after it; without it the array
    // would end at "%PDF".
    temporal(QStringLiteral("MEMORIA.PDF"), QByteArray("%PDF\0\xff", 6));
    temporal(QStringLiteral("otro.txt"), "no va");
    const QString archivo = m_carpeta.ruta(QStringLiteral("paquete.zip"));
    // Una entrada vacía y una que no existe se saltan.
    ASSERT_TRUE(ComprimirFicheros(archivo,
                                  {QStringLiteral("Deposito.XML"), QStringLiteral(" "), QStringLiteral("MEMORIA.PDF"),
                                   QStringLiteral("falta.txt")},
                                  true));
    const auto e = entradas(archivo);
    // Four names go in and two come out, in the order of the list and not of the folder.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].first, QStringLiteral("Deposito.XML"));
    EXPECT_EQ(e[1].first, QStringLiteral("MEMORIA.PDF"));
    EXPECT_EQ(e[1].second, QByteArray("%PDF\0\xff", 6));
    // Reemplazar sustituye el archivo anterior entero.
    ASSERT_TRUE(ComprimirFicheros(archivo, {QStringLiteral("otro.txt")}, true));
    // Had the second call added to the archive, there would be three entries here.
    ASSERT_EQ(entradas(archivo).size(), 1u);
    EXPECT_EQ(entradas(archivo)[0].first, QStringLiteral("otro.txt"));
}

TEST(Base64Test, VectoresDeLaNormaYTodosLosBytes)
{
    // The lengths 0 to 6 go twice through the padding cases: one spare byte gives "==", two give
    // "=", none gives no padding. For "f", 0x66 splits into 011001 and 10 filled up with zeros, 25
    // and 32, hence "Zg==".
    const std::pair<const char *, const char *> vectores[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[claro, cifrado] : vectores) {
        EXPECT_EQ(Base64Encode(claro), QLatin1String(cifrado));
        EXPECT_EQ(Base64Decode(QLatin1String(cifrado)), QByteArray(claro));
    }
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos += static_cast<char>(i);
    // 254 leaves a remainder of 2, 255 of 0 and 256 of 1, and all the byte values below 254 are in
    // each cut.
    for (int corte = 254; corte <= 256; ++corte) // los tres restos de la división por 3
        EXPECT_EQ(Base64Decode(Base64Encode(todos.left(corte))), todos.left(corte));
    // A round trip would hide an error shared by encoder and decoder, so the text is also held
    // against Qt's: 344 characters with no line breaks.
    EXPECT_EQ(Base64Encode(todos), QString::fromLatin1(todos.toBase64()));
}

TEST(Base64Test, SaltosBlancosYErrores)
{
    EXPECT_EQ(Base64Decode(QStringLiteral("Zm9v\r\nYmFy")), QByteArray("foobar"));
    EXPECT_EQ(Base64Decode(QStringLiteral(" Zm9v\tYm E= ")), QByteArray("fooba"));
    // Turns the outcome into a comparable pair; number 0 stands for a call that did not throw.
    const auto error = [](const QString &s) {
        try {
            Base64Decode(s);
            return std::make_pair(0, QString());
        } catch (const ErrorVelmora &e) {
            return std::make_pair(e.numero(), e.descripcion());
        }
    };
    EXPECT_EQ(error(QStringLiteral("Zm9vY")), std::make_pair(1, QStringLiteral("Bad Base64 string.")));
    // The lone LF stays, so five characters remain and the length error comes out, although LF is
    // also outside the alphabet: the length is checked first.
    EXPECT_EQ(error(QStringLiteral("Zm9\nv")),
              std::make_pair(1, QStringLiteral("Bad Base64 string."))); // LF solo no se quita
    // Four characters pass the length check, which lets the test reach the bad character error.
    EXPECT_EQ(error(QStringLiteral("Zm*v")), std::make_pair(2, QStringLiteral("Bad character In Base64 string.")));
    EXPECT_EQ(error(QStringLiteral("Zm9é")), std::make_pair(2, QStringLiteral("Bad character In Base64 string.")));
}

TEST(HuellaTest, ResumenYHuellaCalculadosAMano)
{
    // Resúmenes de la RFC 1321.
    EXPECT_EQ(MD5Texto(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(MD5Texto(QStringLiteral("message digest")), QStringLiteral("F96B697D7CB7938D525A2F31AAF161D0"));
    // 80 bytes do not fit in one 64-byte block, so the state has to carry over from the first
    // block to the second.
    EXPECT_EQ(MD5Texto(QStringLiteral("1234567890").repeated(8)), QStringLiteral("57EDF4A22BE3C955AC49DA2E2107B67A"));
    EXPECT_EQ(ByteABinario(0), QStringLiteral("00000000"));
    EXPECT_EQ(ByteABinario(255), QStringLiteral("11111111"));

    // La huella de "abc" a mano: "00" y los 128 bits del resumen, en grupos de
    // cinco, cada uno un símbolo del alfabeto sin I, L, O ni W.
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("abc.txt"), "abc");
    const std::string hex = "900150983cd24fb0d6963f7d28e17f72";
    std::string bits = "00";
    // Two hexadecimal digits make one byte and bitset<8> keeps its leading zeros. With the initial
    // "00" that makes 130 bits, exactly 26 groups of five.
    for (size_t i = 0; i < hex.size(); i += 2)
        bits += std::bitset<8>(std::stoul(hex.substr(i, 2), nullptr, 16)).to_string();
    const char *alfabeto = "0123456789ABCDEFGHJKMNPQRSTUVXYZ";
    QString aMano;
    // The digest starts with 0x90, 10010000: the first group is 00100, 4, symbol "4", and the
    // second is 10000, 16, symbol "G". The alphabet has 32 symbols, so no five-bit value falls
    // outside it.
    for (size_t i = 0; i < bits.size(); i += 5)
        aMano += QLatin1Char(alfabeto[std::bitset<5>(bits.substr(i, 5)).to_ulong()]);
    // Pinning the hand result to a literal keeps an error in the loop above from being taken for
    // the expected value.
    EXPECT_EQ(aMano, QStringLiteral("4G0589GF6J9YRDD5HZFMME2ZUJ"));
    EXPECT_EQ(HuellaFichero(carpeta.ruta(QStringLiteral("abc.txt"))), aMano);
    carpeta.escribir(QStringLiteral("vacio.txt"), "");
    EXPECT_EQ(HuellaFichero(carpeta.ruta(QStringLiteral("vacio.txt"))), QStringLiteral("6M3P6DK3R0P82EK009K3PFGGKY"));
    // Un fichero de 128 bytes (múltiplo de 64) da el resumen de sus bytes.
    carpeta.escribir(QStringLiteral("128.txt"), QByteArray(128, 'x'));
    // Data that ends exactly on a block boundary still needs a further block for the padding.
    EXPECT_EQ(MD5Fichero(carpeta.ruta(QStringLiteral("128.txt"))), MD5Bytes(QByteArray(128, 'x')));
}

TEST(CodigosBarrasTest, ElCode128SeLeeConZbarimg)
{
    CarpetaTemporal carpeta;
    const QString texto = QStringLiteral("4G0589GF6J9YRDD5HZFMME2ZUJ");
    const QImage img = ImagenCode128(texto, 60, 2);
    ASSERT_FALSE(img.isNull());
    const QString png = carpeta.ruta(QStringLiteral("code128.png"));
    ASSERT_TRUE(img.save(png));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    // This also fails when zbarimg is not installed, so the test depends on that program being on
    // the PATH.
    ASSERT_TRUE(zbar.waitForFinished(20000));
    // zbarimg ends its output with a line break, which trimmed() removes.
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), texto);
    // Lo que no es del juego B se deja fuera; sin nada que codificar no hay imagen.
    EXPECT_EQ(ImagenCode128(QStringLiteral("AÇB")).width(), ImagenCode128(QStringLiteral("AB")).width());
    EXPECT_TRUE(ImagenCode128(QStringLiteral("ÇÑ")).isNull());
}

TEST(CodigosBarrasTest, FilasYColumnasDelPdf417)
{
    struct Caso {
        QString datos;
        int palabras, nivel, columnas, filas;
    };
    const Caso casos[] = {
        // 10 letras: 5 palabras; nivel 2 (8 de corrección); t = 14; 1 columna, 14 filas.
        {QStringLiteral("ABCDEFGHIJ"), 5, 2, 1, 14},
        // 100 cifras: 902 y grupos de 44, 44 y 12 cifras (15 + 15 + 5); t = 45;
        // (raíz(204 × 45 + 4761) − 69) / (340 / 13) = 1,88: 2 columnas y 23 filas.
        {QStringLiteral("0123456789").repeated(10), 36, 2, 2, 23},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.datos.toStdString());
        EXPECT_EQ(PalabrasDatosPdf417(c.datos), c.palabras);
        // These are both input and output: -1 and 0 leave level and columns to the function, which
        // writes back its choice. They are declared inside the loop so that one case does not fix
        // the values of the next.
        int nivel = -1, columnas = 0, error = -1, filas = 0;
        const QImage img = CodificarPDF417(c.datos, nivel, columnas, error, &filas, 1);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(error, ErrorPdf417::Ninguno);
        EXPECT_EQ(nivel, c.nivel);
        EXPECT_EQ(columnas, c.columnas);
        EXPECT_EQ(filas, c.filas);
        // Arranque, indicadores, 17 módulos por columna y parada.
        EXPECT_EQ(img.width(), 69 + 17 * c.columnas);
        // With a scale of 1 the two cases measure 86 by 42 and 103 by 69 pixels.
        EXPECT_EQ(img.height(), 3 * c.filas);
    }
    int nivel = -1, columnas = 0, error = 0;
    EXPECT_TRUE(CodificarPDF417(QString(), nivel, columnas, error).isNull());
    EXPECT_EQ(error, ErrorPdf417::SinDatos);
    // 2.000 bytes no caben ni con el nivel 1: error 2 y nada que dibujar.
    nivel = -1;
    // At five words for every six bytes the data alone needs over 1,660 words, and a PDF417 symbol
    // holds at most 928.
    EXPECT_TRUE(CodificarPDF417(QString(2000, QChar(0xFF)), nivel, columnas, error).isNull());
    EXPECT_EQ(error, ErrorPdf417::DemasiadosDatos);
    // 1.020 bytes son 851 palabras: con 30 columnas (40 se toman 30) y nivel 5
    // harían 31 filas (930 palabras); con el nivel 4, 30 filas.
    nivel = 5;
    columnas = 40;
    int filas = 0;
    // Level 5 adds 64 correction words and the length word: 851 + 1 + 64 = 916, which takes 31
    // rows of 30, over the limit of 928. Level 4 adds 32: 884 words in 30 rows. The lowered level
    // is reported as an error code, yet the image is still drawn.
    EXPECT_FALSE(CodificarPDF417(QString(1020, QChar(0xFF)), nivel, columnas, error, &filas).isNull());
    EXPECT_EQ(columnas, 30);
    EXPECT_EQ(error, ErrorPdf417::NivelRebajado);
    EXPECT_EQ(nivel, 4);
    EXPECT_EQ(filas, 30);
}

TEST_F(ArchivosTest, LaHuella2DEsElZipDeLaPlantillaRellenaEnBase64)
{
    temporal(QStringLiteral("plantilla.xml"), "<tipo>#TIPO#</tipo>");
    const QString plantilla = DirectorioTemporal() + QStringLiteral("plantilla.xml");
    // The function returns Base64 text, so it is decoded to get back the bytes of the zip.
    const QByteArray zip = Base64Decode(GenerarHuella2D(plantilla, QStringLiteral("051")));
    QFile f(m_carpeta.ruta(QStringLiteral("copia.zip")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(zip);
    // Closing flushes the copy to disk; entradas() opens it again by path.
    f.close();
    const auto e = entradas(f.fileName());
    ASSERT_EQ(e.size(), 1u);
    // The entry carries the template's bare name, without the temporary folder.
    EXPECT_EQ(e[0].first, QStringLiteral("plantilla.xml"));
    EXPECT_EQ(e[0].second, QByteArray("<tipo>Pyme</tipo>"));
}

} // namespace
