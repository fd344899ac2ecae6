/*
 * Runs the storage layer against real files in a temporary folder: index seeks and ordering,
 * edits, Jet SQL translation, currency scaling, passwords, attached files, locking, recovery and
 * copying. Many tests build an encrypted base with a few codes, walk it through a table recordset,
 * and turn a thrown ErrorVelmora into its number so it can be compared. The tests on locks and
 * interrupted writes fork a second process that holds a transaction open; pipes tell the parent
 * when the write has been made and tell the child when to commit. The parent must see that the
 * child is ready before it relies on the lock.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/TratarError.h"
#include "core/storage/Connection.h"
#include "core/storage/Database.h"
#include "core/storage/JetSql.h"
#include "core/storage/StorageError.h"

using storage_detail::canonicalPath;
using storage_detail::Connection;
using storage_detail::openConnections;

namespace {

const QString kClave = QStringLiteral("clave de prueba");

// Codigo is nine characters wide and is the primary key; the tests on long texts, quotes and
// duplicates depend on both facts. The index is filled in through the reference that appendIndex
// returns, so those changes land in the table handed back.
TableDef tablaContribuyentes()
{
    TableDef t(QStringLiteral("Contribuyentes"));
    t.appendField(QStringLiteral("Codigo"), JetType::Text, 9);
    t.appendField(QStringLiteral("Apellido1"), JetType::Text, 40);
    t.appendField(QStringLiteral("Apl4"), JetType::Integer);
    t.appendField(QStringLiteral("Capital"), JetType::Currency);
    t.appendField(QStringLiteral("Alta"), JetType::Date);
    IndexDef &ix = t.appendIndex(QStringLiteral("Principal"));
    ix.appendField(QStringLiteral("Codigo"));
    ix.primary = true;
    return t;
}

// Inserts one row per code with Apellido1 set to "Nombre " plus the code and the other fields left
// Null. Codes must fit in nine characters and differ by more than case, or the insert throws. The
// base comes back open, so a caller that needs the file released chains close().
Database baseConCodigos(const QString &ruta, const QStringList &codigos, const QString &clave = kClave)
{
    Database db = Database::create(ruta, clave);
    db.createTable(tablaContribuyentes());
    for (const QString &c : codigos)
        db.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Apellido1) VALUES (?, ?)"),
                   {c, QStringLiteral("Nombre ") + c});
    return db;
}

// Contribuyentes como recordset de tipo tabla sobre su índice "Principal".
Recordset porCodigo(Database &db)
{
    Recordset rs = db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
    rs.setIndex(QStringLiteral("Principal"));
    return rs;
}

// Gives the number of the ErrorVelmora that f throws, or 0 when f ends normally, so a missing
// error shows up as a mismatch with the expected code. Exceptions of other types pass through to
// the test.
int numeroError(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErrorVelmora &e) {
        return e.numero();
    }
    return 0;
}

TEST(Storage, SeekYOrdenSinDistinguirMayusculasNiEnie)
{
    CarpetaTemporal dir;
    // The codes are inserted out of order, so any sorted result has to come from the index.
    Database db = baseConCodigos(dir.ruta("a.mdb"), {"peña", "PENA", "Zeta", "alfa", "Çaro", "nube"});
    Recordset rs = porCodigo(db);
    rs.seek(QStringLiteral("="), QStringLiteral("PEÑA"));
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.value(QStringLiteral("Codigo")).toString(), QStringLiteral("peña"));
    rs.seek(QStringLiteral("="), QStringLiteral("ALFA"));
    EXPECT_FALSE(rs.noMatch());
    rs.seek(QStringLiteral("="), QStringLiteral("çARO"));
    EXPECT_FALSE(rs.noMatch());
    // No code starts with o, so the seek lands on the next entry after that point, PENA. It comes
    // before peña because ñ sorts after n, even though the capitals differ.
    rs.seek(QStringLiteral(">="), QStringLiteral("o"));
    EXPECT_EQ(rs.value(QStringLiteral("Codigo")).toString(), QStringLiteral("PENA"));
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("Codigo")).toString(), QStringLiteral("peña"));
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("Codigo")).toString(), QStringLiteral("Zeta"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());

    // Orden del índice: la ñ tras la n, la ç tras la c, sin mirar mayúsculas.
    QStringList orden;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        orden << rs.value(0).toString();
    EXPECT_EQ(orden, (QStringList{"alfa", "Çaro", "nube", "PENA", "peña", "Zeta"}));
    // La clave principal tampoco distingue: "ALFA" repite "alfa".
    EXPECT_EQ(numeroError([&] { db.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo) VALUES ('ALFA')")); }),
              JetError::DuplicateKey);
    // A plain SQL comparison must follow the same rule as the index: 'NUBE' has to find the stored
    // "nube".
    Recordset sql = db.openRecordset(QStringLiteral("SELECT Codigo FROM Contribuyentes WHERE Codigo = 'NUBE'"));
    EXPECT_EQ(sql.recordCount(), 1);
}

TEST(Storage, SeekConCadaComparacionEnElOrdenDelIndice)
{
    CarpetaTemporal dir;
    Database db = Database::create(dir.ruta("a.mdb"));
    TableDef t(QStringLiteral("L"));
    t.appendField(QStringLiteral("Modelo"), JetType::Text, 5);
    t.appendField(QStringLiteral("Hoja"), JetType::Integer);
    IndexDef &ix = t.appendIndex(QStringLiteral("Por Hoja"));
    ix.appendField(QStringLiteral("Modelo"));
    ix.appendField(QStringLiteral("Hoja"), true); // hojas de mayor a menor
    db.createTable(t);
    for (const auto &[m, h] : std::vector<std::pair<QString, int>>{{"200", 1}, {"200", 2}, {"200", 3}, {"202", 1}})
        db.execute(QStringLiteral("INSERT INTO L (Modelo, Hoja) VALUES (?, ?)"), {m, h});
    Recordset rs = db.openRecordset(QStringLiteral("L"), RecordsetType::Table);
    // The index was created as "Por Hoja"; its name is looked up without regard to case.
    rs.setIndex(QStringLiteral("por hoja"));
    struct Caso {
        const char *op;
        QVariantList clave;
        QString modelo;
        int hoja; // 0: sin coincidencia
    };
    // The comparisons follow index position, not the size of the number. The index runs 200/3,
    // 200/2, 200/1, 202/1, so ">" from 200/2 gives sheet 1 and "<" gives sheet 3. A key with only
    // the first field covers its whole group: "=" on 200 stops at its first entry, 200/3, while
    // ">" skips the group and reaches 202/1. Nothing precedes 200/3, so "<" there has no match.
    const Caso casos[] = {
        {"=", {"200"}, "200", 3},       {"=", {"200", 2}, "200", 2}, {">=", {"200", 2}, "200", 2},
        {">", {"200", 2}, "200", 1},    {">", {"200"}, "202", 1},    {"<", {"200", 2}, "200", 3},
        {"<=", {"202"}, "202", 1},      {"<", {"200", 3}, "", 0},    {"=", {"203"}, "", 0},
    };
    for (const Caso &c : casos) {
        rs.seek(QLatin1String(c.op), c.clave);
        EXPECT_EQ(rs.noMatch(), c.hoja == 0) << c.op;
        // The row is read only when a match is expected, since a failed seek gives no row to
        // compare.
        if (c.hoja) {
            EXPECT_EQ(rs.value(0).toString(), c.modelo) << c.op;
            EXPECT_EQ(rs.value(1).toInt(), c.hoja) << c.op;
        }
    }
}

TEST(Storage, UnCodigoConComillasEsSoloUnCodigo)
{
    CarpetaTemporal dir;
    const QString raro = QStringLiteral("X' OR '1'='1");
    Database db = baseConCodigos(dir.ruta("a.mdb"), {"A1", "B2"});
    Recordset rs = porCodigo(db);
    // The text is twelve characters long and the field holds nine, so the key is cut to X' OR '1',
    // which still carries its quotes.
    rs.seek(QStringLiteral("="), raro.left(9));
    EXPECT_TRUE(rs.noMatch());
    // Spliced into the SQL, this text would make the condition true for both rows. Bound as a
    // parameter it is just a code that nobody has, so the count is 0, and the DELETE below
    // likewise removes no rows.
    Recordset q = db.openRecordset(QStringLiteral("parameters pCod text; SELECT * FROM [Contribuyentes] where Codigo = pCod"),
                                   RecordsetType::Snapshot, {raro});
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_EQ(db.execute(QStringLiteral("DELETE * FROM Contribuyentes WHERE Codigo = ?"), {raro}), 0);
    rs.addNew();
    rs.setValue(QStringLiteral("Codigo"), raro.left(9));
    rs.update();
    rs.seek(QStringLiteral("="), raro.left(9));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST(Storage, TextoDemasiadoLargoFallaSinCortar)
{
    CarpetaTemporal dir;
    Database db = baseConCodigos(dir.ruta("a.mdb"), {"A1"});
    EXPECT_EQ(numeroError([&] { db.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo) VALUES ('1234567890')")); }),
              JetError::FieldTooLong);
    Recordset rs = db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Dynaset);
    rs.edit();
    // The failed assignment must leave the edit open, because the next one goes on with it. The
    // limit counts characters and not bytes: nine Ñ take 18 bytes in UTF-8 and still fit, ten do
    // not.
    EXPECT_EQ(numeroError([&] { rs.setValue(QStringLiteral("Codigo"), QStringLiteral("ÑÑÑÑÑÑÑÑÑÑ")); }),
              JetError::FieldTooLong);
    rs.setValue(QStringLiteral("Codigo"), QStringLiteral("ÑÑÑÑÑÑÑÑÑ")); // nueve caracteres: caben
    rs.update();
    Recordset r2 = db.openRecordset(QStringLiteral("SELECT Codigo FROM Contribuyentes"));
    // The value is read with no move first: a recordset that has rows opens on the first one.
    EXPECT_EQ(r2.value(0).toString(), QStringLiteral("ÑÑÑÑÑÑÑÑÑ"));
    // Clave principal en Null: 3058.
    EXPECT_EQ(numeroError([&] { db.execute(QStringLiteral("INSERT INTO Contribuyentes (Apl4) VALUES (1)")); }),
              JetError::IndexNull);
}

TEST(Storage, ValoresYMovimientos)
{
    CarpetaTemporal dir;
    Database db = baseConCodigos(dir.ruta("a.mdb"), {"C", "A", "B"});
    Recordset rs = porCodigo(db);
    rs.seek(QStringLiteral("="), QStringLiteral("B"));
    rs.edit();
    // Currency keeps four decimals, so 1234.56789 is rounded to 1234.5679 and held as the integer
    // 12345679.
    rs.setValue(QStringLiteral("Capital"), 1234.56789);
    rs.setValue(QStringLiteral("Alta"), QDate(2026, 3, 5));
    // True stored in a numeric field becomes -1, the Jet value, and not 1.
    rs.setValue(QStringLiteral("Apl4"), true);
    rs.update();
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("Capital")).toDouble(), 1234.5679);
    EXPECT_EQ(rs.importe(QStringLiteral("Capital")).diezmilesimas(), 12345679);
    EXPECT_EQ(rs.value(QStringLiteral("Alta")).toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(rs.value(QStringLiteral("Apl4")).toInt(), -1);
    // The bookmark is taken on B and must bring the recordset back to B after moveFirst has gone
    // to A; the moves that follow start from there.
    const QByteArray marca = rs.bookmark();
    rs.moveFirst();
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("A"));
    rs.setBookmark(marca);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("B"));
    rs.moveNext();
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("C"));
    rs.movePrevious();
    // The rows are A, B and C and the current one is B. Once it is deleted, moveNext must give C
    // and not skip past it.
    rs.deleteRecord();
    rs.moveNext();
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("C"));
    EXPECT_EQ(rs.recordCount(), 2);

    Recordset dyn = db.openRecordset(QStringLiteral("SELECT Codigo, Apellido1 + ' (' + Codigo + ')' AS Nom FROM Contribuyentes ORDER BY Codigo"));
    // Only A and C are left. By byte value C (67) would fall below b (98), so the match on C shows
    // that the criterion ignores case.
    dyn.findFirst(QStringLiteral("Codigo >= 'b'"));
    ASSERT_FALSE(dyn.noMatch());
    EXPECT_EQ(dyn.value(QStringLiteral("Nom")).toString(), QStringLiteral("Nombre C (C)"));
    // A clone keeps its own position: moving it to A must leave the original on C.
    Recordset copia = dyn.clone();
    copia.moveFirst();
    EXPECT_EQ(copia.value(0).toString(), QStringLiteral("A"));
    EXPECT_EQ(dyn.value(0).toString(), QStringLiteral("C"));
    // An aggregate query has no table column called n, yet findFirst must be able to search by
    // that alias. Two rows remain, so n is 2.
    Recordset grupos = db.openRecordset(QStringLiteral("SELECT Count(*) AS n FROM Contribuyentes"));
    grupos.findFirst(QStringLiteral("n = 2"));
    EXPECT_FALSE(grupos.noMatch());

    // Borrar la última fila deja el siguiente movimiento al final, sin error.
    rs.moveLast();
    rs.deleteRecord();
    EXPECT_NO_THROW(rs.moveNext());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 1);
    rs.moveFirst();
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("A"));
}

// El tipo tabla recorre su índice por la clave de la fila: con un campo
// descendente, nulos y claves repetidas sale el mismo orden que da el motor en
// los dos sentidos, y lo que graban él mismo u otra conexión se ve al moverse.
TEST(Storage, RecorridoPorIndiceConNulosDescendenteYEscrituras)
{
    CarpetaTemporal dir;
    Database db = Database::create(dir.ruta("a.mdb"), kClave);
    TableDef t(QStringLiteral("Filas"));
    t.appendField(QStringLiteral("Grupo"), JetType::Text, 5);
    t.appendField(QStringLiteral("Orden"), JetType::Integer);
    t.appendField(QStringLiteral("Nota"), JetType::Text, 10);
    IndexDef &ix = t.appendIndex(QStringLiteral("GrupoOrden"));
    ix.appendField(QStringLiteral("Grupo"));
    ix.appendField(QStringLiteral("Orden"), true);
    db.createTable(t);
    // The rows get row numbers 1 to 9 in this order. Sorted by group, with b and B equal and Null
    // first, then by descending Orden with Null last, they run 2, 7, 9, 3, 6, 5, 4, 1, 8. The two
    // ('a', 5) rows, 3 and 6, have equal keys and can only be told apart by row number.
    const QList<QPair<QVariant, QVariant>> filas = {{"b", 1}, {QVariant(), 2}, {"a", 5}, {"B", 3}, {"a", QVariant()},
                                                    {"a", 5}, {QVariant(), QVariant()}, {"c", 0}, {"a", 7}};
    for (const auto &[g, o] : filas)
        db.execute(QStringLiteral("INSERT INTO Filas (Grupo, Orden) VALUES (?, ?)"), {g, o});
    QList<qint64> esperado;
    {
        // The expected order is asked of the engine itself over the connection that db has
        // registered for this path, so db must still be open. Ending the sort with _rowid_ gives
        // rows with equal keys a definite place.
        storage_detail::Query q(*openConnections().value(canonicalPath(dir.ruta("a.mdb"))),
                                QStringLiteral("SELECT _rowid_ FROM Filas ORDER BY Grupo, Orden DESC, _rowid_"));
        while (q.step())
            esperado << q.int64(0);
    }
    Recordset rs = db.openRecordset(QStringLiteral("Filas"), RecordsetType::Table);
    rs.setIndex(QStringLiteral("GrupoOrden"));
    QList<qint64> adelante, atras;
    // The bookmark of this table recordset is its row number written as text, which is why it can
    // be compared with the _rowid_ values.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        adelante << rs.bookmark().toLongLong();
    // Each row is put at the front, so the backward walk ends up listed in forward order and both
    // lists can be compared with the same one.
    for (rs.moveLast(); !rs.bof(); rs.movePrevious())
        atras.prepend(rs.bookmark().toLongLong());
    EXPECT_EQ(adelante, esperado);
    EXPECT_EQ(atras, esperado);
    // The loop has left the recordset before the first row: another step back is an error, while a
    // step forward lands on the first row.
    EXPECT_EQ(numeroError([&] { rs.movePrevious(); }), JetError::NoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs.bookmark().toLongLong(), esperado.first());

    // Cambiar la clave lleva la fila a su nuevo sitio; añadir no mueve la actual.
    rs.findFirst(QStringLiteral("Grupo = 'c'"));
    ASSERT_FALSE(rs.noMatch());
    rs.edit();
    rs.setValue(QStringLiteral("Grupo"), QStringLiteral("a"));
    rs.setValue(QStringLiteral("Orden"), 6);
    rs.update();
    // The edited row is still current but now sits at ('a', 6), between 7 and 5, so one step back
    // gives 7.
    rs.movePrevious();
    EXPECT_EQ(rs.value(QStringLiteral("Orden")).toInt(), 7);
    rs.addNew();
    rs.setValue(QStringLiteral("Grupo"), QStringLiteral("a"));
    rs.setValue(QStringLiteral("Orden"), 8);
    rs.update();
    EXPECT_EQ(rs.value(QStringLiteral("Orden")).toInt(), 7);
    // The added row sorts just ahead of 7 in its group, so it is one step back even though the
    // recordset was positioned before it existed.
    rs.movePrevious();
    EXPECT_EQ(rs.value(QStringLiteral("Orden")).toInt(), 8);
    EXPECT_EQ(rs.recordCount(), 10);
    // Otra conexión graba entre dos movimientos.
    {
        // This second connection is closed at the end of the block, so its insert is already
        // committed when the first recordset moves again.
        Database otra = Database::open(dir.ruta("a.mdb"), OpenOptions{kClave});
        otra.execute(QStringLiteral("INSERT INTO Filas (Grupo, Orden) VALUES ('a', 9)"), {});
    }
    rs.movePrevious();
    EXPECT_EQ(rs.value(QStringLiteral("Orden")).toInt(), 9);
    EXPECT_EQ(rs.recordCount(), 11);
    // The search starts from ('a', 9) and goes forward: it must stop at both rows with 5, in row
    // number order, and then report no match.
    rs.findNext(QStringLiteral("Orden = 5"));
    ASSERT_FALSE(rs.noMatch());
    const qint64 primero5 = rs.bookmark().toLongLong();
    rs.findNext(QStringLiteral("Orden = 5"));
    ASSERT_FALSE(rs.noMatch());
    EXPECT_GT(rs.bookmark().toLongLong(), primero5);
    rs.findNext(QStringLiteral("Orden = 5"));
    EXPECT_TRUE(rs.noMatch());
    // The failed findNext leaves the recordset on the second 5, so searching backwards gives the
    // first one.
    rs.findPrevious(QStringLiteral("Orden = 5"));
    EXPECT_EQ(rs.bookmark().toLongLong(), primero5);
    // Borrar la actual: el siguiente es el que ocupaba su sitio.
    rs.movePrevious();
    // The row before the first 5 is kept as a reference. After the deletion, one step back must
    // reach it and one step forward must reach the second 5, with no row skipped or repeated.
    const qint64 antes = rs.bookmark().toLongLong();
    rs.moveNext();
    rs.deleteRecord();
    EXPECT_FALSE(rs.eof());
    rs.movePrevious();
    EXPECT_EQ(rs.bookmark().toLongLong(), antes);
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("Orden")).toInt(), 5);
    // The rows with 5 were inserted third and sixth, hence the distance of 3 between their row
    // numbers.
    EXPECT_EQ(rs.bookmark().toLongLong(), primero5 + 3);
}

TEST(Storage, ConsultaSimpleSeCambiaAunqueSuCampoSalgaAntesEnElTexto)
{
    CarpetaTemporal dir;
    Database db = Database::create(dir.ruta("a.mdb"), kClave);
    TableDef t(QStringLiteral("T"));
    t.appendField(QStringLiteral("E"), JetType::Text, 9);
    t.appendField(QStringLiteral("L"), JetType::Text, 9);
    db.createTable(t);
    db.execute(QStringLiteral("INSERT INTO T (E, L) VALUES ('e', 'l')"));
    // El nombre del campo aparece ya dentro de "SELECT".
    const std::pair<const char *, const char *> casos[] = {
        {"SELECT E FROM T", "E"},
        {"select L from T where L = 'l'", "L"},
        {"SELECT E, L FROM T ORDER BY L", "L"},
    };
    for (auto [sql, campo] : casos) {
        SCOPED_TRACE(sql);
        Recordset rs = db.openRecordset(QString::fromLatin1(sql));
        ASSERT_EQ(rs.recordCount(), 1);
        rs.edit();
        // The value written is the one the second query filters on, so its row still meets the
        // WHERE after the update.
        rs.setValue(QLatin1String(campo), QStringLiteral("l"));
        rs.update();
        EXPECT_EQ(rs.value(QLatin1String(campo)).toString(), QStringLiteral("l"));
    }
}

TEST(Storage, TraduccionJetSql)
{
    // A plus sign becomes || only where text is being joined; a + 1 stays arithmetic. Joined
    // fields are wrapped in ifnull because || with a Null gives Null. Dates between # signs are
    // read month first, so #03/05/2026# is 5 March. Between accepts its limits in either order,
    // which min and max restore, and True turns into -1.
    const std::pair<const char *, const char *> casos[] = {
        {"DELETE * FROM [Listados]", "DELETE FROM [Listados]"},
        {"SELECT IIf([IvaTrimestre4]='C','A Compensar','Devolución') AS v FROM T",
         "SELECT (CASE WHEN [IvaTrimestre4]='C' THEN 'A Compensar' ELSE 'Devolución' END) AS v FROM T"},
        {"select (Apellido1 + ' ' + Nombre) as vNom from R",
         "select (ifnull(Apellido1,'')||' '||ifnull(Nombre,'')) as vNom from R"},
        {"SELECT a & b FROM T", "SELECT ifnull(a,'')||ifnull(b,'') FROM T"},
        {"SELECT a + 1 FROM T", "SELECT a + 1 FROM T"},
        {"SELECT Mid(Cuenta,1,2) FROM T", "SELECT substr(Cuenta,1,2) FROM T"},
        {"SELECT * FROM T WHERE F = #03/05/2026#", "SELECT * FROM T WHERE F = '2026-03-05 00:00:00'"},
        {"SELECT * FROM T WHERE C Between 'Z' And 'A'", "SELECT * FROM T WHERE C Between min('Z','A') And max('Z','A')"},
        {"SELECT * FROM T WHERE N Like \"G*\"", "SELECT * FROM T WHERE N Like 'G%'"},
        {"SELECT * FROM T WHERE A = True", "SELECT * FROM T WHERE A = -1"},
    };
    // Blanks are removed from both sides, so the table fixes the tokens of the translation but not
    // their spacing.
    for (auto [jet, sql] : casos)
        EXPECT_EQ(translateJetSql(QString::fromUtf8(jet)).sql.simplified().remove(QLatin1Char(' ')),
                  QString::fromUtf8(sql).simplified().remove(QLatin1Char(' ')))
            << jet;
    // This comparison is exact, spaces included. The parameters clause disappears from the SQL,
    // its name goes to the list, and each use of it turns into the bound parameter :pCod.
    const auto p = translateJetSql(QStringLiteral("parameters pCod text; select * from [TipoRenta] where Codigo = pCod"));
    EXPECT_EQ(p.parameters, QStringList{QStringLiteral("pCod")});
    EXPECT_EQ(p.sql, QStringLiteral("select * from [TipoRenta] where Codigo = :pCod"));
}

TEST(Storage, TraduccionJetSqlLimitaLosParentesisAnidados)
{
    const auto anidada = [](int niveles) {
        return QStringLiteral("SELECT ") + QString(niveles, QLatin1Char('(')) + QStringLiteral("1") +
               QString(niveles, QLatin1Char(')')) + QStringLiteral(" FROM T");
    };
    // 150 levels are below the limit of 200, so the text must come out unchanged apart from
    // spaces.
    EXPECT_EQ(translateJetSql(anidada(150)).sql.remove(QLatin1Char(' ')), anidada(150).remove(QLatin1Char(' ')));
    // One text is balanced and the other never closes its parentheses; both must fail with the
    // message about the limit, so the second may not be reported as a plain missing parenthesis.
    for (const QString &jet : {anidada(10000), QStringLiteral("SELECT ") + QString(10000, QLatin1Char('('))}) {
        try {
            translateJetSql(jet);
            ADD_FAILURE() << "sin error";
        } catch (const ErrorVelmora &e) {
            EXPECT_EQ(e.numero(), JetError::Syntax);
            EXPECT_TRUE(e.descripcion().contains(QStringLiteral("anida más de 200 paréntesis")))
                << e.descripcion().toStdString();
        }
    }
}

TEST(Storage, DdlDeJetYVinculos)
{
    CarpetaTemporal dir;
    Database kel = baseConCodigos(dir.ruta("KEL26.MDB"), {"A"});
    kel.execute(QStringLiteral("CREATE TABLE [Plan General Contable] (Codigo TEXT(9), Cuenta TEXT(12), Saldo CURRENCY)"));
    // "With Primary" makes the index reject Null in its fields, so the insert below, which leaves
    // Codigo out, fails with IndexNull.
    kel.execute(QStringLiteral("CREATE INDEX [Principal] ON [Plan General Contable] (Codigo, Cuenta) With Primary;"));
    EXPECT_EQ(numeroError([&] { kel.execute(QStringLiteral("INSERT INTO [Plan General Contable] (Cuenta) VALUES ('1')")); }),
              JetError::IndexNull);
    {
        // The inner block ends this recordset before the ALTER TABLE that changes the same table.
        Recordset pgc = kel.openRecordset(QStringLiteral("Plan General Contable"), RecordsetType::Table);
        pgc.addNew();
        pgc.setValue(QStringLiteral("Codigo"), QStringLiteral("A"));
        pgc.setValue(QStringLiteral("Cuenta"), QStringLiteral("100"));
        pgc.setValue(QStringLiteral("Saldo"), 12.5);
        pgc.update();
    }
    kel.execute(QStringLiteral("ALTER TABLE [Plan General Contable] ADD COLUMN Nota MEMO"));
    // Field names ignore case, so "nota" repeats the Nota just added. The failed statement adds
    // nothing, and the table keeps four fields.
    EXPECT_EQ(numeroError([&] { kel.execute(QStringLiteral("ALTER TABLE [Plan General Contable] ADD COLUMN nota MEMO")); }),
              JetError::FieldDuplicated);
    const TableDef t = kel.tableDef(QStringLiteral("plan general contable"));
    ASSERT_EQ(t.fields.size(), 4);
    EXPECT_EQ(t.fields[2].type, JetType::Currency);
    EXPECT_EQ(t.fields[1].size, 12);
    EXPECT_TRUE(t.indexes[0].primary);
    kel.close();

    Database tmp = Database::create(dir.ruta("tmp.mdb"));
    // The link is created without a password, although KEL26.MDB is encrypted with kClave.
    tmp.attachTable(QStringLiteral("Plan General Contable"), dir.ruta("KEL26.MDB"), QString());
    tmp.close();
    // tmp.mdb has no password of its own. The third option supplies the one for the linked file,
    // without which its rows could not be read.
    tmp = Database::open(dir.ruta("tmp.mdb"), OpenOptions{QString(), false, kClave});
    const TableDef v = tmp.tableDef(QStringLiteral("Plan General Contable"));
    // The stored connect string holds the path and no password.
    EXPECT_EQ(v.connect, QStringLiteral(";DATABASE=") + dir.ruta("KEL26.MDB"));
    Recordset rs = tmp.openRecordset(QStringLiteral("SELECT Saldo FROM [Plan General Contable] WHERE Codigo = 'a'"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_DOUBLE_EQ(rs.value(0).toDouble(), 12.5);
}

TEST(Storage, ImportesEnInstruccionesSqlEnEuros)
{
    CarpetaTemporal dir;
    Database db = Database::create(dir.ruta("a.mdb"));
    db.execute(QStringLiteral("CREATE TABLE T (Codigo TEXT(9), Saldo CURRENCY, Veces DOUBLE)"));
    db.execute(QStringLiteral("CREATE TABLE T2 (Codigo TEXT(9), Saldo CURRENCY)"));
    db.execute(QStringLiteral("INSERT INTO T (Codigo, Saldo, Veces) VALUES ('A', 12.5, 2)"));
    db.execute(QStringLiteral("INSERT INTO T (Codigo, Saldo) VALUES (?, ?)"), {QStringLiteral("B"), QVariant::fromValue(Importe::desdeDiezmilesimas(1))});
    // For A, 12.5 * 2 gives 25; B holds 0.0001, does not pass the filter and keeps its value. Both
    // the comparison and the product have to work in euros although the column stores
    // ten-thousandths.
    db.execute(QStringLiteral("UPDATE T SET Saldo = Saldo * Veces WHERE Saldo > 10"));
    db.execute(QStringLiteral("INSERT INTO T2 (Codigo, Saldo) SELECT Codigo, Saldo FROM T"));
    // Literals are in euros too: Saldo + 1 must give 26, whereas adding 1 to the stored 250000
    // would give 25.0001. The reversed Between still finds the 25. The 0.0 in the last case is a
    // marker, replaced by 25 below.
    const std::pair<const char *, double> casos[] = {
        {"SELECT Saldo FROM T WHERE Codigo = 'A'", 25.0},
        {"SELECT Sum(Saldo) AS s FROM T", 25.0001},
        {"SELECT Saldo + 1 AS x FROM T WHERE Codigo = 'A'", 26.0},
        {"SELECT Saldo FROM T2 WHERE Codigo = 'B'", 0.0001},
        {"SELECT Count(*) FROM T WHERE Saldo Between 30 And 20", 1.0},
        {"SELECT * FROM [T] WHERE Codigo = 'A'", 0.0},
    };
    for (auto [sql, esperado] : casos) {
        Recordset rs = db.openRecordset(QString::fromUtf8(sql));
        // In "SELECT *" the asterisk is at position 7 and Saldo is the second column. In "SELECT
        // Count(*)" it comes later, so column 0 is read.
        const QVariant v = rs.value(std::string(sql).find('*') == 7 ? 1 : 0);
        EXPECT_NEAR(v.toDouble(), esperado == 0.0 ? 25.0 : esperado, 1e-9) << sql;
    }
    Recordset rs = db.openRecordset(QStringLiteral("T"), RecordsetType::Table);
    // The criterion of a search is in euros as well: 25 passes "Saldo > 20".
    rs.findFirst(QStringLiteral("Saldo > 20"));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.importe(QStringLiteral("Saldo")).diezmilesimas(), 250000);
}

// La clave de un fichero se deriva una vez por proceso; la guardada no abre
// ni adjunta el fichero con otra contraseña, ni uno cifrado de nuevo con otra sal.
TEST(Storage, ClaveDerivadaUnaVezSoloSirveASuContrasena)
{
    CarpetaTemporal dir;
    baseConCodigos(dir.ruta("KEL26.MDB"), {"A"}).close();
    // Creating the base has already used its key, so the store is emptied: the first turn of the
    // loop derives the key again and the second can reuse it.
    storage_detail::forgetDerivedKeys();
    for (int vez = 0; vez < 2; ++vez) {
        Database kel = Database::open(dir.ruta("KEL26.MDB"), OpenOptions{kClave});
        EXPECT_EQ(kel.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table).recordCount(), 1);
    }
    // The right key is already stored for this file at this point, and a different password must
    // still be refused.
    EXPECT_EQ(numeroError([&] { Database::open(dir.ruta("KEL26.MDB"), OpenOptions{QStringLiteral("otra")}); }),
              JetError::WrongPassword);
    Database gen = baseConCodigos(dir.ruta("GEN26.MDB"), {"B"});
    EXPECT_EQ(numeroError([&] { gen.attachDatabase(QStringLiteral("kel"), dir.ruta("KEL26.MDB"), QStringLiteral("otra")); }),
              JetError::WrongPassword);
    gen.attachDatabase(QStringLiteral("kel"), dir.ruta("KEL26.MDB"), kClave);
    // The file is detached before it is deleted and created again under the same path.
    gen.detachDatabase(QStringLiteral("kel"));
    // Otro fichero con el mismo nombre y la misma contraseña: otra sal, otra clave.
    QFile::remove(dir.ruta("KEL26.MDB"));
    baseConCodigos(dir.ruta("KEL26.MDB"), {"C", "D"}).close();
    gen.attachDatabase(QStringLiteral("kel"), dir.ruta("KEL26.MDB"), kClave);
    // Two rows mean that the new file was read; the old one had a single row.
    EXPECT_EQ(gen.openRecordset(QStringLiteral("SELECT Codigo FROM kel.Contribuyentes")).recordCount(), 2);
}

TEST(Storage, TransaccionSobreDosFicherosEsUna)
{
    CarpetaTemporal dir;
    Database gen = baseConCodigos(dir.ruta("GEN26.MDB"), {"A", "B"});
    baseConCodigos(dir.ruta("KEL26.MDB"), {"A", "B"}).close();
    // A refused attach must leave the name "kel" free, because the next line uses it again.
    EXPECT_EQ(numeroError([&] { gen.attachDatabase(QStringLiteral("kel"), dir.ruta("KEL26.MDB"), QStringLiteral("otra")); }),
              JetError::WrongPassword);
    gen.attachDatabase(QStringLiteral("kel"), dir.ruta("KEL26.MDB"), kClave);
    // Leaves the transaction open on purpose; the caller ends it with rollback or commitTrans,
    // which must act on both files.
    auto borrarA = [&] {
        gen.beginTrans();
        gen.execute(QStringLiteral("DELETE FROM Contribuyentes WHERE Codigo = ?"), {QStringLiteral("A")});
        gen.execute(QStringLiteral("DELETE FROM kel.Contribuyentes WHERE Codigo = ?"), {QStringLiteral("A")});
    };
    auto cuantos = [&](const char *tabla) {
        return gen.openRecordset(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(tabla)).value(0).toInt();
    };
    borrarA();
    gen.rollback();
    // Each file starts with two rows. After the rollback the total is 2 + 2, and after the commit
    // below it is 1 + 1.
    EXPECT_EQ(cuantos("Contribuyentes") + cuantos("kel.Contribuyentes"), 4);
    borrarA();
    gen.commitTrans();
    EXPECT_EQ(cuantos("Contribuyentes") + cuantos("kel.Contribuyentes"), 2);
    // Los importes del fichero adjunto también se guardan en diezmilésimas.
    gen.execute(QStringLiteral("UPDATE kel.Contribuyentes SET Capital = ? WHERE Codigo = 'B'"), {12.5});
    Database kel = Database::open(dir.ruta("KEL26.MDB"), OpenOptions{kClave});
    // B is the only row left in the file, so the recordset is already on it without a seek. 12.5
    // euros are read as 125000.
    EXPECT_EQ(porCodigo(kel).importe(QStringLiteral("Capital")).diezmilesimas(), 125000);
    gen.detachDatabase(QStringLiteral("kel"));
}

// Overwrites bytes in place without truncating the file. The ASSERT only leaves this helper, not
// the test that calls it.
void estropear(const QString &ruta, qint64 desde, int bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(desde);
    f.write(QByteArray(bytes, '\x5a'));
}

TEST(Storage, DanadaNoEsContrasenaErronea)
{
    CarpetaTemporal dir;
    QStringList codigos;
    // 600 rows make the file reach well beyond the range that is damaged later.
    for (int i = 0; i < 600; ++i)
        codigos << QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
    baseConCodigos(dir.ruta("a.mdb"), codigos).close();
    QFile::copy(dir.ruta("a.mdb"), dir.ruta("b.mdb"));

    // Otra clave, o un fichero que no es una base de datos: contraseña, no daño.
    const int mala = numeroError([&] { Database::open(dir.ruta("a.mdb"), OpenOptions{QStringLiteral("otra")}); });
    EXPECT_EQ(mala, JetError::WrongPassword);
    // TipoError gives 2 for a damaged base. A wrong password must not fall into that class.
    EXPECT_NE(TipoError(mala), 2);
    // With an encrypted format, a file of plain x bytes cannot be told from a base opened with the
    // wrong key, so WrongPassword is the expected answer.
    dir.escribir("ajeno.mdb", QByteArray(8192, 'x'));
    EXPECT_EQ(numeroError([&] { Database::open(dir.ruta("ajeno.mdb"), OpenOptions{kClave}); }), JetError::WrongPassword);

    // The copy is checked while still intact, so the errors further down can only come from the
    // bytes overwritten next.
    EXPECT_TRUE(Database::open(dir.ruta("b.mdb"), OpenOptions{kClave}).integrityCheck().isEmpty());
    // Páginas estropeadas más allá de la primera: dañada.
    estropear(dir.ruta("b.mdb"), 5 * 1024, 4096);
    // Opening and reading share one lambda because the damage may show up in either. Sorting by
    // Apellido1, which has no index, forces a pass over the whole table.
    const int n = numeroError([&] {
        Database db = Database::open(dir.ruta("b.mdb"), OpenOptions{kClave});
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Contribuyentes ORDER BY Apellido1"));
    });
    EXPECT_EQ(TipoError(n), 2) << n;
    const int m = numeroError([&] { Database::open(dir.ruta("b.mdb"), OpenOptions{kClave}).integrityCheck(); });
    EXPECT_EQ(TipoError(m), 2) << m;
}

// Otro proceso que abre la base, escribe dentro de una transacción y espera
// (con `masivo` sus cambios ya llegan al fichero). Se crea ya esperando.
class OtroPuesto {
public:
    // Forks the child and waits for its one-byte signal. If the child cannot open the base or
    // write to it, it exits without sending the byte; the parent has closed its own copy of the
    // write end, so read then returns 0 and listo() is false.
    OtroPuesto(const QString &ruta, bool masivo)
    {
        int aPadre[2], aHijo[2];
        if (::pipe(aPadre) != 0 || ::pipe(aHijo) != 0)
            std::abort();
        m_pid = ::fork();
        // escribir does not return, so the child never goes on to run the rest of the test.
        if (m_pid == 0)
            escribir(ruta, masivo, aPadre[1], aHijo[0]);
        m_avisos = aPadre[0];
        m_orden = aHijo[1];
        ::close(aPadre[1]);
        ::close(aHijo[0]);
        char c;
        m_listo = ::read(m_avisos, &c, 1) == 1;
    }
    ~OtroPuesto()
    {
        // The child is killed and collected first, so that no process or lock outlives the object.
        // After terminar() this has no effect, because m_pid is already -1.
        matar();
        ::close(m_avisos);
        ::close(m_orden);
    }
    bool listo() const { return m_listo; }
    // Confirma su transacción y termina; cierto si lo confirmó bien.
    bool terminar()
    {
        (void)!::write(m_orden, "y", 1);
        // The child only waits for a byte and does not look at its value. Its exit status tells
        // whether the commit went through.
        return esperar();
    }
    // Muere en medio de la transacción.
    void matar()
    {
        // Without this check, kill with -1 would signal every process the user is allowed to
        // signal.
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        esperar();
    }

private:
    bool esperar()
    {
        // With no child left to wait for, st keeps -1, which does not count as a normal exit, so
        // the result is false.
        int st = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, &st, 0);
        // Forgetting the process number keeps a later call from waiting for, or killing, a number
        // the system may have given to another process.
        m_pid = -1;
        return WIFEXITED(st) && WEXITSTATUS(st) == 0;
    }
    // Runs only in the child and leaves through _exit, so the objects copied from the parent by
    // fork, such as its open connections, are not destroyed here. Any exception ends in exit
    // status 1.
    [[noreturn]] static void escribir(const QString &ruta, bool masivo, int avisar, int orden)
    {
        try {
            Database db = Database::open(ruta, OpenOptions{kClave});
            // With a cache of five pages the large update does not fit in memory, and the engine
            // has to write changed pages to the file before the commit.
            if (masivo)
                db.execute(QStringLiteral("PRAGMA cache_size = 5"));
            db.beginTrans();
            if (masivo)
                db.execute(QStringLiteral("UPDATE Contribuyentes SET Apellido1 = 'Cambiado cambiado cambiado'"));
            else
                db.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo) VALUES ('HIJO')"));
            // The signal goes out only after the write has succeeded, so once the parent reads it
            // the lock is already held.
            char c = 'x';
            (void)!::write(avisar, &c, 1);
            (void)!::read(orden, &c, 1);
            db.commitTrans();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }

    // -1 means that there is no child to wait for or kill.
    pid_t m_pid = -1;
    // m_avisos is the end where the child's signal is read; m_orden is the end where the
    // permission to commit is written.
    int m_avisos = -1, m_orden = -1;
    bool m_listo = false;
};

TEST(Storage, BloqueoDeOtroProcesoYReintento)
{
    CarpetaTemporal dir;
    baseConCodigos(dir.ruta("a.mdb"), {"A"}).close();
    OtroPuesto otro(dir.ruta("a.mdb"), false);
    ASSERT_TRUE(otro.listo());

    Database db = Database::open(dir.ruta("a.mdb"), OpenOptions{kClave});
    // The child's insert is still uncommitted, so this one has to fail as locked, the class that
    // TipoError numbers 1.
    const int n = numeroError([&] { db.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo) VALUES ('PADRE')")); });
    EXPECT_EQ(TipoError(n), 1) << n;
    // beginTrans must fail at once and not at the first write, and it must leave the depth at 0;
    // otherwise later statements would count as part of a transaction that never began.
    EXPECT_EQ(TipoError(numeroError([&] { db.beginTrans(); })), 1);
    EXPECT_EQ(db.transactionDepth(), 0);

    GuionInstalado guion;
    // The answer is prepared before the call, since ConReintento asks as soon as the first attempt
    // fails.
    guion->responder(Respuesta::Reintentar);
    guion->alMostrar = [&](const DialogosGuion::Registro &) {
        otro.terminar(); // mientras se pregunta, el otro puesto termina
    };
    int intentos = 0;
    const ResultadoPaso r = ConReintento(QStringLiteral("Rutinas Generales"), QStringLiteral("Prueba()"),
                                         dir.ruta("a.mdb"), [&] {
                                             // The first attempt meets the lock. The child commits
                                             // while the message is showing, and the second
                                             // attempt goes through, hence two attempts and one
                                             // message.
                                             ++intentos;
                                             db.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo) VALUES ('PADRE')"));
                                         });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(intentos, 2);
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, dir.ruta("a.mdb") + QStringLiteral(" bloqueado(a) en estos momentos."));
    // The rows are A, the child's HIJO and PADRE, which is in only once because the first attempt
    // wrote nothing.
    EXPECT_EQ(db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table).recordCount(), 3);
}

// Base de 3.000 contribuyentes: lo bastante grande para que una escritura salga de la memoria.
void baseGrande(const QString &ruta)
{
    QStringList codigos;
    for (int i = 0; i < 3000; ++i)
        codigos << QStringLiteral("K%1").arg(i);
    // The base is closed here so that the tests start with no connection of their own on the file.
    baseConCodigos(ruta, codigos).close();
}

TEST(Storage, RecordsetAbiertoNoBloqueaAOtroPuesto)
{
    CarpetaTemporal dir;
    Database db = baseConCodigos(dir.ruta("a.mdb"), {"A", "B", "C"});
    Recordset rs = porCodigo(db);
    rs.seek(QStringLiteral("="), QStringLiteral("B"));
    rs.moveNext();
    // This query is left partly read. With a rollback journal, a reader that kept its lock would
    // stop the other process from committing, so an open recordset must not hold one between
    // moves.
    Recordset dyn = db.openRecordset(QStringLiteral("SELECT * FROM Contribuyentes"));
    dyn.moveNext();
    OtroPuesto otro(dir.ruta("a.mdb"), false);
    ASSERT_TRUE(otro.listo());
    EXPECT_TRUE(otro.terminar());
    EXPECT_EQ(rs.recordCount(), 4);
    // The child's HIJO sorts after C; the current row stays where it was while the count goes up
    // to 4.
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("C"));
    // Copia de una base abierta en este proceso: por la API de copia, con su contraseña.
    Database::copyFileConsistent(dir.ruta("a.mdb"), dir.ruta("copia.mdb"));
    Database copia = Database::open(dir.ruta("copia.mdb"), OpenOptions{kClave});
    EXPECT_EQ(copia.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table).recordCount(), 4);
}

TEST(Storage, LaCopiaSigueViendoLaConexionAbiertaTrasOtraQueSeCierra)
{
    CarpetaTemporal dir;
    Database db = baseConCodigos(dir.ruta("a.mdb"), {"A"});
    // The registry is keyed by canonical path, so the same form of the path is needed to look the
    // connection up.
    const QString clave = canonicalPath(dir.ruta("a.mdb"));
    const auto registrada = [&] { return openConnections().value(clave); };
    ASSERT_NE(registrada(), nullptr);
    // Only the address is compared: the entry has to remain this very connection, not merely some
    // connection to the file.
    Connection *propia = registrada();
    struct Caso {
        const char *nombre;
        std::function<void()> otra;
    };
    // The three cases end the other connection in different ways: a failed open, an explicit
    // close, and going out of scope. None of them may remove or replace the entry of the
    // connection that is still open.
    const Caso casos[] = {
        {"apertura fallida", [&] { EXPECT_EQ(numeroError([&] { Database::open(dir.ruta("a.mdb"), OpenOptions{QStringLiteral("otra")}); }), 3031); }},
        {"otra conexión cerrada", [&] { Database::open(dir.ruta("a.mdb"), OpenOptions{kClave}).close(); }},
        {"otra conexión soltada", [&] { Database otra = Database::open(dir.ruta("a.mdb"), OpenOptions{kClave, true}); }},
    };
    for (const Caso &c : casos) {
        c.otra();
        EXPECT_EQ(registrada(), propia) << c.nombre;
    }
    db.close();
    // Once the registered connection itself closes, its entry has to go, or the registry would
    // keep a pointer to a closed connection.
    EXPECT_EQ(registrada(), nullptr);
}

// Toda apertura directa con el motor (también la del mantenimiento) deja los
// temporales de una base cifrada en memoria.
TEST(Storage, AperturaDirectaConClaveSinTemporalesEnDisco)
{
    CarpetaTemporal dir;
    baseConCodigos(dir.ruta("cifrada.mdb"), {"A"}).close();
    baseConCodigos(dir.ruta("clara.mdb"), {"A"}, QString()).close();
    const struct {
        const char *fichero;
        QString clave;
        int almacen; // PRAGMA temp_store: 2 memoria, 0 el de la compilación
    } casos[] = {{"cifrada.mdb", kClave, 2}, {"clara.mdb", QString(), 0}};
    for (const auto &c : casos) {
        sqlite3 *db = nullptr;
        // openEngine hands back a bare SQLite handle that no object owns, so the test finalizes
        // its statement and closes the handle by hand.
        ASSERT_EQ(storage_detail::openEngine(dir.ruta(QLatin1String(c.fichero)), c.clave, SQLITE_OPEN_READONLY, &db),
                  SQLITE_OK)
            << c.fichero;
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA temp_store", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), c.almacen) << c.fichero;
        // The statement is finalized first, because sqlite3_close_v2 keeps a connection alive
        // while it still has statements.
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
    }
    // Una clave que no abre el fichero se dice al abrir.
    sqlite3 *db = nullptr;
    EXPECT_NE(storage_detail::openEngine(dir.ruta("cifrada.mdb"), QStringLiteral("otra"), SQLITE_OPEN_READONLY, &db),
              SQLITE_OK);
    // The handle is closed even though the open failed, since SQLite can return one along with an
    // error; closing a null handle does nothing.
    sqlite3_close_v2(db);
}

TEST(Storage, GrabacionInterrumpidaDejaLaBaseComoEstaba)
{
    CarpetaTemporal dir;
    baseGrande(dir.ruta("a.mdb"));
    {
        // The child has rewritten every surname with its tiny cache and is killed before the
        // commit, which leaves half-finished pages in the file and the journal beside it.
        OtroPuesto otro(dir.ruta("a.mdb"), true);
        ASSERT_TRUE(otro.listo());
        otro.matar();
    }
    ASSERT_TRUE(QFile::exists(dir.ruta("a.mdb-journal"))); // la escritura llegó al fichero

    // On first use after the crash, the engine finds the leftover journal and restores the old
    // pages from it.
    Database db = Database::open(dir.ruta("a.mdb"), OpenOptions{kClave});
    // All the original surnames start with "Nombre" and the child's text does not, so a count of
    // 3000 means that nothing of the interrupted update remained.
    Recordset rs = db.openRecordset(QStringLiteral("SELECT Count(*) FROM Contribuyentes WHERE Apellido1 LIKE 'Nombre*'"));
    EXPECT_EQ(rs.value(0).toInt(), 3000);
}

TEST(Storage, CopiaDelFicheroNuncaSaleRotaPorOtraEscritura)
{
    CarpetaTemporal dir;
    baseGrande(dir.ruta("a.mdb"));
    for (const bool masivo : {false, true}) {
        // The copy from the previous round is removed, so that the check for its absence below
        // speaks of this round only.
        QFile::remove(dir.ruta("copia.mdb"));
        int n = -1;
        {
            OtroPuesto otro(dir.ruta("a.mdb"), masivo);
            ASSERT_TRUE(otro.listo());
            // The copy is made while the child still holds its transaction open; the child is
            // killed when the block ends.
            n = numeroError([&] { Database::copyFileConsistent(dir.ruta("a.mdb"), dir.ruta("copia.mdb")); });
        }
        if (masivo) {
            // El otro proceso ya escribe en el fichero: no se copia a medias.
            EXPECT_EQ(TipoError(n), 1) << n;
            EXPECT_FALSE(QFile::exists(dir.ruta("copia.mdb")));
        } else {
            // Sus cambios siguen en memoria: la copia es la base confirmada.
            ASSERT_EQ(n, 0);
            Database db = Database::open(dir.ruta("copia.mdb"), OpenOptions{kClave});
            // The count is 3000 and not 3001, because the child's HIJO was never committed and
            // must not be in the copy.
            EXPECT_EQ(db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table).recordCount(), 3000);
        }
    }
}

} // namespace
