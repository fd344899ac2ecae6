/*
 * Tests the general-purpose helpers: text handling, temporary folders and files, external
 * programs, opening addresses, the wait cursor, and keyboard and wheel filters on widgets. Most
 * tests are tables of inputs and expected outputs, while the widget ones send real Qt events and
 * look at focus and text. Where a helper would show a message, GuionInstalado records it so that
 * its text can be checked. Some tests touch state shared by the whole process, namely environment
 * variables, the override cursor and URL handlers, and have to leave it as they found it. The moc
 * file is included at the end because a Q_OBJECT class is defined in this source.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/ErrorVelmora.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/ui/FiltrosCampo.h"

namespace {

TEST(Textos, Reemplazar)
{
    // Each row is text, search, replacement and result. Matching ignores case, and an empty search
    // or one longer than the text changes nothing. The ß rows matter because its upper case is
    // "SS": positions found in an upper-cased copy would be off by one.
    const std::tuple<const char *, const char *, const char *, const char *> casos[] = {
        {"aXbx", "x", "xx", "axxbxx"}, // el reemplazo no se vuelve a buscar
        {"Hola HOLA hola", "hola", "adiós", "adiós adiós adiós"},
        {"abc", "", "z", "abc"},
        {"aaa", "a", "", ""},
        {"ñoÑo", "ñ", "n", "nono"},
        {"abc", "abcd", "x", "abc"},
        // La búsqueda es en el propio texto: una "ß" o una ligadura no desplazan las posiciones.
        {"ßab", "B", "c", "ßac"},
        {"ﬁx ab", "a", "_", "ﬁx _b"},
        {"ßx", "x", "", "ß"},
    };
    for (auto [texto, buscar, reemplazo, salida] : casos)
        EXPECT_EQ(Reemplazar(QString::fromUtf8(texto), QString::fromUtf8(buscar), QString::fromUtf8(reemplazo)),
                  QString::fromUtf8(salida))
            << texto;
}

TEST(Textos, BorrarCaracterCambiaTambienElArgumento)
{
    // The argument is taken by reference, so the second call starts from the text already stripped
    // of dots. Unlike Reemplazar it respects case: removing 'a' leaves 'A'.
    QString t = QStringLiteral("1.234.567,a.A");
    EXPECT_EQ(BorrarCaracter(t, QLatin1Char('.')), QStringLiteral("1234567,aA"));
    EXPECT_EQ(t, QStringLiteral("1234567,aA"));
    EXPECT_EQ(BorrarCaracter(t, QLatin1Char('a')), QStringLiteral("1234567,A"));
}

TEST(Textos, CodificarURLSobreBytesWindows1252)
{
    // Encoding works on Windows-1252 bytes, so ñ is the single %F1 and € is %80, not their UTF-8
    // sequences. A space becomes +, which is why a real + has to be %2B. Only ASCII letters and
    // digits pass unchanged in these rows; even - _ . * are escaped.
    const std::pair<const char *, const char *> casos[] = {
        {"abc", "abc"}, {"1+1", "1%2B1"}, {"a b&c", "a+b%26c"}, {"\n", "%0A"}, {"ñ", "%F1"},
        {"-_.*", "%2D%5F%2E%2A"}, {"€", "%80"}, {"AZaz09", "AZaz09"}, {"", ""}, {"\x01", "%01"},
    };
    for (auto [texto, salida] : casos)
        EXPECT_EQ(CodificarURL(QString::fromUtf8(texto)), QString::fromUtf8(salida)) << texto;
}

TEST(Textos, Trocear)
{
    QStringList t;
    // The count is separators plus one, so the trailing bar adds an empty third piece.
    EXPECT_EQ(Trocear(QStringLiteral("A|B|"), QLatin1Char('|'), t), 3);
    EXPECT_EQ(t, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()}));
    // Empty text gives no pieces at all, whereas a lone separator gives two empty ones.
    EXPECT_EQ(Trocear(QString(), QLatin1Char('|'), t), 0);
    EXPECT_EQ(Trocear(QStringLiteral("|"), QLatin1Char('|'), t), 2);
    // With 250 pieces it shows that the list is not cut at some fixed size. The comparison also
    // proves that t is replaced on each call, not appended to.
    QStringList muchos;
    for (int i = 0; i < 250; ++i)
        muchos << QString::number(i);
    EXPECT_EQ(Trocear(muchos.join(QLatin1Char(';')), QLatin1Char(';'), t), 250);
    EXPECT_EQ(t, muchos);
}

TEST(MarcasAplicacion, UsadoEnOtraAplicacion)
{
    // Each row has the marks, the index of the current application and the result. The
    // application's own mark is left out, so Apl4 = 1 means false for index 4 and true for index
    // 2. The text "1" counts like the number; -1, 0 and null do not.
    const std::tuple<QVariantMap, int, bool> casos[] = {
        {{{QStringLiteral("Apl4"), 1}}, 4, false},                              // sólo esta
        {{{QStringLiteral("Apl4"), 1}, {QStringLiteral("Apl2"), 1}}, 4, true},
        {{{QStringLiteral("Apl5"), QStringLiteral("1")}}, 4, true},
        {{{QStringLiteral("Apl1"), -1}, {QStringLiteral("Apl3"), 0}}, 4, false}, // sólo cuenta el 1
        {{{QStringLiteral("Apl1"), QVariant()}}, 4, false},                     // nulos
        {{}, 4, false},
        {{{QStringLiteral("Apl4"), 1}}, 2, true},
    };
    for (const auto &[fila, indice, usado] : casos)
        EXPECT_EQ(UsadoEnOtraAplicacion(fila, indice), usado) << fila.keys().join(QLatin1Char(',')).toStdString();
    // This overload asks for the fields one at a time. Returning 0 for each keeps the search going
    // to the end, so the list shows which ones are read: Apl1 to Apl5 without the application's
    // own.
    QStringList leidas;
    UsadoEnOtraAplicacion([&](const QString &c) { leidas << c; return QVariant(0); }, 4);
    EXPECT_EQ(leidas, (QStringList{QStringLiteral("Apl1"), QStringLiteral("Apl2"), QStringLiteral("Apl3"),
                                   QStringLiteral("Apl5")}));
}

TEST(AvisosFijos, TextosIconoYTitulo)
{
    GuionInstalado g;
    OpcionNoDisponibleVersion();
    AvisoAplicacionEnUso(QStringLiteral("GEN26.MDB"));
    AvisoFaltaFichero(QStringLiteral("Zovupd.exe"));
    const auto m = g->mensajes();
    // Stops here if the count is wrong, because the lines below index the list directly.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].texto, QStringLiteral("La opción no está disponible en esta versión."));
    EXPECT_EQ(m[0].icono, Icono::Informacion);
    EXPECT_EQ(m[1].texto, QStringLiteral("Se está ejecutando alguna aplicación de Zov de ejercicios anteriores.\r\n"
                                         "Cierre todos los aplicativos y repita la esta operación.\r\n\r\nGEN26.MDB"));
    EXPECT_EQ(m[1].icono, Icono::Aviso);
    // The file name is shown in upper case: "Zovupd.exe" was passed in.
    EXPECT_EQ(m[2].texto, QStringLiteral("No se encuentra en la partición de programas el fichero ZOVUPD.EXE\r\n\r\n"
                                         "Intente reinstalar la aplicación o contacte con Zov Informática."));
    for (const auto &r : m)
        EXPECT_EQ(r.titulo, QStringLiteral("Información"));
}

TEST(RelojArena, PunteroNormalQuitaTodosYNoDescuadraLosDemas)
{
    {
        RelojArena fuera;
        {
            RelojArena dentro;
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        // The end of the inner object takes away only its own cursor; the outer one still holds.
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        // Two objects are alive when PunteroNormal() clears the cursor, so both are left with
        // nothing of their own to restore.
        RelojArena otro;
        PunteroNormal();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // This one is destroyed first and takes its cursor with it. The two older objects are
        // destroyed afterwards and must not upset the count, which the checks after the block
        // confirm.
        RelojArena despues;
        EXPECT_TRUE(HayRelojArena());
    }
    EXPECT_FALSE(HayRelojArena());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Un reloj puesto a mano, fuera de RelojArena, también se quita.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    {
        RelojArena mas;
        PunteroNormal();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Ficheros, VisorSegunElTamano)
{
    // The limit itself belongs to the larger viewer: 63999 still goes to Bloc and 64000 to
    // Documentos.
    EXPECT_EQ(VisorParaTamano(0), VisorTexto::Bloc);
    EXPECT_EQ(VisorParaTamano(63999), VisorTexto::Bloc);
    EXPECT_EQ(VisorParaTamano(64000), VisorTexto::Documentos);
    // A file that does not exist gives 0 as its result.
    EXPECT_EQ(VerFicheroTexto(QStringLiteral("/no/existe.txt")), 0);
}

TEST(Ficheros, LeerYGrabarFicheroConservanCadaByte)
{
    CarpetaTemporal tmp;
    // All 256 byte values are used, zero included. A size of 256 proves one character per byte;
    // decoding as UTF-8 would spoil the values from 128 up, and the copy would then differ from
    // the original.
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(static_cast<char>(i));
    tmp.escribir(QStringLiteral("binario.dat"), todos);
    const QString texto = LeerFichero(tmp.ruta(QStringLiteral("binario.dat")));
    EXPECT_EQ(texto.size(), 256);
    GrabarFichero(tmp.ruta(QStringLiteral("copia.dat")), texto);
    QFile f(tmp.ruta(QStringLiteral("copia.dat")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), todos);
}

// Otro usuario ha ocupado la carpeta temporal común antes que el programa.
TEST(Ficheros, DirectorioTemporalOcupadoPasaALaCacheDelUsuario)
{
    CarpetaTemporal tmp;
    // Both variables are saved because the test redirects them to its own folder and puts them
    // back at the end.
    const QByteArray tmpdir = qgetenv("TMPDIR"), cache = qgetenv("XDG_CACHE_HOME");
    qputenv("TMPDIR", tmp.ruta(QStringLiteral("comun")).toUtf8());
    qputenv("XDG_CACHE_HOME", tmp.ruta(QStringLiteral("cache")).toUtf8());
    QDir().mkpath(tmp.ruta(QStringLiteral("comun")));
    QDir().mkpath(tmp.ruta(QStringLiteral("ajena")));
    // The shared location is a folder named after the user's numeric id inside TMPDIR.
    const QString comun = tmp.ruta(QStringLiteral("comun/velmora-")) + QString::number(::getuid());
    // Has to be worked out after XDG_CACHE_HOME is changed, since QStandardPaths reads the
    // variable when it is called.
    const QString privada = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/temporal");
    const QByteArray c = QFile::encodeName(comun);
    struct Caso {
        const char *nombre;
        std::function<bool()> ocupar; // false: no se puede preparar aquí
    };
    // Three ways the name can already be taken: a link to a folder, a plain file, and a real
    // folder owned by another user id. They capture the local paths by reference and run only
    // inside the loop below.
    const Caso casos[] = {
        {"enlace", [&] { return ::symlink(QFile::encodeName(tmp.ruta(QStringLiteral("ajena"))).constData(), c.constData()) == 0; }},
        {"fichero",
         [&] {
             tmp.escribir(QStringLiteral("comun/velmora-") + QString::number(::getuid()), "x");
             return true;
         }},
        {"de otro dueño", // sólo el administrador puede dar la carpeta a otro usuario
         [&] { return ::mkdir(c.constData(), 0777) == 0 && ::chown(c.constData(), ::getuid() + 1, ::getgid()) == 0; }},
    };
    for (const Caso &caso : casos) {
        // The two calls that follow clear what the previous case left: unlink removes a link or a
        // file, rmdir an empty folder. Whichever does not apply simply fails, and its result is
        // ignored.
        SCOPED_TRACE(caso.nombre);
        ::unlink(c.constData());
        ::rmdir(c.constData());
        // A case that cannot be set up is skipped instead of failing; changing the owner, for
        // instance, needs administrator rights.
        if (!caso.ocupar())
            continue;
        EXPECT_EQ(DirectorioTemporal(), privada + QLatin1Char('/'));
        struct stat st {};
        // lstat does not follow links, so a link in place of the private folder would show its own
        // mode and not 0700.
        ASSERT_EQ(::lstat(QFile::encodeName(privada).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
    }

    // Sin ninguna de las dos, ninguna carpeta: se avisa y no se usa la de trabajo.
    ::rmdir(QFile::encodeName(privada).constData());
    // Now the private location is blocked by a link as well. If the folder had not been removed
    // just before, symlink would fail and the ASSERT would stop the test.
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.ruta(QStringLiteral("ajena"))).constData(),
                        QFile::encodeName(privada).constData()), 0);
    ::unlink(c.constData());
    ::rmdir(c.constData());
    tmp.escribir(QStringLiteral("comun/velmora-") + QString::number(::getuid()), "x");
    // With both locations blocked the result is an empty string, which callers have to tell apart
    // from a usable path.
    EXPECT_EQ(DirectorioTemporal(), QString());
    // The dialog script is installed only now, so the single message counted below comes from
    // HayDirectorioTemporal(). It has to name the shared folder that is blocked.
    GuionInstalado g;
    EXPECT_FALSE(HayDirectorioTemporal());
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_TRUE(g->mensajes()[0].texto.contains(comun)) << g->mensajes()[0].texto.toStdString();
    // The same situation reported by exception, for callers that cannot go on without a folder.
    EXPECT_THROW(DirectorioTemporalOError(), ErrorVelmora);

    qputenv("TMPDIR", tmpdir);
    qputenv("XDG_CACHE_HOME", cache);
    // qgetenv gives an empty result for a variable that was not set, and qputenv would leave it
    // defined but empty, so in that case it is removed.
    if (tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    if (cache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
}

TEST(Ficheros, CrearDirectorioQueYaExisteSinMensaje)
{
    CarpetaTemporal tmp;
    GuionInstalado g;
    EXPECT_TRUE(CrearDirectorio(tmp.ruta()));
    // The missing levels a, b and c are created in one call, and the trailing slash is accepted.
    EXPECT_TRUE(CrearDirectorio(tmp.ruta(QStringLiteral("a/b/c/"))));
    EXPECT_TRUE(QFileInfo(tmp.ruta(QStringLiteral("a/b/c"))).isDir());
    EXPECT_TRUE(g->mensajes().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Programas, EjecutarYEsperarSinInterpreteDeOrdenes)
{
    CarpetaTemporal tmp;
    // Un argumento con caracteres del intérprete llega tal cual: es un nombre de fichero.
    const QString raro = tmp.ruta(QStringLiteral("a b;touch x"));
    // Arguments travel as a list, so "a b;touch x" stays a single file name. A shell would have
    // split it at the semicolon and run a second touch, creating the "x" checked for below.
    EXPECT_TRUE(EjecutarYEsperar(QStringLiteral("touch"), {raro}));
    EXPECT_TRUE(QFileInfo::exists(raro));
    EXPECT_FALSE(QFileInfo::exists(tmp.ruta(QStringLiteral("x"))));
    EXPECT_TRUE(EjecutarYEsperar(QStringLiteral("false"), {})); // terminó: el código de salida no importa
    EXPECT_FALSE(EjecutarYEsperar(QStringLiteral("/no/existe/programa"), {}));
    // Starting a program gives 0 on failure and a positive number on success.
    EXPECT_EQ(IniciarProceso(QStringLiteral("/no/existe/programa"), {}), 0);
    EXPECT_GT(IniciarProceso(QStringLiteral("true"), {}), 0);
}

TEST(Programas, EjecutarYEsperarConLimiteAgotadoNoMataAlPrograma)
{
    CarpetaTemporal tmp;
    const QString marca = tmp.ruta(QStringLiteral("hecho"));
    // With sh -c the first argument after the script becomes $0, here the path of the marker. The
    // limit is 50 ms and the script sleeps 300, so the call gives up before the marker exists.
    EXPECT_FALSE(EjecutarYEsperar(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.3; touch \"$0\""), marca}, 50));
    EXPECT_FALSE(QFileInfo::exists(marca));
    // Esperar counts in seconds, unlike the limit above. One second leaves the program time to
    // finish by itself, which proves that it was not stopped when the limit ran out.
    Esperar(1.0);
    EXPECT_TRUE(QFileInfo::exists(marca));
}

TEST(Programas, EsperarAtiendeLosEventos)
{
    bool atendido = false;
    // A zero timer fires only if events are processed, so the flag shows that the wait does not
    // freeze the interface.
    QTimer::singleShot(0, [&] { atendido = true; });
    QElapsedTimer reloj;
    reloj.start();
    Esperar(0.05);
    EXPECT_TRUE(atendido);
    EXPECT_GE(reloj.elapsed(), 50);
    Esperar(-1); // nada que esperar
}

TEST(Escritorio, DireccionesPermitidas)
{
    CarpetaTemporal tmp;
    // The file really has to exist, since a path to a missing one is refused in the table below.
    tmp.escribir(QStringLiteral("manual.pdf"), "%PDF");
    const QString fichero = tmp.ruta(QStringLiteral("manual.pdf"));
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("https://www.agenciatributaria.es/a b"), QStringLiteral("https://www.agenciatributaria.es/a%20b")},
        {QStringLiteral("http://zov.es"), QStringLiteral("http://zov.es")},
        {QStringLiteral("www.zov.es"), QStringLiteral("http://www.zov.es")},
        {QStringLiteral("mailto:ana@zov.es"), QStringLiteral("mailto:ana@zov.es")},
        {fichero, QUrl::fromLocalFile(fichero).toString()},
        {QStringLiteral("file://") + fichero, QUrl::fromLocalFile(fichero).toString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QStringLiteral("ftp://zov.es/x"), QString()},
        {QStringLiteral("smb://servidor/x"), QStringLiteral("")},
        {QStringLiteral("file://servidor/x.pdf"), QString()},
        {QStringLiteral("/no/existe.pdf"), QString()},
        {QStringLiteral("manual.pdf"), QString()},
        {QStringLiteral("https://"), QString()},
    };
    for (const auto &[texto, url] : casos)
        EXPECT_EQ(UrlPermitida(texto).toString(QUrl::FullyEncoded), url) << texto.toStdString();
}

TEST(Escritorio, CorreoConCadaParteCodificada)
{
    const QString asunto = QStringLiteral("De Gestoría & Cía?");
    // The "&bcc=" inside the body would become a real recipient if the text were joined without
    // encoding. It has to stay in the body, so bcc is checked to be empty further down.
    const QString cuerpo = QStringLiteral("línea 1\r\nlínea 2 &bcc=intruso@x.es");
    const QUrl u = UrlCorreo(QStringLiteral("ana@zov.es"), QString(), QString(), asunto, cuerpo);
    EXPECT_EQ(u.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(u.path(), QStringLiteral("ana@zov.es"));
    const QUrlQuery q(u);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), asunto);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), cuerpo);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("bcc"), QUrl::FullyDecoded), QString());
    EXPECT_EQ(q.queryItems().size(), 4); // las partes vacías quedan como claves vacías
    // Fixes the order of the parts and requires spaces as %20; mail programs may show a +
    // literally.
    EXPECT_TRUE(u.toString(QUrl::FullyEncoded).startsWith(QStringLiteral("mailto:ana@zov.es?cc=&bcc=&subject=De%20Gestor")));
}

// Recoge las direcciones que el escritorio abriría.
class Escritorio : public QObject {
    Q_OBJECT
public:
    // While this object lives, QDesktopServices hands these four schemes to the slot instead of
    // starting a program. The slot is looked up by its name, so renaming it means changing the
    // string too.
    Escritorio()
    {
        for (const char *e : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(e), this, "abrir");
    }
    // The handlers belong to the whole process, so the same schemes are released here to keep
    // later tests from being caught by them.
    ~Escritorio() override
    {
        for (const char *e : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(e));
    }
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl &u) { abiertas << u; }
};

TEST(Escritorio, AbrirPaginaYCorreo)
{
    GuionInstalado g;
    Escritorio escritorio;
    // An empty address is ignored without a message, unlike a refused one.
    AbrirPagina(QString());
    EXPECT_TRUE(g->mensajes().empty());
    AbrirPagina(QStringLiteral("https://www.zov.es/manual"));
    ASSERT_EQ(escritorio.abiertas.size(), 1);
    EXPECT_EQ(escritorio.abiertas[0], QUrl(QStringLiteral("https://www.zov.es/manual")));
    EXPECT_TRUE(g->mensajes().empty());
    // A refused address shows a message with the text as it was given and never reaches the
    // desktop, so the list still has one entry.
    AbrirPagina(QStringLiteral("javascript:alert(1)"));
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_EQ(g->mensajes()[0].texto, QStringLiteral("No se ha podido acceder a la página javascript:alert(1)"));
    EXPECT_EQ(g->mensajes()[0].titulo, QStringLiteral("Información"));
    EXPECT_EQ(escritorio.abiertas.size(), 1);
    EXPECT_TRUE(AbrirCorreo(QStringLiteral("ana@zov.es")));
    ASSERT_EQ(escritorio.abiertas.size(), 2);
    EXPECT_EQ(escritorio.abiertas[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(RuedaGrid, CadaGiroMueveUnaFilaSoloEnLosControlesDelBuscador)
{
    QWidget rejilla, busqueda, otro;
    rejilla.setObjectName(QStringLiteral("DbGrid"));
    busqueda.setObjectName(QStringLiteral("Text1"));
    otro.setObjectName(QStringLiteral("Text2"));
    QList<int> movimientos;
    const auto mover = [&](int d) { movimientos << d; };
    // All three widgets are activated with the same callback, so it is the object name that
    // decides whether a turn is handled.
    for (QWidget *w : {&rejilla, &busqueda, &otro})
        ActivarRuedaGrid(w, mover);
    // Only the vertical angle is filled in; 120 is one notch of an ordinary wheel. sendEvent
    // delivers at once, so the move is already recorded when the lambda returns.
    const auto girar = [](QWidget *w, int delta) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    girar(&rejilla, -120);  // hacia el usuario: la siguiente
    girar(&rejilla, 360);   // hacia fuera, tres muescas: una sola fila atrás
    girar(&busqueda, -15);
    girar(&otro, -120);     // otro nombre: se ignora
    // The sign alone decides: -120 and -15 both give +1, and 360 gives a single -1. The turn on
    // "Text2" adds nothing.
    EXPECT_EQ(movimientos, (QList<int>{+1, -1, +1}));
    // Deactivating one widget leaves the others working: the grid's next turn is ignored while the
    // search box still adds its -1.
    DesactivarRuedaGrid(&rejilla);
    girar(&rejilla, -120);
    girar(&busqueda, 120);
    EXPECT_EQ(movimientos, (QList<int>{+1, -1, +1, -1}));
    DesactivarRuedaGrid(&busqueda);
}

TEST(EnviarTecla, TabYMayusculasTabMuevenElFoco)
{
    QWidget ventana;
    auto *capa = new QVBoxLayout(&ventana);
    QLineEdit *campos[3];
    // c refers to the array slot, so the assignment stores the pointer while the new field is
    // added. The order of creation sets the order in which Tab visits the fields.
    for (auto &c : campos)
        capa->addWidget(c = new QLineEdit(&ventana));
    ventana.show();
    campos[1]->setFocus();
    EnviarTecla(campos[1], Qt::Key_Tab);
    QApplication::processEvents();
    // focusWidget() of the window remembers the focused child even if the window is not the active
    // one, so no activation is needed here.
    EXPECT_EQ(ventana.focusWidget(), campos[2]);
    EnviarTecla(campos[2], Qt::Key_Tab, true);
    EXPECT_EQ(ventana.focusWidget(), campos[2]); // se envía y se trata después
    QApplication::processEvents();
    EXPECT_EQ(ventana.focusWidget(), campos[1]);
}

TEST(FiltrosCampo, CajaDeImporteConTeclado)
{
    QWidget ventana;
    auto *capa = new QVBoxLayout(&ventana);
    auto *importe = new QLineEdit(&ventana);
    auto *siguiente = new QLineEdit(&ventana);
    capa->addWidget(importe);
    capa->addWidget(siguiente);
    importe->setProperty(kPropiedadTag, QStringLiteral("D1202"));
    InstalarTeclasNavegacion(importe);
    InstalarControlTecla(importe);
    ventana.show();
    importe->setFocus();
    // A dot in an empty box writes a whole zero amount at once.
    QTest::keyClicks(importe, QStringLiteral("."));
    EXPECT_EQ(importe->text(), QStringLiteral("0,00"));
    importe->clear();
    // Typed key by key: 12 goes in, the letter is dropped, the dot turns into a comma, 5 follows,
    // the second dot is refused because there is already a comma, and the minus goes to the front,
    // giving -12,5.
    QTest::keyClicks(importe, QStringLiteral("12a.5.-"));
    EXPECT_EQ(importe->text(), QStringLiteral("-12,5"));
    // A second minus removes the sign, so the key works as a switch wherever the cursor is.
    QTest::keyClicks(importe, QStringLiteral("-"));
    EXPECT_EQ(importe->text(), QStringLiteral("12,5"));
    // Return moves on to the next field as Tab would and leaves the amount as typed. Pending
    // events are processed before the focus is checked.
    QTest::keyClick(importe, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(importe->text(), QStringLiteral("12,5"));
    EXPECT_EQ(ventana.focusWidget(), siguiente);
}

TEST(FiltrosCampo, CamposCalculadosSeSaltanYLosDemasSeSeleccionan)
{
    QWidget ventana;
    auto *capa = new QVBoxLayout(&ventana);
    QLineEdit *campos[3];
    for (auto &c : campos)
        capa->addWidget(c = new QLineEdit(QStringLiteral("1.234,00"), &ventana));
    InstalarSaltarCampo(campos[1], QStringLiteral("TipoRenta210"), 6);
    InstalarSeleccionarTexto(campos[2]);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana)); // sin ventana activa no llegan los cambios de foco
    campos[0]->setFocus();
    // Focus is given to the calculated field on purpose; its filter has to pass it on to the next
    // one.
    campos[1]->setFocus();
    // Gives the event loop time to carry out work left pending by the focus changes.
    QTest::qWait(20);
    EXPECT_EQ(ventana.focusWidget(), campos[2]);
    EXPECT_EQ(campos[2]->selectedText(), QStringLiteral("1.234,00"));
    // The whole text is selected but the cursor sits at the start, so the selection runs from the
    // end backwards and long amounts show their first digits.
    EXPECT_EQ(campos[2]->cursorPosition(), 0);
}

} // namespace

#include "RutinasGeneralesTest.moc"
