// "Importar datos": los modelos 200, 202 y 210 llenados con los datos de la
// empresa, sobre los diseños que se entregan y una base del ejercicio hecha
// de la plantilla.
#include <gtest/gtest.h>

#include <QFile>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/TratarError.h"
#include "core/storage/SchemaScript.h"
#include "officialforms/DisenoImpreso.h"
#include "officialforms/FuenteImpresoMemoria.h"
#include "officialforms/ImportarDatos.h"
#include "officialforms/Impreso.h"
#include "officialforms/LiquidacionesImpreso.h"
#include "officialforms/support/VentanaPrueba.h"

namespace
{

// Default owner of the rows the helpers insert and key of the contributor's card. Saved forms use
// it with an E in front, as Guardar200 does.
const QString kCodigo = QStringLiteral("SOC1");
// Adjacent literals are joined at compile time. The final slash matters, because the schema file
// names are appended directly.
const QString kEsquemas = QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/esquemas/");

using Valores = QList<QPair<QString, QVariant>>;

// Takes the values by copy, since Codigo is put in front of them and the caller's list must stay
// as it was. Table and column names go into the SQL as text, so they have to be literals of the
// tests; the values are bound as parameters.
void Anadir(Database &db, const QString &tabla, Valores valores, const QString &codigo = kCodigo)
{
    valores.prepend({QStringLiteral("Codigo"), codigo});
    QStringList columnas, marcas;
    QVariantList params;
    // The three lists grow together, so the nth mark belongs to the nth column and value. One pair
    // {Clase, x} ends as ([Codigo],[Clase]) VALUES (?,?). The brackets allow names with blanks,
    // such as Plan General Contable.
    for (const auto &[c, v] : valores) {
        columnas << QLatin1Char('[') + c + QLatin1Char(']');
        marcas << QStringLiteral("?");
        params << v;
    }
    // One arg() call with three texts replaces the marks in a single pass, so a percent sign
    // inside a name is not taken for another mark.
    db.execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(tabla, columnas.join(u','), marcas.join(u',')),
               params);
}

// Carga en la fuente el diseño que se entrega del modelo.
void CargarDiseno(FuenteImpresoMemoria &fuente, const QString &fichero)
{
    std::vector<ErrorDiseno> errores;
    const DisenoImpreso d =
        LeerDisenoFichero(QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/impresos/") + fichero, errores);
    // A fatal assertion returns from this function alone, not from the test that called it. The
    // message reads errores.front() just when the list is not empty, because the streamed part is
    // evaluated on failure.
    ASSERT_TRUE(errores.empty()) << errores.front().mensaje().toStdString();
    // A design field feeds two places: its row goes to the positions and its help text goes under
    // the key the design computes for it. Both must be filled before CargarImpreso reads the
    // source.
    for (const CampoDiseno &c : d.campos) {
        fuente.filasPosiciones.push_back(c.fila);
        fuente.ayudas[d.claveAyuda(c)] = c.ayuda;
    }
    // The in-memory source takes the column names of the contributor's card from the general
    // schema, so the tests follow the schema when a column is added there.
    for (const TableDef &t : readSchemaScript(kEsquemas + QStringLiteral("_GEN26.esquema")))
        if (t.name == QLatin1String("Contribuyentes"))
            for (const FieldDef &f : t.fields)
                fuente.columnas << f.name;
}

// Una copia de la plantilla de la base del ejercicio, con o sin contraseña.
Database CopiaPlantilla(const QString &destino, const QString &clave = QString())
{
    const QString plantilla = QStringLiteral(VELMORA_PROGRAM_DIR "/2026/_KEL26.MDB");
    // Without a password a plain file copy is enough. With one, the copy has to be exported,
    // because the password belongs to the database written at the destination.
    if (clave.isEmpty()) {
        EXPECT_TRUE(QFile::copy(plantilla, destino));
        // QFile::copy carries the permissions over, so a read-only template would give a copy that
        // rejects the inserts of the tests.
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        Database::exportCopy(plantilla, QString(), destino, clave);
    }
    // Opened with the same password the copy was given, so both branches return a database ready
    // for reading and writing.
    return Database::open(destino, OpenOptions(clave));
}

// Joins the two origins an import reads: bd holds the company's tables and fuente holds the design
// and the contributor's card. Messages shown to the user end in guion, while failures sent to the
// error window end in errores, so a test can tell which way a problem was reported.
class Importar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bd = CopiaPlantilla(dir.ruta(QStringLiteral("KEL26.MDB")));
        // Como los deja la ficha: los números a 0.
        for (const char *c : {"CNAE", "PersonalFijo", "PersonalNoFijo"})
            ficha(QString::fromLatin1(c), 0);
        // The handler keeps a pointer to this fixture, which is why TearDown has to take it out
        // again.
        instalarVentanaError([this](const DatosError &e) { errores.push_back(e); });
    }
    // Without this, an error raised by a later test would write to the errores of a fixture that
    // is already destroyed.
    void TearDown() override { instalarVentanaError({}); }

    // Abre el impreso del modelo ("200", "202", "210") y lo importa.
    void importar(const QString &modelo, const QString &tipo = QStringLiteral("A"))
    {
        // The form is built on the first call and reused afterwards, so a test must stay with one
        // model. A different tipo in a later call changes what is imported but not the form
        // already loaded.
        if (!impreso) {
            // The 202 has design 1 for its periods, so 202 reads 202E_1.dis whatever the tipo, and
            // 200 reads 200E_A.dis.
            const QString diseno = modelo == QLatin1String("202") ? QStringLiteral("1") : QStringLiteral("A");
            CargarDiseno(fuente, modelo + QStringLiteral("E_") + diseno + QStringLiteral(".dis"));
            impreso = std::make_unique<Impreso>(fuente);
            ASSERT_TRUE(impreso->CargarImpreso(modelo, tipo, kCodigo));
        }
        // Later calls in the same test start from an empty form, so a value left by the previous
        // import cannot satisfy an assertion.
        impreso->VaciarValores();
        origen.bdEjercicio = bd;
        origen.contribuyente = &fuente;
        // SetUp does not create this file; a test that wants a previous year makes it. The path
        // and the password are set here, so importar has to run once before a test can read them
        // from origen.
        origen.rutaEjercicioAnterior = dir.ruta(QStringLiteral("KEL25.MDB"));
        origen.contrasena = QStringLiteral("clave de la instalación");
        ICargarValImportar(*impreso, kCodigo, tipo, modelo, QStringLiteral("E"), origen);
    }
    // Writes straight to the in-memory card. The next importar sees the change without reloading
    // the form.
    void ficha(const QString &columna, const QVariant &valor) { fuente.contribuyentes[kCodigo][columna] = valor; }

    double v(int hoja, int indice)
    {
        // An unknown hoja or index is recorded as a failure and gives -1 instead of dereferencing
        // null, so the test goes on and the trace names the field.
        const CampoImpreso *c = impreso->campo(hoja, indice);
        EXPECT_NE(c, nullptr) << "falta el campo " << hoja << "/" << indice;
        return c ? c->ValorNume : -1;
    }
    QString t(int hoja, int indice)
    {
        const CampoImpreso *c = impreso->campo(hoja, indice);
        EXPECT_NE(c, nullptr) << "falta el campo " << hoja << "/" << indice;
        return c ? c->ValorAlfa : QStringLiteral("<falta>");
    }
    // ¿Está vacío todo el impreso?
    bool vacio() const
    {
        // A row counts as filled with a number other than 0 or a text that is not empty. A text of
        // one blank therefore counts as filled, while an absent ValorAlfa counts as empty.
        for (const FilaLiquidacion &f : impreso->FilasLiquidacion())
            if (f.ValorNume != 0 || !f.ValorAlfa.value_or(QString()).isEmpty())
                return false;
        return true;
    }

    // Members are destroyed in reverse order, so the database and the form go first and the
    // temporary folder that holds the files goes after them.
    CarpetaTemporal dir;
    GuionInstalado guion;
    Database bd;
    // Has to stay above impreso, which is built on this source and must be destroyed before it.
    FuenteImpresoMemoria fuente;
    OrigenImportacion origen;
    std::unique_ptr<Impreso> impreso;
    std::vector<DatosError> errores;
};

// Los valores de `base` con los de `mas` encima.
Valores Con(Valores base, const Valores &mas)
{
    // A column already present is overwritten in its place and a new one is appended. Appending
    // without looking would name a column twice in the INSERT: {CodigoPostal, ""} over Persona's
    // 28001 must leave one CodigoPostal.
    for (const auto &[c, val] : mas) {
        bool puesto = false;
        for (auto &p : base)
            if (p.first == c) {
                p.second = val;
                puesto = true;
            }
        if (!puesto)
            base.append({c, val});
    }
    return base;
}

// Gives a complete row for Representantes, with empty texts, No in the flags and 0 in the numbers,
// so a test writes just what it varies. The importer reads the digit at the start of clase as the
// role, and the Sí flags add further roles to the same person.
Valores Persona(const QString &clase, const QString &nif, const QString &apellido1, Valores mas = {})
{
    Valores r{{QStringLiteral("Clase"), clase},
              {QStringLiteral("Nif"), nif},
              {QStringLiteral("Apellido1"), apellido1},
              {QStringLiteral("Apellido2"), QStringLiteral("")},
              {QStringLiteral("Nombre"), QStringLiteral("")},
              {QStringLiteral("Representante"), QStringLiteral("No")},
              {QStringLiteral("ParticipacionB1"), QStringLiteral("No")},
              {QStringLiteral("ParticipacionB2"), QStringLiteral("No")},
              {QStringLiteral("CodigoPostal"), QStringLiteral("28001")},
              {QStringLiteral("PorcentajeParticipacion"), 0.0},
              {QStringLiteral("Nominal"), 0.0},
              {QStringLiteral("ParticipacionesInferior"), 0.0},
              {QStringLiteral("ParticipacionesEspecial"), 0.0}};
    return Con(r, mas);
}

// debe1 goes to DebePeriodo1, haber2 to HaberPeriodo2 and debe1Anterior to DebePeriodo1Ant; the
// other periods stay at 0. casilla is a QVariant so that an account can also carry Null.
void Cuenta(Database &bd, const QString &cuenta, const QVariant &casilla, double debe1, double haber2 = 0,
            double debe1Anterior = 0, const QString &codigo = kCodigo)
{
    Valores r{{QStringLiteral("Cuenta"), cuenta}, {QStringLiteral("CasillaSoc"), casilla}};
    for (const char *c : {"DebePeriodo1", "HaberPeriodo1", "DebePeriodo2", "HaberPeriodo2", "DebePeriodo3",
                          "HaberPeriodo3", "DebePeriodo4", "HaberPeriodo4"})
        r.append({QString::fromLatin1(c), 0.0});
    // Positions count from the two columns already in the list: 0 Cuenta, 1 CasillaSoc, 2
    // DebePeriodo1, 3 HaberPeriodo1, 4 DebePeriodo2, 5 HaberPeriodo2. Reordering the names above
    // would silently put the amounts in other columns.
    r[2].second = debe1;
    r[5].second = haber2;
    r.append({QStringLiteral("DebePeriodo1Ant"), debe1Anterior});
    Anadir(bd, QStringLiteral("Plan General Contable"), r, codigo);
}

// --- Modelo 200 ---

TEST_F(Importar, Hoja1DeLaFichaDeLaSociedad)
{
    // esperado holds day, month and year of the start followed by the same three of the end, in
    // the order of fields 1/3 to 1/8. reducida says whether the X of 1/34 and 1/72 is expected.
    struct Caso {
        const char *nombre;
        QVariant tipoEjercicio, inicial, final_, gravamen;
        double esperado[6];
        bool reducida;
    };
    const QVariant nulo;
    // A blank TipoEjercicio ignores the dates on the card and gives 1-1-2025 to 31-12-2025. With
    // 2-Partido, 1-7-2024 becomes 1, 7, 2025, and without dates the six fields stay at 0. The rate
    // counts as reduced for the text that begins with 02, not for 01 or a blank.
    const Caso casos[] = {
        {"ejercicio en blanco: el año natural",
         QStringLiteral(" "),
         QDate(2024, 7, 1),
         QDate(2025, 6, 30),
         QStringLiteral("02-Entidades de reducida dimensión"),
         {1, 1, 2025, 31, 12, 2025},
         true},
        {"ejercicio partido: día y mes de la fecha, año 2025",
         QStringLiteral("2-Partido"),
         QDate(2024, 7, 1),
         QDate(2025, 6, 30),
         QStringLiteral("01-Carácter general"),
         {1, 7, 2025, 30, 6, 2025},
         false},
        {"ejercicio partido sin fechas",
         QStringLiteral("2-Partido"),
         nulo,
         nulo,
         QStringLiteral(" "),
         {0, 0, 0, 0, 0, 0},
         false},
    };
    // The three cases share one form and one card, so each round writes again the columns that
    // vary.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ficha(QStringLiteral("TipoEjercicio"), c.tipoEjercicio);
        ficha(QStringLiteral("FechaPeriodoInicial"), c.inicial);
        ficha(QStringLiteral("FechaPeriodoFinal"), c.final_);
        ficha(QStringLiteral("GravamenSociedades"), c.gravamen);
        ficha(QStringLiteral("Telefono"), QStringLiteral("910000000"));
        ficha(QStringLiteral("CNAE"), 6201);
        ficha(QStringLiteral("PersonalFijo"), 12.5);
        ficha(QStringLiteral("PersonalNoFijo"), QStringLiteral(" ")); // Null de texto: se queda vacío
        importar(QStringLiteral("200"));
        const int campos[] = {3, 4, 5, 6, 7, 8};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(v(1, campos[i]), c.esperado[i]) << "1/" << campos[i];
        // Field 1/10 is 1 for the natural year and 2 for a split one, also when the split year has
        // no dates.
        EXPECT_EQ(v(1, 10), c.tipoEjercicio.toString().trimmed().isEmpty() ? 1 : 2);
        EXPECT_EQ(t(1, 34), c.reducida ? "X" : "");
        EXPECT_EQ(t(1, 72), c.reducida ? "X" : "");
        EXPECT_EQ(t(1, 101), "X");
        EXPECT_EQ(t(1, 14), "910000000");
        EXPECT_EQ(v(1, 11), 6201);
        EXPECT_EQ(v(1, 67), 12.5);
        EXPECT_EQ(v(1, 68), 0);
        // Sin tablas ni cuentas, los dos recálculos dejan el conmutador a 0.
        EXPECT_EQ(v(4, 10), 0);
    }
    // Checked after the loop because both lists accumulate over the three imports.
    EXPECT_TRUE(errores.empty());
    EXPECT_TRUE(guion->mensajes().empty());
}

TEST_F(Importar, SociosAdministradoresPresentadorYRepresentantes)
{
    // Cinco socios de la primera relación: el quinto pisa el cuarto grupo y
    // deja su provincia, que él no tiene.
    for (int i = 1; i <= 5; ++i)
        Anadir(
            bd, QStringLiteral("Representantes"),
            Persona(QStringLiteral("3-participaciones"), QStringLiteral("B000000%1").arg(i),
                    QStringLiteral("SOCIO %1").arg(i),
                    {{QStringLiteral("ParticipacionB1"), QStringLiteral("Sí")},
                     {QStringLiteral("CodigoPostal"), i == 5 ? QStringLiteral("08") : QStringLiteral("4%1001").arg(i)},
                     {QStringLiteral("PorcentajeParticipacion"), 10.0 * i},
                     {QStringLiteral("Nominal"), 1000.0 * i}}));
    // Segunda relación: ParticipacionesInferior 10 y luego 0.
    Anadir(bd, QStringLiteral("Representantes"),
           Persona("3-participaciones", "X1234567L", "PEREZ",
                   {{QStringLiteral("ParticipacionB2"), QStringLiteral("Sí")},
                    {QStringLiteral("Apellido2"), QStringLiteral("GIL")},
                    {QStringLiteral("Nombre"), QStringLiteral("ANA")},
                    {QStringLiteral("Nominal"), 500.0},
                    {QStringLiteral("PorcentajeParticipacion"), 5.0},
                    {QStringLiteral("ParticipacionesInferior"), 10.0}}));
    // The empty postal code overrides the 28001 of Persona, which is what leaves 2/125 without a
    // provincia. ParticipacionesInferior stays at 0 here, and 2/156 must still show the 10 of the
    // row before.
    Anadir(bd, QStringLiteral("Representantes"),
           Persona("3-participaciones", "A28000000", "INVERSIONES SA",
                   {{QStringLiteral("ParticipacionB2"), QStringLiteral("Sí")},
                    {QStringLiteral("CodigoPostal"), QStringLiteral("")}}));
    // Un administrador que además representa, y uno sin NIF.
    Anadir(bd, QStringLiteral("Representantes"),
           Persona("4-Administrador", "12345678Z", "LOPEZ",
                   {{QStringLiteral("Nombre"), QStringLiteral("LUIS")},
                    {QStringLiteral("Apellido2"), QStringLiteral("RUIZ")},
                    {QStringLiteral("Representante"), QStringLiteral("Sí")}}));
    // A blank NIF still takes the second group of administrators: 2/8 receives the blank and 2/9
    // stays empty.
    Anadir(bd, QStringLiteral("Representantes"), Persona("4-Administrador", " ", "SIN NIF"));
    // El presentador; una fila de clase vacía que no cuenta aunque sea socio.
    Anadir(bd, QStringLiteral("Representantes"),
           Persona("1-Presentador", "00000001R", "GESTORA", {{QStringLiteral("Nombre"), QStringLiteral("MARTA")}}));
    // If this row counted, it would be a sixth partner and would replace B0000005 in the group
    // that begins at 2/95.
    Anadir(bd, QStringLiteral("Representantes"),
           Persona("", "B9999999", "IGNORADO", {{QStringLiteral("ParticipacionB1"), QStringLiteral("Sí")}}));
    // El administrador otra vez como representante: ya está en la lista.
    Anadir(bd, QStringLiteral("Representantes"), Persona("2-Representante", "12345678z", "LOPEZ OTRA VEZ"));
    // Un representante de clase 2 que también es "Sí": un solo grupo. Su
    // nombre recortado tiene 30 caracteres.
    Anadir(bd, QStringLiteral("Representantes"),
           Persona("2-Representante", "50000000B", "FERNANDEZ  ",
                   {{QStringLiteral("Apellido2"), QStringLiteral(" RODRIGUEZ")},
                    {QStringLiteral("Nombre"), QStringLiteral(" ANTONIA")},
                    {QStringLiteral("Representante"), QStringLiteral("Sí")},
                    {QStringLiteral("FechaPoder"), QDate(2023, 3, 15)},
                    {QStringLiteral("Notaria"), QStringLiteral("NOTARÍA CENTRO")}}));
    // Has neither Nombre nor FechaPoder. It must land in the third group, 31/93, which shows that
    // the repeated administrator and the person with two roles took no extra group.
    Anadir(bd, QStringLiteral("Representantes"), Persona("2-Representante", "Y1234567X", "OTRO"));

    importar(QStringLiteral("200"));
    ASSERT_TRUE(errores.empty()) << errores.front().descripcion.toStdString();

    // Primera relación: 38, 57, 76 y 95 (el quinto encima del cuarto).
    EXPECT_EQ(t(2, 38), "B0000001");
    // The groups are 19 fields apart and use the same offsets: NIF at 0, name at 1, provincia at
    // 4, percentage at 5 and nominal at 6. For the first partner that is 2/38, 2/39, 2/42, 2/43
    // and 2/44, with 10.0 * 1 and 1000.0 * 1.
    EXPECT_EQ(t(2, 39), "SOCIO 1");
    EXPECT_EQ(t(2, 42), "41");
    EXPECT_EQ(v(2, 43), 10);
    EXPECT_EQ(v(2, 44), 1000);
    EXPECT_EQ(t(2, 76), "B0000003");
    EXPECT_EQ(t(2, 95), "B0000005");
    // The fifth partner's nominal, 1000.0 * 5, stands in the fourth group. Its postal code 08 is
    // too short to give a provincia, so that field is not written and keeps the earlier value.
    EXPECT_EQ(v(2, 101), 5000);
    EXPECT_EQ(t(2, 99), "44"); // la provincia del cuarto
    // Segunda relación: orden inverso de nominal y porcentaje.
    EXPECT_EQ(t(2, 114), "X1234567L");
    EXPECT_EQ(t(2, 116), "F"); // NIE: persona física
    // In this relation the surnames come first. Administrators, the presenter and representatives
    // put the first name in front, as in LUIS LOPEZ RUIZ.
    EXPECT_EQ(t(2, 117), "PEREZ GIL ANA");
    EXPECT_EQ(t(2, 118), "28");
    EXPECT_EQ(v(2, 119), 500);
    EXPECT_EQ(v(2, 120), 5);
    EXPECT_EQ(t(2, 121), "A28000000");
    EXPECT_EQ(t(2, 123), "J");
    // The groups here are 7 fields apart, so 2/125 is the provincia of the second one, as 2/118 is
    // of the first.
    EXPECT_EQ(t(2, 125), "");
    EXPECT_EQ(v(2, 156), 10);
    // Administradores.
    EXPECT_EQ(t(2, 2), "12345678Z");
    EXPECT_EQ(t(2, 3), "F");
    EXPECT_EQ(t(2, 4), "X");
    EXPECT_EQ(t(2, 5), "LUIS LOPEZ RUIZ");
    EXPECT_EQ(t(2, 8), " ");
    EXPECT_EQ(t(2, 9), ""); // sin NIF no hay clase de persona
    // Presentador.
    EXPECT_EQ(t(31, 1), "MARTA GESTORA");
    EXPECT_EQ(t(31, 2), "00000001R");
    // Representantes: el administrador, el de clase 2 una sola vez, el siguiente.
    EXPECT_EQ(t(31, 81), "LUIS LOPEZ RUIZ");
    // The parts are trimmed before they are joined with one blank. ANTONIA FERNANDEZ RODRIGUEZ has
    // 27 characters and the field takes 25, so the last two are cut. This person comes straight
    // after LUIS because 12345678z matches 12345678Z without regard to case.
    EXPECT_EQ(t(31, 87), "ANTONIA FERNANDEZ RODRIGU");
    EXPECT_EQ(t(31, 87).size(), 25);
    EXPECT_EQ(t(31, 88), "50000000B");
    // FechaPoder, 15-3-2023, is spread over three number fields as day, month and year.
    EXPECT_EQ(v(31, 89), 15);
    EXPECT_EQ(v(31, 90), 3);
    EXPECT_EQ(v(31, 91), 2023);
    EXPECT_EQ(t(31, 92), "NOTARÍA CENTRO");
    EXPECT_EQ(t(31, 93).trimmed(), "OTRO");
    EXPECT_EQ(v(31, 95), 0); // sin fecha de poder
}

TEST_F(Importar, TransparenciaFiscalYCooperativa)
{
    // The row needs a number in its numeric columns, as a Null number makes an import fail; the
    // loop below fills the remaining ones with 0.
    Valores tf{{QStringLiteral("PorcentajeImputacion"), 40.0},
               {QStringLiteral("TipoEntidad1"), QStringLiteral("SL")},
               {QStringLiteral("Base1"), 1234.56},
               {QStringLiteral("Dividendos"), 99.5}};
    for (const char *c :
         {"PorcentajeParticipacion1", "Base2", "PorcentajeParticipacion2", "Base3", "PorcentajeParticipacion3", "Base4",
          "PorcentajeParticipacion4", "BaseInternacional1", "PorcentajeInternacional1", "BaseInternacional2",
          "PorcentajeInternacional2", "BaseInternacional3", "PorcentajeInternacional3", "BaseInternacional4",
          "PorcentajeInternacional4", "BaseBonificaciones", "BaseDeducciones", "Participaciones"})
        tf.append({QString::fromLatin1(c), 0.0});
    Anadir(bd, QStringLiteral("TransparenciaFiscal"), tf);
    // Varies just what decides the derived fields: the NIF gives the kind of person, poblacion the
    // provincia and residente the S. The postal code is 08001 for both partners, so it shows when
    // it is used as a fallback.
    const auto socio = [&](const char *nif, const char *poblacion, const char *residente) {
        Anadir(bd, QStringLiteral("TransparenciaFiscalSocios"),
               {{QStringLiteral("Nif"), QString::fromLatin1(nif)},
                {QStringLiteral("Representante"), QStringLiteral("Sí")},
                {QStringLiteral("Residente"), QString::fromLatin1(residente)},
                {QStringLiteral("Apellido1"), QStringLiteral("SOCIO")},
                {QStringLiteral("Apellido2"), QStringLiteral("")},
                {QStringLiteral("Nombre"), QStringLiteral("UNO")},
                {QStringLiteral("CodigoPoblacion"), QString::fromLatin1(poblacion)},
                {QStringLiteral("CodigoPostal"), QStringLiteral("08001")},
                {QStringLiteral("BaseImponible"), 300.0},
                {QStringLiteral("PorcentajeParticipacion"), 25.0}});
    };
    socio("B11111111", "28079", "Sí");
    socio("K2222222", "", ".");
    Valores coop;
    // The order of this list is the order of the fields on hoja 20, which the two loops at the end
    // of the test rely on.
    const char *columnas[] = {"IngresoC1",
                              "IngresoE1",
                              "GastosC2",
                              "GastosE2",
                              "GastosGeneralesC3",
                              "GastosGeneralesE3",
                              "IncrementosDisminuciones",
                              "ResultadoC5",
                              "AumentosC6",
                              "AumentosE6",
                              "DisminucionesC7",
                              "DisminucionesE7",
                              "DotacionObligatoriaC8",
                              "DotacionObligatoriaE8",
                              "ReservaC9",
                              "FactorC10",
                              "FactorE10",
                              "BaseImponibleC"};
    // Values run from 100 to 117, one for each column, so a swapped pair shows up as a wrong
    // number.
    for (int i = 0; i < 18; ++i)
        coop.append({QString::fromLatin1(columnas[i]), 100.0 + i});
    Anadir(bd, QStringLiteral("Cooperativas"), coop);

    importar(QStringLiteral("200"));
    ASSERT_TRUE(errores.empty()) << errores.front().descripcion.toStdString();
    EXPECT_EQ(v(22, 2), 40);
    EXPECT_EQ(v(22, 5), 1234.56);
    EXPECT_EQ(t(22, 6), "SL");
    EXPECT_EQ(v(22, 28), 99.5);
    EXPECT_EQ(t(22, 30), "B11111111");
    EXPECT_EQ(t(22, 31), "X");
    EXPECT_EQ(t(22, 32), "J");
    EXPECT_EQ(t(22, 33), "S");
    // The empty second surname leaves its separator behind, hence the two blanks between SOCIO and
    // UNO.
    EXPECT_EQ(t(22, 34), "SOCIO  UNO");
    EXPECT_EQ(v(22, 35), 28); // de CodigoPoblacion
    EXPECT_EQ(v(22, 36), 300);
    EXPECT_EQ(v(22, 37), 25);
    EXPECT_EQ(t(22, 40), "F");
    EXPECT_EQ(t(22, 41), ""); // Residente "."
    // The field is numeric, so 08 arrives as 8. The second partner's group starts at 22/38, 8
    // fields after the first, and 43 is the provincia at offset 5.
    EXPECT_EQ(v(22, 43), 8);  // sin CodigoPoblacion, del CodigoPostal
    // Página 20: del 2 al 10 y del 12 al 20; el 11 no se llena.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(v(20, 2 + i), 100 + i) << "20/" << 2 + i;
    // From the tenth column on, the field number is one higher to jump over 11: i = 9 goes to
    // 20/12 with 109, and i = 17 goes to 20/20 with 117.
    for (int i = 9; i < 18; ++i)
        EXPECT_EQ(v(20, 3 + i), 100 + i) << "20/" << 3 + i;
}

TEST_F(Importar, SumasDelPlanContableYRecalculo)
{
    Cuenta(bd, QStringLiteral("100"), QStringLiteral("03001"), 100, 0, 777); // lo anterior no llega
    // Same casilla as account 100, so the two are added: 100 + 200 + 50.5 = 350.5. The haber
    // amount is added and not subtracted, and amounts from different periods go into the same
    // total.
    Cuenta(bd, QStringLiteral("101"), QStringLiteral("03001"), 200, 50.5);
    Cuenta(bd, QStringLiteral("102"), QStringLiteral("03002"), 50.1234);
    Cuenta(bd, QStringLiteral("103"), QStringLiteral("09080"), 1); // casilla válida, sin campo en el diseño
    // Las cuentas sin casilla: un blanco (traspaso del año anterior), vacío o Null.
    Cuenta(bd, QStringLiteral("200"), QStringLiteral(" "), 5);
    Cuenta(bd, QStringLiteral("201"), QStringLiteral(""), 5);
    Cuenta(bd, QStringLiteral("202"), QVariant(), 5);
    importar(QStringLiteral("200"));
    EXPECT_TRUE(guion->mensajes().empty());
    EXPECT_TRUE(errores.empty());
    EXPECT_DOUBLE_EQ(v(3, 1), 350.5);
    EXPECT_DOUBLE_EQ(v(3, 2), 50.1234); // sin redondear a céntimos
    // 350.5 - 50.1234 - 0 is 300.3766. The recalculated field is rounded to 300.38, while the
    // imported sums above keep their decimals.
    EXPECT_DOUBLE_EQ(v(3, 81), 300.38); // 3/1 - 3/2 - 3/3, recalculado
    EXPECT_EQ(v(4, 10), 0);
}

TEST_F(Importar, CasillaErroneaCancelaSinSumarNada)
{
    struct Caso {
        const char *casilla, *mensaje;
    };
    // A casilla is two digits of page and three of number. Together with 09080, which is accepted,
    // 10015 and 01081 mark the upper limits, 9 and 80, and 00015 and 01000 show that 0 is rejected
    // in both parts. The leading blank of " 0101" is not trimmed away; it counts as part of the
    // page.
    const Caso casos[] = {
        {"1001", "La longitud de la casilla no es correcta: 1001\rSe cancela la importación"},
        {"10015", "Número de página incorrecta : 10015\rSe cancela la importación"},
        {"00015", "Número de página incorrecta : 00015\rSe cancela la importación"},
        {"01081", "Número de casilla incorrecta : 01081\rSe cancela la importación"},
        {"01000", "Número de casilla incorrecta : 01000\rSe cancela la importación"},
        {" 0101", "Número de página incorrecta :  0101\rSe cancela la importación"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.casilla);
        // The accounts of the previous case are removed, otherwise its bad casilla could be the
        // one reported.
        bd.execute(QStringLiteral("DELETE FROM [Plan General Contable]"));
        // 01010 is hoja 1 index 10, a field the card has already set to 1. Had this account been
        // added before the cancellation, the assertion on 1/10 would see its 100.
        Cuenta(bd, QStringLiteral("100"), QStringLiteral("01010"), 100); // antes en el orden de casillas
        Cuenta(bd, QStringLiteral("999"), QString::fromLatin1(c.casilla), 5);
        // The messages are cleared in each round so that exactly one belongs to the case being
        // tried.
        guion->limpiar();
        importar(QStringLiteral("200"));
        ASSERT_EQ(guion->mensajes().size(), 1u);
        const auto m = guion->mensajes()[0];
        EXPECT_EQ(m.texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(m.titulo, "Información");
        EXPECT_EQ(m.icono, Icono::Informacion);
        EXPECT_EQ(v(1, 10), 1); // la hoja 1 queda importada y 01010 no ha sumado nada
        EXPECT_EQ(v(4, 10), 0); // los recálculos no han corrido
    }
    // A bad casilla is told to the user in an information message and does not go through the
    // error window.
    EXPECT_TRUE(errores.empty());
}

TEST(CasillaSoc, TextosMalFormados)
{
    struct Caso {
        QVariant casilla;
        bool enBlanco, error;
        int hoja, indice;
        const char *fallo;
    };
    const Caso casos[] = {
        {QVariant(), true, false, 0, 0, ""},
        {QStringLiteral("   "), true, false, 0, 0, ""},
        {QStringLiteral("09080"), false, false, 9, 80, ""},
        {QStringLiteral("01001"), false, false, 1, 1, ""},
        {QStringLiteral("020150"), false, false, 0, 0, "La longitud de la casilla no es correcta: 020150"},
        {QStringLiteral("0A001"), false, false, 0, 0, "Número de página incorrecta : 0A001"},
        {QStringLiteral("0\u0661001"), false, false, 0, 0, "Número de página incorrecta : 0\u0661001"},
        {QStringLiteral("01+01"), false, false, 0, 0, "Número de casilla incorrecta : 01+01"},
        {QStringLiteral("0101A"), false, true, 0, 0, ""},
        {QStringLiteral("0100Z"), false, true, 0, 0, ""},
        {15001, false, false, 0, 0, "Número de página incorrecta : 15001"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.casilla.toString().toStdString());
        // A case that throws has no result to compare, so the rest of the round is skipped.
        if (c.error) {
            EXPECT_THROW(LeerCasillaSoc(c.casilla), ErrorVelmora);
            continue;
        }
        const CasillaSoc r = LeerCasillaSoc(c.casilla);
        EXPECT_EQ(r.enBlanco, c.enBlanco);
        EXPECT_EQ(r.fallo, QString::fromUtf8(c.fallo));
        // hoja and indice have a meaning just when the casilla was read, so for a failed or blank
        // one they are not compared.
        if (r.fallo.isEmpty() && !r.enBlanco) {
            EXPECT_EQ(r.hoja, c.hoja);
            EXPECT_EQ(r.indice, c.indice);
        }
    }
}

TEST_F(Importar, FalloDeLaBaseSeInformaUnaVezYTerminaLaImportacion)
{
    // The presenter is imported before the cooperative data and the accounts after it. Dropping
    // Cooperativas therefore splits the import in two: 31/2 is filled and 3/1 stays at 0.
    Anadir(bd, QStringLiteral("Representantes"), Persona("1-Presentador", "00000001R", "GESTORA"));
    bd.execute(QStringLiteral("DROP TABLE Cooperativas"));
    Cuenta(bd, QStringLiteral("100"), QStringLiteral("03001"), 100);
    importar(QStringLiteral("200"));
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(errores[0].modulo, "Rutinas Impreso");
    EXPECT_EQ(errores[0].rutina, "ICargarValImportar()");
    EXPECT_EQ(errores[0].fichero, "");
    EXPECT_EQ(t(31, 2), "00000001R"); // lo importado antes se queda
    EXPECT_EQ(v(3, 1), 0);            // las cuentas no llegan

    // Un número Null en la ficha es un fallo como cualquier otro.
    errores.clear();
    // importar empties the form first, so the presenter of the previous run is gone. The X of
    // 1/101 is written before CNAE is read, and the failure stops the import before it reaches the
    // representatives, which leaves 31/2 empty.
    ficha(QStringLiteral("CNAE"), QVariant());
    importar(QStringLiteral("200"));
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(t(1, 101), "X");
    EXPECT_EQ(t(31, 2), "");
}

// --- Modelo 202 ---

class Importar202 : public Importar
{
protected:
    // Guarda un Modelo 200 del contribuyente con 15/26 en la base dada.
    static void Guardar200(Database &db, double base)
    {
        // The base of the earlier form is read from hoja 15 index 26. The key is given twice, once
        // for the form being saved and once inside its row, and the two must agree. A second call
        // with the same key leaves the new base as the one that is read.
        GrabarLiquidaciones(db, QStringLiteral("E") + kCodigo, QStringLiteral("200E"), QStringLiteral("A"),
                            {{QStringLiteral("E") + kCodigo, QStringLiteral("200E"), QStringLiteral("A"), 15, 26,
                              QStringLiteral("N"), base, std::nullopt}});
    }
    // These fields do not depend on any earlier form, so they are checked after successful
    // imports, after one that fails and for an unknown period.
    void cabeceraComun()
    {
        EXPECT_EQ(v(1, 27), 1);
        EXPECT_EQ(v(1, 28), 1);
        EXPECT_EQ(v(1, 29), 2026);
        EXPECT_EQ(t(1, 6), "X");
    }
};

TEST_F(Importar202, PrimerPeriodoConYSinElEjercicioAnterior)
{
    ficha(QStringLiteral("CNAE"), 4711);
    Guardar200(bd, 999); // el de este año no cuenta en el primer periodo
    importar(QStringLiteral("202"), QStringLiteral("1"));
    cabeceraComun();
    EXPECT_EQ(v(1, 1), 0);
    EXPECT_EQ(v(1, 17), 0);

    {
        // The password comes from origen, where the first importar left it. The database is closed
        // at once so that the next import opens the file by itself.
        Database anterior = CopiaPlantilla(origen.rutaEjercicioAnterior, origen.contrasena);
        anterior.close();
    }
    importar(QStringLiteral("202"), QStringLiteral("1"));
    cabeceraComun();
    EXPECT_EQ(v(1, 1), 0); // sin Modelo 200 guardado del año anterior
    // CNAE is copied once the previous year's database exists, even with no saved 200 in it. In
    // the import before, without the file, the same field stayed at 0.
    EXPECT_EQ(v(1, 17), 4711);

    {
        // The block closes the handle before the next import opens the same file.
        Database anterior = Database::open(origen.rutaEjercicioAnterior, OpenOptions(origen.contrasena));
        Guardar200(anterior, 2500.75);
    }
    importar(QStringLiteral("202"), QStringLiteral("1"));
    EXPECT_EQ(v(1, 1), 2500.75);
    EXPECT_TRUE(errores.empty());

    // Un KEL25.MDB que no es una base de datos: se informa sin fichero y la
    // importación acaba con la cabecera.
    QFile::remove(origen.rutaEjercicioAnterior);
    // The file exists, so the import tries to open it and fails, unlike the first case, where its
    // absence raised no error. The heading is written before that attempt and survives, while 1/1
    // and 1/17 stay at 0.
    dir.escribir(QStringLiteral("KEL25.MDB"), QByteArray(4096, 'x'));
    importar(QStringLiteral("202"), QStringLiteral("1"));
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(errores[0].fichero, "");
    EXPECT_EQ(errores[0].rutina, "ICargarValImportar()");
    cabeceraComun();
    EXPECT_EQ(v(1, 1), 0);
    EXPECT_EQ(v(1, 17), 0);
}

TEST_F(Importar202, SegundoPeriodoYPeriodoDesconocido)
{
    ficha(QStringLiteral("CNAE"), 4711);
    // The second period takes its base from this year's database, so no previous file is needed
    // here.
    Guardar200(bd, 1500.25);
    importar(QStringLiteral("202"), QStringLiteral("2"));
    cabeceraComun();
    EXPECT_EQ(v(1, 1), 1500.25);
    EXPECT_EQ(v(1, 17), 4711);

    // A negative base is imported as 0, and the CNAE is still written.
    Guardar200(bd, -10);
    importar(QStringLiteral("202"), QStringLiteral("2"));
    EXPECT_EQ(v(1, 1), 0);
    EXPECT_EQ(v(1, 17), 4711);

    // The positive base is restored so that the 0 expected for period 4 can come just from the
    // period and not from the -10.
    Guardar200(bd, 1500.25);
    importar(QStringLiteral("202"), QStringLiteral("4"));
    cabeceraComun();
    EXPECT_EQ(v(1, 1), 0);
    EXPECT_EQ(v(1, 17), 0);
    EXPECT_TRUE(errores.empty());
}

// --- Modelo 210 ---

class Importar210 : public Importar
{
protected:
    void SetUp() override
    {
        // The common set-up goes first, as it creates the database and puts the zeros on the card
        // that the lines below complete.
        Importar::SetUp();
        // Stands in for the search window: it returns the Contador of the income to import, or an
        // empty text when the user closes it. The counter lets a test check whether the window was
        // needed at all.
        origen.elegirRenta210 = [this](const QString &codigo) {
            ++elecciones;
            EXPECT_EQ(codigo, kCodigo);
            return eleccion;
        };
        ficha(QStringLiteral("Nif"), QStringLiteral("X1234567L"));
        // The blank at the end of the surname and the blank second surname must leave no trace in
        // the full name, which is expected as SMITH JOHN.
        ficha(QStringLiteral("Apellido1"), QStringLiteral("SMITH "));
        ficha(QStringLiteral("Apellido2"), QStringLiteral(" "));
        ficha(QStringLiteral("Nombre"), QStringLiteral("JOHN"));
        ficha(QStringLiteral("Divisa"), QStringLiteral("GBP-Libra esterlina"));
        ficha(QStringLiteral("FechaNacimiento"), QDate(1970, 5, 4));
        ficha(QStringLiteral("EnCondicionDe_S"), QStringLiteral(" "));
        ficha(QStringLiteral("EnCondicionDe_R"), QStringLiteral("X"));
    }
    qlonglong renta(const char *tipo, const char *clase, double resultado, Valores mas = {})
    {
        // Describes one income with the columns that the tests share. mas is applied after the
        // zeros below, so it can replace any of them as well as add a column.
        Valores r{{QStringLiteral("TipoRenta"), QString::fromLatin1(tipo)},
                  {QStringLiteral("Clase"), QString::fromLatin1(clase)},
                  {QStringLiteral("Agrupacion"), QStringLiteral("Sí")},
                  {QStringLiteral("Periodo"), QStringLiteral("0A")},
                  {QStringLiteral("FechaDevengo"), QDate(2025, 12, 31)},
                  {QStringLiteral("Resultado"), resultado},
                  {QStringLiteral("Domicilio"), QStringLiteral("MAYOR 1")},
                  {QStringLiteral("CodigoPoblacion"), QStringLiteral("03014")}};
        for (const char *c : {"BaseImponible", "TipoGravamen", "CuotaIntegra", "Donativos", "PorcentajeConvenio",
                              "LimiteConevio", "Retenciones", "Rendimientos", "Exencion", "Gastos"})
            r.append({QString::fromLatin1(c), 0.0});
        Anadir(bd, QStringLiteral("TipoRenta"), Con(r, mas));
        // Must follow the insert directly, because it is the number of the last row added. That
        // number is what the search window gives back.
        return bd.lastInsertId();
    }
    // The parts are joined after ES in the order check digits, entity, branch, control digits and
    // account: 91, 2100, 0001, 00 and 0123456789 give ES9121000001000123456789.
    void banco(const char *dcIban)
    {
        Anadir(bd, QStringLiteral("IngresoDevolucion"),
               {{QStringLiteral("DC_IBAN_ESP"), QString::fromLatin1(dcIban)},
                {QStringLiteral("Entidad_ESP"), QStringLiteral("2100")},
                {QStringLiteral("Oficina_ESP"), QStringLiteral("0001")},
                {QStringLiteral("DC_ESP"), QStringLiteral("00")},
                {QStringLiteral("Cuenta_ESP"), QStringLiteral("0123456789")},
                {QStringLiteral("NombreBanco"), QStringLiteral("BANCO")}});
    }
    QString eleccion;
    int elecciones = 0;
};

TEST_F(Importar210, UnaRentaSinBuscadorConRepresentanteYPago)
{
    renta("210 I", "02-Rentas imputadas", 250, {{QStringLiteral("BaseImponible"), 1200.0}});
    // Inserted ahead of the real representative, so taking the first row of the table would put
    // 11111111H in 1/37.
    Anadir(bd, QStringLiteral("Representantes"), Persona("4-Administrador", "11111111H", "NO ES"));
    Anadir(bd, QStringLiteral("Representantes"),
           Persona("2-Representante", "B", "ASESORES", {{QStringLiteral("Poblacion"), QStringLiteral("ALICANTE")}}));
    banco("91");
    importar(QStringLiteral("210"));
    ASSERT_TRUE(errores.empty()) << errores.front().descripcion.toStdString();
    EXPECT_EQ(elecciones, 0);
    EXPECT_EQ(t(1, 2), "");
    EXPECT_EQ(t(1, 3), "X");
    EXPECT_EQ(t(1, 8), "X");
    EXPECT_EQ(t(1, 9), "0A");
    // The date of accrual, 31-12-2025, is used twice: the year as text here and the three parts as
    // numbers in 1/13 to 1/15.
    EXPECT_EQ(t(1, 10), "2025");
    EXPECT_EQ(t(1, 11), "02");
    EXPECT_EQ(t(1, 12), "GBP");
    EXPECT_EQ(v(1, 13), 31);
    EXPECT_EQ(v(1, 14), 12);
    EXPECT_EQ(v(1, 15), 2025);
    EXPECT_EQ(t(1, 16), "X1234567L");
    EXPECT_EQ(t(1, 17), "F");
    EXPECT_EQ(t(1, 18), "SMITH JOHN");
    EXPECT_EQ(v(1, 20), 4);
    EXPECT_EQ(v(1, 22), 1970);
    // El representante de clase 2, con un NIF de un carácter: sin clase.
    EXPECT_EQ(t(1, 37), "B");
    EXPECT_EQ(t(1, 38), "");
    EXPECT_EQ(t(1, 39), "ASESORES");
    EXPECT_EQ(t(1, 55), "ALICANTE");
    // Inmueble de clase 02 y la base de "210 I".
    EXPECT_EQ(t(1, 64), "MAYOR 1");
    EXPECT_EQ(t(1, 126), "03014");
    EXPECT_EQ(v(1, 79), 1200);
    // Un ingreso: la cuenta española del ingreso, nada en la de devolución.
    EXPECT_EQ(t(2, 13), "ES9121000001000123456789");
    EXPECT_EQ(t(2, 29), "BANCO");
    EXPECT_EQ(t(2, 39), "");
    EXPECT_EQ(t(2, 59), "");
}

TEST_F(Importar210, VariasRentasConBuscador)
{
    // Two incomes are needed for the search window to appear. This one has a negative result, -40,
    // and the next one has 0, so between them they cover a refund and no payment at all.
    const qlonglong primera = renta("210 R", "03-Otros rendimientos", -40,
                                    {{QStringLiteral("Rendimientos"), 800.0}, {QStringLiteral("Gastos"), 100.0}});
    const qlonglong segunda = renta("210 I", "03-Otros", 0);
    banco("91");

    // Closing the window without a choice and choosing a number that does not exist both have to
    // leave the form completely empty, with nothing from the card either.
    eleccion.clear(); // el usuario cierra el buscador sin elegir
    importar(QStringLiteral("210"));
    EXPECT_EQ(elecciones, 1);
    EXPECT_TRUE(vacio());

    eleccion = QStringLiteral("12345"); // ninguna fila con ese Contador
    importar(QStringLiteral("210"));
    EXPECT_TRUE(vacio());

    // La renta "210 R" con devolución: la cuenta va a la de devolución.
    eleccion = QString::number(primera);
    importar(QStringLiteral("210"));
    // For 210 R the amounts go to the fields of income and expenses, 1/101 and 1/103, not to the
    // base used by 210 I.
    EXPECT_EQ(v(1, 101), 800);
    EXPECT_EQ(v(1, 103), 100);
    EXPECT_EQ(t(1, 64), ""); // clase 03: sin inmueble
    EXPECT_EQ(t(1, 126), "03014");
    EXPECT_EQ(t(2, 39), "ES9121000001000123456789");
    EXPECT_EQ(t(2, 54), "BANCO");
    EXPECT_EQ(t(2, 13), "");
    EXPECT_EQ(t(2, 59), "");

    // Resultado 0: la marca y ninguna cuenta, aunque haya datos del banco.
    eleccion = QString::number(segunda);
    importar(QStringLiteral("210"));
    EXPECT_EQ(t(2, 59), "X");
    EXPECT_EQ(t(2, 13), "");
    EXPECT_EQ(t(2, 39), "");
    EXPECT_TRUE(errores.empty());
}

TEST_F(Importar210, TransmisionConYSinFechas)
{
    // Has no purchase date, so the fields of both dates must stay at 0 rather than make the import
    // fail.
    const qlonglong sinFechas = renta("210 H", "28-Ganancias", 5, {{QStringLiteral("ValorVenta"), 90000.0}});
    const qlonglong conFechas = renta(
        "210 H", "28-Ganancias", 5,
        {{QStringLiteral("FechaCompra"), QDate(2001, 2, 3)}, {QStringLiteral("NifConyuge"), QStringLiteral("X1")}});
    // renta() does not fill these columns of a sale, so they start as Null. The condition on Null
    // keeps the 90000 already stored in ValorVenta.
    for (const char *c : {"PorcentajeDeclarante", "PorcentajeConyuge", "ValorVenta", "ValorActualizado",
                          "DiferenciaCompra", "GananciaCompra", "ValorVentaMejora", "ValorActualizadoMejora",
                          "DiferenciaCompraMejora", "GananciaCompraMejora"})
        bd.execute(QStringLiteral("UPDATE TipoRenta SET [%1] = 0 WHERE [%1] IS NULL").arg(QLatin1String(c)));
    eleccion = QString::number(sinFechas);
    importar(QStringLiteral("210"));
    ASSERT_TRUE(errores.empty()) << errores.front().descripcion.toStdString();
    EXPECT_EQ(v(1, 85), 90000);
    // Fields 94 to 96 are day, month and year of the first date, and 97 to 99 those of the second.
    for (int i = 94; i <= 99; ++i)
        EXPECT_EQ(v(1, i), 0) << "1/" << i;
    EXPECT_EQ(t(1, 64), "MAYOR 1"); // clase 28: con inmueble

    eleccion = QString::number(conFechas);
    importar(QStringLiteral("210"));
    EXPECT_EQ(v(1, 94), 3);
    EXPECT_EQ(v(1, 95), 2);
    EXPECT_EQ(v(1, 96), 2001);
    // The second date was not given, so it stays at 0 although the first one, 3-2-2001, is filled.
    EXPECT_EQ(v(1, 97), 0);
    EXPECT_EQ(t(1, 83), "X1");
}

// Una ficha bloqueada en medio de la hoja 1: "Reintentar" repite el paso.
TEST_F(Importar, ReintentarTrasUnBloqueoRepiteElPaso)
{
    // Behaves like the in-memory source except that the first reading of CNAE throws. The count
    // goes down before the throw, so when the step is repeated the same reading succeeds.
    struct FichaBloqueada : FuenteImpresoMemoria {
        int bloqueos = 1;
        QVariant datoContribuyente(const QString &columna) override
        {
            if (columna == QLatin1String("CNAE") && bloqueos > 0) {
                --bloqueos;
                throw ErrorVelmora(3260, QStringLiteral("Bloqueado"));
            }
            return FuenteImpresoMemoria::datoContribuyente(columna);
        }
    } bloqueada;
    importar(QStringLiteral("200")); // abre el impreso con la fuente de la prueba
    // The copy is taken once the card is complete, and CNAE is then changed in the copy alone. The
    // 6201 expected at the end can therefore come just from this source, since fuente still has 0.
    bloqueada.contribuyentes = fuente.contribuyentes;
    bloqueada.columnas = fuente.columnas;
    bloqueada.contribuyentes[kCodigo][QStringLiteral("CNAE")] = 6201;
    origen.contribuyente = &bloqueada;
    // This source did not take part in CargarImpreso, so it has to be placed on the contributor by
    // hand. The helper importar is not used, because it would set origen back to fuente.
    bloqueada.situarContribuyente(kCodigo);
    impreso->VaciarValores();
    // The answer is queued before the import, which asks for it while it is running.
    guion->responder(Respuesta::Reintentar);
    ICargarValImportar(*impreso, kCodigo, QStringLiteral("A"), QStringLiteral("200"), QStringLiteral("E"), origen);
    // Proves that the lock was really met; otherwise the test would pass without any retry.
    EXPECT_EQ(bloqueada.bloqueos, 0);
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].botones, Botones::ReintentarCancelar);
    EXPECT_EQ(v(1, 11), 6201);
    // The step after CNAE has also run, so the import carried on from the repeated reading to the
    // end. A retry that succeeds sends nothing to the error window.
    EXPECT_EQ(v(1, 67), 0);
    EXPECT_TRUE(errores.empty());
}

TEST_F(Importar210, ClaseDePersonaYCuentaSinPartes)
{
    struct Caso {
        const char *nif, *clase;
    };
    // The first character decides: a digit, X, Y or K gives F, while B and N give J. A blank NIF
    // gives no class.
    const Caso casos[] = {{"X1234567L", "F"}, {"Y1234567L", "F"}, {"K1234567L", "F"}, {"12345678Z", "F"},
                          {"B12345678", "J"}, {"N1234567A", "J"}, {" ", ""}};
    renta("210 G", "03-Otros", 10, {{QStringLiteral("BaseImponible"), 50.0}});
    // The check digits are blank and the other Spanish parts are Null, so no account starting with
    // ES may be built from them. Cuenta_UE goes to its own field, 2/17.
    Anadir(
        bd, QStringLiteral("IngresoDevolucion"),
        {{QStringLiteral("DC_IBAN_ESP"), QStringLiteral(" ")}, {QStringLiteral("Cuenta_UE"), QStringLiteral("DE89")}});
    for (const Caso &c : casos) {
        ficha(QStringLiteral("Nif"), QString::fromLatin1(c.nif));
        importar(QStringLiteral("210"));
        EXPECT_EQ(t(1, 17), c.clase) << c.nif;
    }
    EXPECT_EQ(v(1, 105), 50);
    EXPECT_EQ(t(2, 13), ""); // sin partes de la cuenta española no hay IBAN
    EXPECT_EQ(t(2, 17), "DE89");
}

// --- En la ventana del impreso ---

// La ventana del 200 con el diseño que se entrega y las tablas de la empresa.
struct Ventana200 {
    Ventana200()
    {
        // v is already constructed when this body runs, although it is declared further down. The
        // design has to be in the source before abrir() loads the form.
        CargarDiseno(v.fuente, QStringLiteral("200E_A.dis"));
        for (const TableDef &t : readSchemaScript(kEsquemas + QStringLiteral("_KEL26.esquema")))
            if (t.name != QLatin1String("Liquidaciones"))
                v.fuente.bd.createTable(t);
        // The window works with its own contributor, so the card and the rows below use v.codigo
        // and not kCodigo. The three numbers are given because a Null one would stop the import.
        auto &ficha = v.fuente.contribuyentes[v.codigo];
        ficha[QStringLiteral("CNAE")] = 6201;
        ficha[QStringLiteral("PersonalFijo")] = 0;
        ficha[QStringLiteral("PersonalNoFijo")] = 0;
        // Las imágenes de las hojas que monta la compilación.
        for (const char *hoja : {"01", "31"})
            QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/200EA") + QLatin1String(hoja) +
                            QStringLiteral(".JPG"),
                        Estado().carpetaAno() + QStringLiteral("200EA") + QLatin1String(hoja) + QStringLiteral(".JPG"));
        Anadir(v.fuente.bd, QStringLiteral("Representantes"), Persona("1-Presentador", "00000001R", "GESTORA"),
               v.codigo);
        Anadir(v.fuente.bd, QStringLiteral("Representantes"),
               Persona("2-Representante", "50000000B", "FERNANDEZ",
                       {{QStringLiteral("Nombre"), QStringLiteral("ANTONIA")},
                        {QStringLiteral("FechaPoder"), QDate(2023, 3, 15)},
                        {QStringLiteral("Notaria"), QStringLiteral("NOTARÍA CENTRO")}}),
               v.codigo);
        Cuenta(v.fuente.bd, QStringLiteral("100"), QStringLiteral("03001"), 100, 0, 0, v.codigo);
    }
    VentanaPrueba v;
};

TEST(ImportarVentana, NadaSeGrabaHastaQueElUsuarioGraba)
{
    Ventana200 p;
    ImpresosPan &w = p.v.abrir(QStringLiteral("A200"));
    ASSERT_TRUE(w.impreso()->cargado());
    // Answers are queued before the action that asks. With No the form must stay untouched: 1/11
    // is still 0 although the card has 6201.
    p.v.guion->responder(Respuesta::No);
    w.OpImportar();
    ASSERT_EQ(p.v.guion->mensajes().size(), 1u);
    EXPECT_EQ(p.v.guion->mensajes()[0].texto,
              QStringLiteral("Con la importación se inicializarán todos los campos.\r\r¿Desea continuar?"));
    EXPECT_EQ(p.v.guion->mensajes()[0].titulo, "Importar Datos");
    EXPECT_EQ(p.v.guion->mensajes()[0].icono, Icono::Pregunta);
    EXPECT_EQ(w.impreso()->campo(1, 11)->ValorNume, 0);

    p.v.guion->responder(Respuesta::Si);
    w.OpImportar();
    EXPECT_EQ(w.impreso()->campo(1, 11)->ValorNume, 6201);
    EXPECT_EQ(w.impreso()->campo(31, 2)->ValorAlfa, "00000001R");
    EXPECT_EQ(w.impreso()->campo(3, 1)->ValorNume, 100);
    // The recalculation has run: 3/81 is 3/1 less two fields that are 0, so 100.
    EXPECT_EQ(w.impreso()->campo(3, 81)->ValorNume, 100);
    // The imported values are in the form alone; no row is stored until OpAceptar.
    EXPECT_EQ(p.v.filas(), 0);
    // Screenshots are saved just when the variable names a folder, so a normal run writes no
    // images.
    if (const QString capturas = qEnvironmentVariable("VELMORA_CAPTURAS"); !capturas.isEmpty()) {
        w.grab().save(capturas + QStringLiteral("/importar-200-hoja1.png"));
        w.PresentarHoja(31);
        w.grab().save(capturas + QStringLiteral("/importar-200-hoja31.png"));
    }
    EXPECT_NE(w.OpAceptar(), QStringLiteral("N"));
    // The imported account is looked for in the stored rows, which proves that accepting saves
    // what the import put in the form.
    EXPECT_GT(p.v.filas(QStringLiteral("Hoja = 3 AND IndexCampo = 1 AND ValorNume = 100")), 0);
}

TEST(ImportarVentana, FalloAMitadSeInformaUnaVezYSeCierraSinGrabar)
{
    Ventana200 p;
    // This table is read after the representatives, so the import fails with part of the form
    // filled, and 31/2 shows the part that remains.
    p.v.fuente.bd.execute(QStringLiteral("DROP TABLE TransparenciaFiscal"));
    int informados = 0;
    // The handler refers to a local variable, so it has to be removed before the test ends; that
    // is done right after the import.
    instalarVentanaError([&](const DatosError &) { ++informados; });
    ImpresosPan &w = p.v.abrir(QStringLiteral("A200"));
    p.v.guion->responder(Respuesta::Si);
    w.OpImportar();
    instalarVentanaError({});
    EXPECT_EQ(informados, 1);
    EXPECT_EQ(w.impreso()->campo(31, 2)->ValorAlfa, "00000001R");
    // Al salir se pregunta si se graban los cambios; sin grabar no queda nada.
    p.v.guion->limpiar();
    // The import question was cleared just before, so the first message recorded from here on is
    // the one asked on closing. With No the window still closes and nothing is stored.
    p.v.guion->responder(Respuesta::No);
    EXPECT_TRUE(w.close());
    ASSERT_FALSE(p.v.guion->mensajes().empty());
    EXPECT_EQ(p.v.guion->mensajes()[0].texto, "¿Grabar los cambios realizados?");
    EXPECT_EQ(p.v.filas(), 0);
}

TEST(ImportarVentana, OtrosModelosNoTienenDatosQueImportar)
{
    // One numeric field and one image are enough to open a form of another model. OpImportar must
    // give its notice without the question about clearing the fields, hence a single message.
    VentanaPrueba v(QStringLiteral("123"), QStringLiteral("1"));
    v.campo(1, 1, "N");
    v.imagen(1, QStringLiteral("1"));
    ImpresosPan &w = v.abrir(QStringLiteral("T123"));
    w.OpImportar();
    ASSERT_EQ(v.guion->mensajes().size(), 1u);
    EXPECT_EQ(v.guion->mensajes()[0].texto, "No existen datos para realizar la importación");
    EXPECT_EQ(v.guion->mensajes()[0].titulo, "Importación");
}

} // namespace
