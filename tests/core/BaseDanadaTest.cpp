/*
 * Damages an encrypted KEL26.MDB on purpose and checks how startup, the repair window and the key
 * checks respond. The fixture builds a data folder and fills the base with enough rows to span
 * many pages; the tests then overwrite bytes at known offsets or swap the stored password. Startup
 * runs through abrirComoElArranque, because damage must lead to the repair answer and a wrong key
 * to the password prompt. Connections have to be closed before the file is replaced, and scripted
 * replies queued before the code that shows a dialog runs.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/OperacionesArranque.h"
#include "core/ReparacionBD.h"
#include "core/TratarError.h"
#include "core/storage/KeyCheck.h"
#include "core/storage/Maintenance.h"
#include "core/storage/StorageError.h"
#include "core/ui/RepararBD.h"

namespace
{

// Page numbers become byte offsets through this value, so it has to match the page size of the
// bases; otherwise the damage would land on other pages than those the tests name.
constexpr int kPagina = 1024;
// With 60 characters of text per row, 4000 rows take at least 240000 bytes, or more than 234
// pages, so a few ruined pages cost a small share of them.
constexpr int kLiquidaciones = 4000;

// Una carpeta de datos como la de una instalación (bases de las plantillas
// reales, cifradas) con filas en varias tablas del ejercicio.
class BaseDanadaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CerrarBDs();
        Database db = abrir();
        db.beginTrans();
        // i / 100 and i % 100 give each row its own pair: row 1234 gets Hoja 12, IndexCampo 34 and
        // the letter 'm'.
        for (int i = 0; i < kLiquidaciones; ++i)
            db.execute(QStringLiteral("INSERT INTO Liquidaciones (Codigo, Modelo, Tipo, Hoja, IndexCampo, ValorAlfa) "
                                      "VALUES ('A', '200', 'N', ?, ?, ?)"),
                       {i / 100, i % 100, QString(60, QLatin1Char('a' + i % 26))});
        for (const char *n : {"Ana", "Luis", "Eva"})
            db.execute(QStringLiteral("INSERT INTO Representantes (Codigo, Nombre) VALUES ('A', ?)"),
                       {QLatin1String(n)});
        db.commitTrans();
    }
    QString kel() const { return Estado().PathDatos + QStringLiteral("KEL26.MDB"); }
    Database abrir() const { return Database::open(kel(), OpenOptions{ContrasenaBasesDatos(), false, {}}); }
    int filas(const QString &tabla) const { return abrir().openRecordset(tabla).recordCount(); }
    qint64 paginas() const { return QFileInfo(kel()).size() / kPagina; }
    // Escribe basura en medio de la página `n` (la primera es la 1).
    void estropear(qint64 n) const
    {
        // Page 3 starts at byte 2048, so its 64 bytes go to 2248. ReadWrite matters: WriteOnly
        // alone would truncate the file and leave nothing of the base.
        QFile f(kel());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((n - 1) * kPagina + 200);
        f.write(QByteArray(64, '\x5a'));
    }

    // Declared before guion, so it is built first and destroyed last.
    BasesPrueba bases;
    GuionInstalado guion;
};

// Abre las bases como el arranque; devuelve su respuesta y si se pidió la
// contraseña de la carpeta.
std::pair<int, bool> abrirComoElArranque(GuionInstalado &guion)
{
    guion->limpiar();
    guion->responderTexto(std::nullopt); // si se pide la contraseña, se cancela
    const int r = AbrirBDs();
    CerrarBDs();
    bool pedida = false;
    for (const auto &m : guion->registros())
        pedida |= m.tipo == DialogosGuion::Tipo::Texto;
    guion->limpiar();
    return {r, pedida};
}

TEST_F(BaseDanadaTest, UnaClaveErroneaPideLaContrasenaYUnDanoLlevaAReparar)
{
    const QString sano = kel() + QStringLiteral(".sano");
    ASSERT_TRUE(QFile::copy(kel(), sano));
    const QString comprobante = Estado().PathDatos + QStringLiteral("CLAVE.CHK");
    ASSERT_TRUE(QFile::exists(comprobante)); // lo escribe la creación de las bases
    struct Caso {
        const char *nombre;
        qint64 offset; // dónde se estropea (-1: nada)
        bool conComprobante;
        bool claveErronea;
        int respuesta;
        bool pideContrasena;
    };
    // Offset 200 leaves the first 16 bytes, the salt, intact; offset 0 overwrites exactly them.
    // The salt case runs with CLAVE.CHK present, and an answer of 0 is what a cancelled password
    // prompt gives.
    const Caso casos[] = {
        {"primera página", 200, true, false, RespuestaError::Defectuosa, false},
        {"primera página, carpeta de una versión anterior", 200, false, false, RespuestaError::Defectuosa, false},
        {"sal de la primera página", 0, true, false, RespuestaError::Defectuosa, false},
        {"clave errónea", -1, true, true, 0, true},
        {"clave errónea, carpeta de una versión anterior", -1, false, true, 0, true},
    };
    const QString clave = ContrasenaBasesDatos();
    // Read once before the loop, because each case deletes the file and writes it back only if it
    // calls for it.
    const QByteArray comprobado = [&] {
        QFile f(comprobante);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    for (const Caso &c : casos) {
        QFile::remove(kel());
        QFile::copy(sano, kel());
        QFile::remove(comprobante);
        if (c.conComprobante) {
            QFile f(comprobante);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(comprobado);
        }
        if (c.offset >= 0) {
            QFile f(kel());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(c.offset);
            f.write(QByteArray(16, '\x5a'));
        }
        // A wrong key is simulated in the ini: the base keeps its real password and just the
        // stored one changes.
        GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(kClaveContrasena),
                  c.claveErronea ? QStringLiteral("otra") : clave);
        const auto [r, pedida] = abrirComoElArranque(guion);
        EXPECT_EQ(r, c.respuesta) << c.nombre;
        EXPECT_EQ(pedida, c.pideContrasena) << c.nombre;
        // The damage cases run first, so the later ones also check that the path of a defective
        // file is cleared when the trouble is the key.
        EXPECT_EQ(FicheroDefectuoso(), c.respuesta == RespuestaError::Defectuosa ? kel() : QString()) << c.nombre;
    }
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(kClaveContrasena), clave);
}

TEST_F(BaseDanadaTest, UnaCarpetaDeUnaVersionAnteriorRecibeSuComprobanteAlAbrirse)
{
    const QString comprobante = Estado().PathDatos + QStringLiteral("CLAVE.CHK");
    QFile::remove(comprobante);
    EXPECT_EQ(abrirComoElArranque(guion).first, kAbrirBDsCorrecto);
    EXPECT_TRUE(QFile::exists(comprobante));
}

// La primera página de las que guardan el esquema, pasada la primera.
qint64 paginaDelEsquema(const QString &ruta, qint64 paginas)
{
    const QString sano = ruta + QStringLiteral(".buscar");
    QFile::copy(ruta, sano);
    qint64 hallada = 0;
    // Tries one page at a time, restoring the healthy copy before each attempt, and stops at the
    // first whose damage makes the opening fail on the schema; 0 means none did. The last page is
    // left out, so page p + 1 exists for the test that ruins two in a row.
    for (qint64 p = 2; p < paginas && !hallada; ++p) {
        QFile::remove(ruta);
        QFile::copy(sano, ruta);
        QFile f(ruta);
        f.open(QIODevice::ReadWrite);
        f.seek((p - 1) * kPagina + 200);
        f.write(QByteArray(64, '\x5a'));
        f.close();
        try {
            Database::open(ruta, OpenOptions{ContrasenaBasesDatos(), false, {}});
        } catch (const ErrorVelmora &e) {
            // Other failures are ignored: just SQLite's own text for an unreadable schema
            // identifies the page.
            if (e.descripcion().contains(QStringLiteral("malformed database schema")))
                hallada = p;
        }
    }
    QFile::remove(ruta);
    QFile::rename(sano, ruta);
    return hallada;
}

TEST_F(BaseDanadaTest, UnEsquemaDanadoLlevaALaPreguntaDeReparar)
{
    const qint64 p = paginaDelEsquema(kel(), paginas());
    // Rejects the 0 of a failed search, which estropear would turn into the negative offset -824.
    ASSERT_GT(p, 1);
    estropear(p);
    // Antes, el error 3075 (o 3001) y ninguna oferta de reparar.
    EXPECT_EQ(abrirComoElArranque(guion).first, RespuestaError::Defectuosa);
}

TEST_F(BaseDanadaTest, LaReparacionRescataCadaTablaYRehaceElEsquemaDeLaPlantilla)
{
    const QString copia = Estado().PathDatos + QStringLiteral("Seguridad/KEL26.MDB.Zov");
    QDir().mkpath(Estado().PathDatos + QStringLiteral("Seguridad"));
    const qint64 esquema = paginaDelEsquema(kel(), paginas());
    ASSERT_GT(esquema, 1);
    const QString sano = Estado().PathDatos + QStringLiteral("sano.mdb");
    // The name must not match KEL26.MDB*, the pattern each case uses to empty the folder.
    ASSERT_TRUE(QFile::copy(kel(), sano));
    struct Caso {
        const char *nombre;
        qint64 pagina;
        bool conservaRepresentantes; // tabla sin daño en sus páginas ni en su esquema
    };
    // paginas() is read here, while the file is still whole; each case ruins the given page and
    // the one after it.
    const Caso casos[] = {
        {"páginas de datos", paginas() / 2, true},
        {"esquema", esquema, false},
        {"primera página", 1, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const QString &x : QDir(Estado().PathDatos).entryList({QStringLiteral("KEL26.MDB*")}))
            QFile::remove(Estado().PathDatos + x);
        QFile::copy(sano, kel());
        QFile::remove(copia);
        Database::copyFileConsistent(kel(), copia);
        estropear(c.pagina);
        estropear(c.pagina + 1);
        const QByteArray danado = [&] {
            QFile f(kel());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        // La ventana se abre sobre el fichero de la carpeta de datos.
        RepararBD w;
        EXPECT_EQ(w.campoRuta()->text(), kel());
        guion->limpiar();
        guion->responder(Respuesta::No); // no se recupera la copia: se ve lo rescatado
        w.botonInicio()->click();
        const auto m = guion->mensajes();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_TRUE(m[0].texto.contains(QStringLiteral("¿Desea recuperar la última copia de seguridad")))
            << m[0].texto.toStdString();
        EXPECT_EQ(m[1].texto, QStringLiteral("Final del proceso de reparacón."));

        // El fichero dañado queda aparte tal cual; el nuevo está sano, con
        // todas las tablas de la plantilla y lo que se pudo leer.
        QFile aparte(kel() + QStringLiteral(".defectuosa"));
        ASSERT_TRUE(aparte.open(QIODevice::ReadOnly));
        EXPECT_EQ(aparte.readAll(), danado);
        EXPECT_TRUE(integrityCheck(kel(), ContrasenaBasesDatos()).isEmpty());
        Database db = abrir();
        for (const char *t : {"Liquidaciones", "Representantes", "Plan General Contable", "CodigosTraspasados"})
            EXPECT_GE(PosicionTabla(db, QString::fromUtf8(t)), 0) << t;
        const int liq = filas(QStringLiteral("Liquidaciones"));
        // A count below 4000 shows that the rows were rescued from the damaged file and not taken
        // from the backup, which was made before the damage.
        EXPECT_LT(liq, kLiquidaciones);
        // More than 3600 of the 4000 rows have to survive when the damage hits data pages; the
        // other cases promise no minimum.
        if (c.conservaRepresentantes) {
            EXPECT_EQ(filas(QStringLiteral("Representantes")), 3);
            EXPECT_GT(liq, kLiquidaciones * 9 / 10); // sólo las filas ilegibles se pierden
        }
        EXPECT_EQ(abrirComoElArranque(guion).first, kAbrirBDsCorrecto);
    }
}

TEST_F(BaseDanadaTest, LaClaveSeReconoceEnLasPaginasQueSiguenALaPrimera)
{
    const QString clave = ContrasenaBasesDatos();
    EXPECT_TRUE(keyReadsLaterPage(kel(), clave));
    EXPECT_FALSE(keyReadsLaterPage(kel(), QStringLiteral("otra")));
    EXPECT_FALSE(keyReadsLaterPage(kel(), QString()));
    // La clave ya derivada, como la acepta el motor.
    QFile f(kel());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sal = f.read(16), pass = clave.toUtf8();
    QByteArray derivada(32, '\0');
    // These parameters have to equal the engine's own, or the base would not open with the key
    // built below.
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(pass.constData(), static_cast<int>(pass.size()),
                                reinterpret_cast<const unsigned char *>(sal.constData()), 16, 64000, EVP_sha1(), 32,
                                reinterpret_cast<unsigned char *>(derivada.data())),
              1);
    const QString cruda = QStringLiteral("x'") + QString::fromLatin1(derivada.toHex()) + QLatin1Char('\'');
    EXPECT_NO_THROW(Database::open(kel(), OpenOptions{cruda, true, {}}));
    EXPECT_TRUE(keyReadsLaterPage(kel(), cruda));
    // Una base sin cifrar no es de ninguna clave.
    const QString plana = Estado().PathDatos + QStringLiteral("plana.mdb");
    Database::create(plana).close();
    EXPECT_FALSE(keyReadsLaterPage(plana, clave));
}

TEST(ComprobanteClave, SoloSeTomaUnComprobanteBienFormado)
{
    const QByteArray bueno = makeKeyCheck(QStringLiteral("clave"));
    EXPECT_EQ(keyMatchesCheck(bueno, QStringLiteral("clave")), true);
    // false means a readable check for another password; std::nullopt, below, means that the check
    // itself cannot be used.
    EXPECT_EQ(keyMatchesCheck(bueno, QStringLiteral("otra")), false);
    const QList<QByteArray> partes = bueno.trimmed().split(' ');
    ASSERT_EQ(partes.size(), 4);
    // Entries built from partes change one field and keep the other three, so an unexpected result
    // points to the rule for that field.
    const QByteArray malos[] = {
        "",
        "velmora-clave-1",
        "velmora-clave-2 " + partes[1] + ' ' + partes[2] + ' ' + partes[3],
        partes[0] + " 0 " + partes[2] + ' ' + partes[3],                         // sin iteraciones
        partes[0] + " 999999999999 " + partes[2] + ' ' + partes[3],              // fuera de rango
        partes[0] + ' ' + partes[1] + " zz " + partes[3],                        // sal que no es hex
        partes[0] + ' ' + partes[1] + ' ' + partes[2].left(8) + ' ' + partes[3], // sal corta
        partes[0] + ' ' + partes[1] + ' ' + partes[2] + ' ' + partes[3].left(10),
        bueno + " sobra",
        QByteArray(5000, 'x'),
    };
    for (const QByteArray &m : malos)
        EXPECT_EQ(keyMatchesCheck(m, QStringLiteral("clave")), std::nullopt) << m.left(80).toStdString();
}

} // namespace
