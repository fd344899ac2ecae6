// Los diseños que se entregan con el programa (program/2026/impresos): sus
// imágenes, sus cálculos y lo que ve quien los rellena en la ventana.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/EstadoAplicacion.h"
#include "core/storage/Database.h"
#include "core/storage/Recordset.h"
#include "officialforms/DisenoImpreso.h"
#include "officialforms/support/FormularioPrueba.h"
#include "officialforms/support/VentanaPrueba.h"

namespace
{

// The macro must expand to a string literal: the compiler joins it to the relative path, and
// QStringLiteral accepts nothing built at run time.
const QString kCarpeta = QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/impresos");

// Each design is parsed the first time its name is asked for and kept until the process ends.
// std::map does not move its nodes on insertion, so a reference handed out earlier stays valid
// when another design is loaded.
const DisenoImpreso &Diseno(const char *fichero)
{
    static std::map<QString, DisenoImpreso> leidos;
    const QString nombre = QString::fromLatin1(fichero);
    auto it = leidos.find(nombre);
    if (it == leidos.end()) {
        std::vector<ErrorDiseno> e;
        it = leidos.emplace(nombre, LeerDisenoFichero(kCarpeta + QLatin1Char('/') + nombre, e)).first;
        // Runs only on the first load, so reading errors are charged to the test that asked first.
        // The streamed e.front() is evaluated only when the check fails, that is, when the list
        // has an element.
        EXPECT_TRUE(e.empty()) << e.front().mensaje().toStdString();
    }
    return it->second;
}

// Todas las hojas de todos los diseños del árbol: cada campo dentro de su
// marco dibujado, la caja en blanco (nada escrito encima) y sin solapes.
TEST(ImpresosOficiales, CadaCampoDentroDeSuMarcoYSinSolapes)
{
    std::vector<ErrorDiseno> errores;
    const auto disenos = LeerDisenosCarpeta(kCarpeta, errores);
    // Each reading error becomes its own non-fatal failure, so one run lists them all instead of
    // stopping at the first.
    for (const ErrorDiseno &e : errores)
        ADD_FAILURE() << e.mensaje().toStdString();
    // With no designs the loops below would check nothing and the test would pass, hence the fatal
    // check.
    ASSERT_FALSE(disenos.empty());
    for (const DisenoImpreso &d : disenos)
        for (const HojaDiseno &h : d.hojas) {
            const QImage img = DibujarHojaDiseno(d, h.numero);
            const QString donde = d.fichero + QStringLiteral(" hoja ") + QString::number(h.numero);
            // These pointers look into d.campos, which is const and outlives the loop.
            std::vector<const FilaPosicion *> campos;
            for (const CampoDiseno &c : d.campos)
                if (c.fila.Hoja == h.numero)
                    campos.push_back(&c.fila);
            for (const FilaPosicion *f : campos) {
                const QRect campo = RectanguloCampo(*f), marco = MarcoCampo(*f);
                const QString que = donde + QStringLiteral(" campo ") + QString::number(f->IndexCampo);
                EXPECT_TRUE(QRect(0, 0, img.width(), img.height()).contains(marco)) << que.toStdString();
                // The frame loses one pixel on each side: a frame covering pixels 0 to 9 leaves 1
                // to 8 for the field. An editor placed on the field therefore never covers the
                // frame line.
                EXPECT_TRUE(marco.adjusted(1, 1, -1, -1).contains(campo)) << que.toStdString();
                // Fields of type "L" skip the dark frame and blank box checks, but they still have
                // to fit in their frame and take part in the overlap check below.
                if (f->TipoCampo == QLatin1String("L"))
                    continue;
                int oscuros = 0, total = 0;
                // QRect::right() and bottom() are the last pixel inside the rectangle, hence the
                // <=. Only the top and bottom edges are sampled, over their whole width.
                for (int x = marco.left(); x <= marco.right(); ++x)
                    for (int y : {marco.top(), marco.bottom()}) {
                        ++total;
                        oscuros += qGray(img.pixel(x, y)) < 100;
                    }
                // Comparing counts rather than a flag makes a failure show how many edge pixels
                // came out light.
                EXPECT_EQ(oscuros, total) << que.toStdString();
                bool blanco = true;
                // Both loop conditions look at blanco, so the scan ends at the first pixel that is
                // not pure white.
                for (int x = campo.left(); x <= campo.right() && blanco; ++x)
                    for (int y = campo.top(); y <= campo.bottom() && blanco; ++y)
                        blanco = img.pixel(x, y) == qRgb(255, 255, 255);
                EXPECT_TRUE(blanco) << que.toStdString();
            }
            // With b below a each pair is compared once and no field is compared with itself.
            // intersects() needs a shared pixel, so boxes that merely touch are accepted.
            for (size_t a = 0; a < campos.size(); ++a)
                for (size_t b = 0; b < a; ++b)
                    EXPECT_FALSE(RectanguloCampo(*campos[a]).intersects(RectanguloCampo(*campos[b])))
                        << donde.toStdString() << " campos " << campos[a]->IndexCampo << " y " << campos[b]->IndexCampo;
        }
}

// Un impreso de la prueba con el diseño del árbol y sus ayudas.
void Cargar(FormularioPrueba &p, const DisenoImpreso &d)
{
    // Must run before abrir(), which builds the form from the rows and help texts left here. Help
    // is stored under the key the design itself computes, and empty texts get no entry.
    p.modelo = d.modelo;
    for (const CampoDiseno &c : d.campos) {
        p.fuente.filasPosiciones.push_back(c.fila);
        if (!c.ayuda.isEmpty())
            p.fuente.ayudas[d.claveAyuda(c)] = c.ayuda;
    }
    p.fuente.columnas << QStringLiteral("Apellido2") << QStringLiteral("Nombre");
}

// Writes the value straight into the field without going through an editor, so totals stay as they
// were until recalcular() is called.
void Poner(FormularioPrueba &p, int hoja, int indice, double v)
{
    p.c(hoja, indice).ValorNume = v;
}

// In this design the field index is the box number plus 13: box 01 is index 14 and box 14 is index
// 27. The first fields hold the taxpayer, the year and the quarter, which are already filled when
// the form opens.
TEST(ImpresosOficiales, Modelo123SumasYResultado)
{
    FormularioPrueba p;
    Cargar(p, Diseno("123E_1.dis"));
    p.contribuyente(QStringLiteral("Nif"), QStringLiteral("B12345678"));
    p.contribuyente(QStringLiteral("Apellido1"), QStringLiteral("ACME, S.L."));
    ASSERT_TRUE(p.abrir(QStringLiteral("2")));
    EXPECT_EQ(p.c(1, 0).ValorAlfa, "B12345678");
    EXPECT_EQ(p.c(1, 1).ValorAlfa, "ACME, S.L.");
    EXPECT_EQ(p.c(1, 2).ValorAlfa, "2026");
    EXPECT_EQ(p.c(1, 12).ValorAlfa, "2");
    Poner(p, 1, 14, 3);        // [01] rentas de participación
    Poner(p, 1, 15, 2);        // [02] resto
    Poner(p, 1, 17, 12000.50); // [04]
    Poner(p, 1, 18, 800);      // [05]
    Poner(p, 1, 20, 2280.10);  // [07] 19 % de [04]
    Poner(p, 1, 21, 152);      // [08]
    // A negative adjustment has to be added with its sign: 2432.10 + (-32.10) = 2400. Subtracting
    // it would give 2464.20.
    Poner(p, 1, 24, -32.10);   // [11] regularización
    Poner(p, 1, 26, 1000);     // [13] ya ingresado (complementaria)
    p.recalcular();
    EXPECT_DOUBLE_EQ(p.c(1, 16).ValorNume, 5);        // [03] = 3 + 2
    EXPECT_DOUBLE_EQ(p.c(1, 19).ValorNume, 12800.50); // [06] = 12000,50 + 800
    EXPECT_DOUBLE_EQ(p.c(1, 22).ValorNume, 2432.10);  // [09] = 2280,10 + 152
    EXPECT_DOUBLE_EQ(p.c(1, 25).ValorNume, 2400);     // [12] = 2432,10 - 32,10
    EXPECT_DOUBLE_EQ(p.c(1, 27).ValorNume, 1400);     // [14] = 2400 - 1000
    // Cada casilla tiene su ayuda.
    for (const CampoDiseno &c : Diseno("123E_1.dis").campos)
        EXPECT_GE(p.c(1, c.fila.IndexCampo).IndAyuda, 0) << c.fila.IndexCampo;
}

// Each block opens a fresh form with its own type, so amounts from one method cannot leak into the
// next. Indexes do not follow box numbers here ([06] is index 7, [37] is index 9), so the
// bracketed notes are the guide.
TEST(ImpresosOficiales, Modelo202ModalidadesYCantidadAIngresar)
{
    // Modalidad 40.2: 18 % de la base menos lo ya ingresado.
    {
        FormularioPrueba p;
        Cargar(p, Diseno("202E_1.dis"));
        ASSERT_TRUE(p.abrir(QStringLiteral("1")));
        EXPECT_EQ(p.c(1, 37).ValorAlfa, "1");
        EXPECT_DOUBLE_EQ(p.c(1, 29).ValorNume, 2026);
        Poner(p, 1, 1, 10000); // [01]
        Poner(p, 1, 2, 300);   // [02]
        p.recalcular();
        EXPECT_DOUBLE_EQ(p.c(1, 3).ValorNume, 1500);  // [03] = 1800 - 300
        // The result of sheet 1 is carried to box [34] on sheet 2, which the other two methods
        // fill as well.
        EXPECT_DOUBLE_EQ(p.c(2, 17).ValorNume, 1500); // [34]
    }
    // Modalidad 40.3, un solo porcentaje (17 %, el que trae la hoja).
    {
        FormularioPrueba p;
        Cargar(p, Diseno("202E_1.dis"));
        ASSERT_TRUE(p.abrir(QStringLiteral("2")));
        // Both percentages are there on opening, before any recalculation. The sums below count on
        // them: 17 is the rate, and 100 leaves the result whole until it is changed to 60.
        EXPECT_DOUBLE_EQ(p.c(2, 2).ValorNume, 17);
        EXPECT_DOUBLE_EQ(p.c(2, 32).ValorNume, 100);
        Poner(p, 1, 4, 100000); // [04] resultado contable
        Poner(p, 1, 5, 5000);   // [05] aumentos por el impuesto
        Poner(p, 1, 7, 1000);   // [06] disminuciones por el impuesto
        Poner(p, 1, 10, 2000);  // [08] resto de aumentos
        Poner(p, 1, 9, 3000);   // [37] 30 % de la amortización
        Poner(p, 1, 18, 11000); // [14] bases negativas
        Poner(p, 2, 31, 1200);  // [28] retenciones
        Poner(p, 2, 33, 4000);  // [30] pagos anteriores
        p.recalcular();
        EXPECT_DOUBLE_EQ(p.c(1, 13).ValorNume, 7000);   // [38] = 5000 + 2000
        EXPECT_DOUBLE_EQ(p.c(1, 14).ValorNume, 4000);   // [39] = 1000 + 3000
        EXPECT_DOUBLE_EQ(p.c(1, 15).ValorNume, 103000); // [13] = 100000 + 7000 - 4000
        EXPECT_DOUBLE_EQ(p.c(2, 1).ValorNume, 92000);   // base = 103000 - 11000
        EXPECT_DOUBLE_EQ(p.c(2, 20).ValorNume, 15640);  // [20] = 17 % de 92000
        EXPECT_DOUBLE_EQ(p.c(2, 36).ValorNume, 10440);  // [32] = 15640 - 1200 - 4000
        // Box [34] takes the larger of [32] and the minimum in field 37: with no minimum it is
        // 10440, and with 12000 it is 12000.
        EXPECT_DOUBLE_EQ(p.c(2, 17).ValorNume, 10440);  // [34]
        // Un mínimo a ingresar mayor manda; un 60 % en territorio común reduce el resultado.
        Poner(p, 2, 37, 12000);
        p.recalcular();
        EXPECT_DOUBLE_EQ(p.c(2, 17).ValorNume, 12000);
        // The minimum goes back to zero so that the next case depends on the percentage alone.
        Poner(p, 2, 37, 0);
        // With 100 the order of the operations cannot be seen; 60 fixes it. Withholdings come off
        // first, then the percentage, then earlier payments: 14440 × 0.60 = 8664, less 4000 =
        // 4664. Applying the percentage last would give 6264.
        Poner(p, 2, 32, 60);
        p.recalcular();
        EXPECT_DOUBLE_EQ(p.c(2, 36).ValorNume, 4664); // (15640 - 1200) × 60 % - 4000
    }
    // Varios porcentajes: cada tramo por su porcentaje, acumulados.
    {
        FormularioPrueba p;
        Cargar(p, Diseno("202E_1.dis"));
        ASSERT_TRUE(p.abrir(QStringLiteral("3")));
        // Two brackets: 1000000 at 15 % gives 150000 and 500000 at 17 % gives 85000. Field 14
        // holds the running total, not the second bracket alone, and the 100 of field 25 is added
        // afterwards.
        Poner(p, 2, 7, 1000000);
        Poner(p, 2, 8, 15);
        Poner(p, 2, 11, 500000);
        Poner(p, 2, 12, 17);
        Poner(p, 2, 25, 100); // dotaciones del art. 11.12
        p.recalcular();
        EXPECT_DOUBLE_EQ(p.c(2, 9).ValorNume, 150000);
        EXPECT_DOUBLE_EQ(p.c(2, 14).ValorNume, 235000); // 150000 + 85000
        EXPECT_DOUBLE_EQ(p.c(2, 29).ValorNume, 235100);
        EXPECT_DOUBLE_EQ(p.c(2, 17).ValorNume, 235100);
    }
}

// La ventana del impreso con el 123 del árbol y sus imágenes generadas:
// importes tecleados, totales recalculados y la ayuda de cada casilla.
TEST(ImpresosOficiales, VentanaDel123SobreSuImagen)
{
    VentanaPrueba v(QStringLiteral("123"), QStringLiteral("1"));
    const DisenoImpreso &d = Diseno("123E_1.dis");
    // The same loading as Cargar, repeated because that helper takes a FormularioPrueba and this
    // is a window.
    for (const CampoDiseno &c : d.campos) {
        v.fuente.filasPosiciones.push_back(c.fila);
        if (!c.ayuda.isEmpty())
            v.fuente.ayudas[d.claveAyuda(c)] = c.ayuda;
    }
    v.fuente.columnas = {QStringLiteral("Nif"),          QStringLiteral("Apellido1"), QStringLiteral("Apellido2"),
                         QStringLiteral("Nombre"),       QStringLiteral("BancoIBAN"), QStringLiteral("BancoEntidad"),
                         QStringLiteral("BancoOficina"), QStringLiteral("BancoDC"),   QStringLiteral("BancoCuenta")};
    v.fuente.contribuyentes[v.codigo] = {{QStringLiteral("Nif"), QStringLiteral("B12345678")},
                                         {QStringLiteral("Apellido1"), QStringLiteral("ACME, S.L.")}};
    // The image has to be in the year folder, under the name NombreImagenHoja gives, before the
    // window opens, because the window looks for the sheet's picture there.
    ASSERT_TRUE(DibujarHojaDiseno(d, 1).save(Estado().carpetaAno() + NombreImagenHoja(d, 1), "JPG", 92));
    ImpresosPan &w = v.abrir(QStringLiteral("T123"));
    ASSERT_TRUE(w.impreso() && w.impreso()->cargado());
    // El primer campo accesible es la casilla 01; su ayuda está a la vista.
    const QLabel *info = w.findChild<QLabel *>(QStringLiteral("lbInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->text().contains(QStringLiteral("Casilla 01"))) << info->text().toStdString();
    // The editor is asked for again on every step because Return moves to another field. The move
    // follows the tab order and not the box numbers: after three amounts the focus is on box 02.
    for (const char *importe : {"3", "12000,50", "2280,10"}) {
        QTest::keyClicks(w.editorEnUso(), QString::fromLatin1(importe));
        QTest::keyClick(w.editorEnUso(), Qt::Key_Return);
    }
    EXPECT_TRUE(info->text().contains(QStringLiteral("Casilla 02"))) << info->text().toStdString();
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 22)->ValorNume, 2280.10); // [09]
    // With nothing in [11] or [13], the amount in [09] reaches [14] unchanged.
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 27)->ValorNume, 2280.10); // [14]
    // The capture stays in the working directory for a person to look at; the test only checks
    // that it could be written.
    const QString png = QDir::current().absoluteFilePath(QStringLiteral("Impreso123Captura.png"));
    EXPECT_TRUE(w.grab().save(png));
}

// La plantilla de la compilación: los campos de los diseños en Posiciones y
// Ayudas, y el plan contable con los nombres oficiales enteros.
TEST(ImpresosOficiales, PlantillaDeReferenciaConDisenosYPlanContable)
{
    // Reads the template left in the program folder, so that database has to be built before this
    // test runs.
    Database db = Database::open(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/_LEGAL26.MDB"));
    Recordset pos =
        db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM Posiciones WHERE Modelo = '123E' AND Tipo = '1'"),
                         RecordsetType::Snapshot);
    // One row per field of the design for this type. Adding a field to the .dis without rebuilding
    // the template breaks the equality.
    EXPECT_EQ(pos.value(0).toInt(), static_cast<int>(Diseno("123E_1.dis").campos.size()));
    // The help key is the model, two digits of sheet and three of index: 123, 01, 027. Index 27 is
    // box 14, which is what the text must begin with.
    Recordset ay = db.openRecordset(QStringLiteral("SELECT Ayuda FROM Ayudas WHERE CodAyuda = '12301027'"),
                                    RecordsetType::Snapshot);
    ASSERT_FALSE(ay.eof());
    EXPECT_TRUE(ay.value(0).toString().startsWith(QStringLiteral("Casilla 14.")));
    Recordset cas = db.openRecordset(
        QStringLiteral("SELECT Hoja, IndexCampo FROM Posiciones WHERE Modelo = '202E' AND Casilla = 34"),
        RecordsetType::Snapshot);
    ASSERT_FALSE(cas.eof());
    // Box 34 must lead to sheet 2, index 17, the same position the calculations of the 202 test
    // read.
    EXPECT_EQ(cas.value(0).toInt(), 2);
    EXPECT_EQ(cas.value(1).toInt(), 17);

    // El plan general con las seis cuentas que sólo tiene el de pymes.
    Recordset pgc = db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM PGContable"), RecordsetType::Snapshot);
    EXPECT_EQ(pgc.value(0).toInt(), 915);
    Recordset larga = db.openRecordset(QStringLiteral("SELECT Descripcion FROM PGContable WHERE Cuenta = '5993'"),
                                       RecordsetType::Snapshot);
    // The exact length shows that the long name was stored whole and not cut.
    EXPECT_EQ(larga.value(0).toString().size(), 138);
    Recordset pyme = db.openRecordset(QStringLiteral("SELECT Descripcion FROM PGContable WHERE Cuenta = '296'"),
                                      RecordsetType::Snapshot);
    EXPECT_FALSE(pyme.eof());
}

} // namespace
