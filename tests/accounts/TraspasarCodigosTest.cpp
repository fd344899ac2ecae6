/*
 * Exercises the window that moves company codes between the database and .KEL files, in both
 * directions, along with the list that picks the files to import. The fixture creates four
 * taxpayers and installs scripted dialogs: answers are queued before the call that will ask, and
 * the messages shown are read back afterwards. Codes travel between the steps as one string
 * separated by bars, such as C1|C2|C4. A last test, outside the fixture, checks that registering
 * the windows enables the menu entries.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

#include "accounts/ui/RegistroTraspasos.h"
#include "accounts/ui/TraspasarCodigos.h"
#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/VentanasRegistradas.h"
#include "records/SeleccionCodigos.h"
#include "records/ui/SubventanasContribuyente.h"

namespace
{

class TraspasarCodigosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bases.abrir());
        // C3 is the one with Apl4 at 0, so a range from C1 to C4 must skip it.
        for (const auto &[codigo, apl4] : {std::pair{"C1", 1}, {"C2", 1}, {"C3", 0}, {"C4", 1}})
            BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                              {{QStringLiteral("Codigo"), QString::fromLatin1(codigo)},
                               {QStringLiteral("Apellido1"), QStringLiteral("Sociedad ") + QString::fromLatin1(codigo)},
                               {QStringLiteral("Apl4"), apl4}});
        carpeta = bases.carpeta().ruta(QStringLiteral("kel/"));
    }
    // Returns the messages since the last call as "title: text" and clears them, so each check
    // sees just what its own step produced.
    QStringList mensajes()
    {
        QStringList r;
        for (const auto &m : guion->mensajes())
            r << m.titulo + QStringLiteral(": ") + m.texto;
        guion->limpiar();
        return r;
    }
    QString apellido(const QString &codigo)
    {
        Recordset rs =
            BDGeneral().openRecordset(QStringLiteral("SELECT Apellido1 FROM Contribuyentes WHERE Codigo = ?"),
                                      RecordsetType::Snapshot, {codigo}, true);
        // A missing code gives an empty string, which the import test uses to see that C9 was not
        // created.
        return rs.eof() ? QString() : rs.value(0).toString();
    }

    BasesPrueba bases;
    // Declared after the databases, so it is destroyed before them.
    GuionInstalado guion;
    QString carpeta;
};

} // namespace

TEST_F(TraspasarCodigosTest, ExportaUnFicheroPorCodigoDeLaAplicacion)
{
    TraspasarCodigos w;
    w.TipoTraspaso = QStringLiteral("E");
    EXPECT_EQ(w.BuscarLimites(RangoCodigos(QStringLiteral("C1"), QStringLiteral("C4"))), QStringLiteral("C1|C2|C4"));
    // The result keeps the direction of the limits: from C4 to C1 the codes come out in descending
    // order.
    EXPECT_EQ(w.BuscarLimites(RangoCodigos(QStringLiteral("C4"), QStringLiteral("C1"))), QStringLiteral("C4|C2|C1"));
    EXPECT_EQ(w.BuscarLimites(RangoCodigos(QStringLiteral("X1"), QStringLiteral("X2"))), QString());
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("Información: No existen códigos entre los límites seleccionados.")});

    // The same arguments are used again below. This time no file exists yet, so nothing is asked
    // and the closing message is the only one.
    EXPECT_EQ(w.TraspasoMdbAsc(QStringLiteral("C1|C2"), carpeta, 1, -1), -1);
    EXPECT_TRUE(QFileInfo::exists(carpeta + QStringLiteral("C1.KEL")) &&
                QFileInfo::exists(carpeta + QStringLiteral("C2.KEL")));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Exportación: El proceso ha finalizado correctamente.")});

    // Con el aviso, un fichero que ya existe se pregunta; Cancelar acaba sin mensaje final.
    guion->responder(Respuesta::Cancelar);
    // The return value is -1 after cancelling too, so it does not tell a finished export from a
    // stopped one; the messages do.
    EXPECT_EQ(w.TraspasoMdbAsc(QStringLiteral("C1|C2"), carpeta, 1, -1), -1);
    const QStringList m = mensajes();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("Información: Ya existe el código C1 en la unidad destino.")));
}

TEST_F(TraspasarCodigosTest, ImportaLosElegidosYRechazaElFicheroMalo)
{
    TraspasarCodigos e;
    e.TipoTraspaso = QStringLiteral("E");
    ASSERT_EQ(e.TraspasoMdbAsc(QStringLiteral("C1|C2"), carpeta, 0, 0), -1);
    GrabarFichero(carpeta + QStringLiteral("C9.KEL"),
                  QStringLiteral("[Control]\r\nIdentificador=..KEL2026..\r\nNombre=Mala\r\n"));
    // The identifier of another year keeps this file off the list: four files in the folder, three
    // items.
    GrabarFichero(carpeta + QStringLiteral("VIEJO.KEL"),
                  QStringLiteral("[Control]\r\nIdentificador=..KEL2025..\r\nNombre=X\r\n"));
    // Makes the database differ from the file. The list must still show "Sociedad C1", which it
    // takes from the file, and the import must bring that name back.
    BDGeneral().execute(QStringLiteral("UPDATE Contribuyentes SET Apellido1 = 'Cambiado' WHERE Codigo = 'C1'"));

    SelecCodigosASCII lista;
    lista.PathOrigen = carpeta;
    ASSERT_EQ(lista.CargarCodigosASC(), -1);
    ASSERT_EQ(lista.LsLimites()->count(), 3);
    EXPECT_EQ(lista.LsLimites()->item(0)->text(), QStringLiteral("C1             Sociedad C1"));
    // Accepting without choosing anything returns the three listed codes through
    // Estado().RetornoDialogo, the string later passed to the import.
    lista.OpAceptar();
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("C1|C2|C9"));

    TraspasarCodigos w;
    w.TipoTraspaso = QStringLiteral("I");
    w.Cmp(0)->setText(carpeta);
    w.Cmp(1)->setText(Estado().PathDatos);
    // Answers are used in the order they are queued, so these two must follow the order of the
    // codes in the list.
    guion->responder(Respuesta::Si); // C1 ya existe: actualizar
    guion->responder(Respuesta::No); // C2: conservar
    EXPECT_EQ(w.TraspasoAscMdb(Estado().RetornoDialogo), -1);
    const QStringList m = mensajes();
    // Two questions, the rejection of C9 and the closing message. A bad file does not stop the
    // run: the closing message names the codes left out, and the return value is still -1.
    ASSERT_EQ(m.size(), 4);
    EXPECT_TRUE(m[2].startsWith(
        QStringLiteral("Importación: No se ha importado el código C9: el fichero ") + carpeta +
        QStringLiteral("C9.KEL no es un fichero de traspaso válido.\r\rlínea 4: el fichero está cortado")))
        << qPrintable(m[2]);
    EXPECT_EQ(m[3], QStringLiteral("Importación: El proceso ha finalizado. No se han importado los códigos: C9."));
    EXPECT_EQ(apellido(QStringLiteral("C1")), QStringLiteral("Sociedad C1"));
    EXPECT_EQ(apellido(QStringLiteral("C9")), QString());
}

TEST(RegistroTraspasos, HabilitaElMenuDeCodigosYExportar)
{
    // Both registries outlive a test, so they are emptied before the first check and again at the
    // end; leftovers from another test would make the first checks fail.
    quitarVentanasRegistradas();
    QuitarSubventanas();
    EXPECT_FALSE(ventanaRegistrada(Ventana::TraspasarCodigos));
    EXPECT_FALSE(ExportarCodigoKel());
    RegistrarVentanasTraspasos();
    EXPECT_TRUE(ventanaRegistrada(Ventana::TraspasarCodigos));
    EXPECT_TRUE(ExportarCodigoKel());
    quitarVentanasRegistradas();
    QuitarSubventanas();
}
