/*
 * Builds a throwaway installation on disk and opens the form window against it. The constructor
 * points the shared Estado() paths at a temporary folder and creates the database there. Tests
 * then describe fields with campo, may draw the sheet with imagen, and call abrir last. The window
 * works on fuente.bd, the same database that liquidaciones queries and filas counts.
 */
#include "officialforms/support/VentanaPrueba.h"

#include <QDir>
#include <QPainter>
#include <QTest>

#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/storage/SchemaScript.h"

std::vector<FilaLiquidacion> FuenteConBD::liquidaciones(const QString &codigo, const QString &modelo,
                                                        const QString &tipo)
{
    std::vector<FilaLiquidacion> r;
    Recordset rs =
        bd.openRecordset(QStringLiteral("SELECT * FROM Liquidaciones WHERE Codigo = ? AND Modelo = ? AND Tipo = ?"),
                         RecordsetType::Snapshot, {codigo, modelo, tipo}, true);
    for (; !rs.eof(); rs.moveNext())
        r.push_back({rs.value(QStringLiteral("Codigo")).toString(), rs.value(QStringLiteral("Modelo")).toString(),
                     rs.value(QStringLiteral("Tipo")).toString(), rs.value(QStringLiteral("Hoja")).toInt(),
                     rs.value(QStringLiteral("IndexCampo")).toInt(), rs.value(QStringLiteral("TipoCampo")).toString(),
                     rs.value(QStringLiteral("ValorNume")).toDouble(),
                     rs.value(QStringLiteral("ValorAlfa")).toString()});
    return r;
}

VentanaPrueba::VentanaPrueba(const QString &m, const QString &t) : modelo(m), tipoDiseno(t)
{
    // The paths go in first because the lines below read PathDatos back to create the folder and
    // the database.
    Estado().PathAplicacion = carpeta.ruta();
    Estado().PathDatos = carpeta.ruta(QStringLiteral("Datos/"));
    QDir().mkpath(Estado().carpetaAno());
    QDir().mkpath(Estado().PathDatos);
    fuente.bd = crearBaseLiquidaciones(Estado().PathDatos + QStringLiteral("KEL26.MDB"), ContrasenaBasesDatos(true));
    fuente.contribuyentes[codigo] = {};
    // Type "A" with code C1 gives "E,A,C1"; any other design type gives "E,1,C1".
    respuestaCodigo = QStringLiteral("E,") +
                      (tipoDiseno == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("1")) +
                      QLatin1Char(',') + codigo;
}

VentanaPrueba::~VentanaPrueba()
{
    // Members outlive this body, so without the reset the window would still exist while its
    // database closes.
    ventana.reset();
    fuente.bd.close();
}

FilaPosicion &VentanaPrueba::campo(int hoja, int indice, const char *tipo, const QString &calculo, int numCar)
{
    FilaPosicion f;
    f.Modelo = modelo + QLatin1Char('E');
    f.Tipo = tipoDiseno;
    f.Hoja = hoja;
    // A sheet not seen before starts at 0 in the map, so numbering is independent per sheet.
    f.TabCampo = m_siguiente[QString::number(hoja)]++;
    f.IndexCampo = indice;
    f.TipoCampo = QString::fromLatin1(tipo);
    f.NumCar = numCar;
    f.Accesible = true;
    f.PCurrX = 3000;
    // Gives 600, 1050, 1500...: boxes 240 high with a gap of 210 between them.
    f.PCurrY = 600 + 450 * f.TabCampo;
    f.PAncho = 1800;
    f.PAlto = 240;
    f.Calculo = calculo;
    fuente.filasPosiciones.push_back(f);
    return fuente.filasPosiciones.back();
}

void VentanaPrueba::imagen(int hoja, const QString &variante, int alto)
{
    QImage img(700, alto, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(120, 120, 120));
    p.drawText(20, 20, QStringLiteral("Hoja %1").arg(hoja));
    // Draws the fields added so far, so campo must be called before imagen. Twips become pixels at
    // 15 to 1: the first box, at 3000,600, is drawn at 196,36 and measures 128 by 22.
    for (const FilaPosicion &f : fuente.filasPosiciones)
        if (f.Hoja == hoja)
            p.drawRect(f.PCurrX / 15 - 4, f.PCurrY / 15 - 4, f.PAncho / 15 + 8, f.PAlto / 15 + 6);
    p.end();
    // Model 200, an empty variant and sheet 3 give "200E03.JPG".
    const QString nombre = modelo + QLatin1Char('E') + variante +
                           QString::number(hoja).rightJustified(2, QLatin1Char('0')) + QStringLiteral(".JPG");
    img.save(Estado().carpetaAno() + nombre, "JPG", 95);
}

Database VentanaPrueba::crearBaseLiquidaciones(const QString &ruta, const QString &clave)
{
    Database db = Database::create(ruta, clave);
    for (const TableDef &t :
         readSchemaScript(QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/esquemas/_KEL26.esquema")))
        if (t.name == QLatin1String("Liquidaciones"))
            db.createTable(t);
    return db;
}

int VentanaPrueba::filas(const QString &donde)
{
    // The condition is pasted in as written, so the caller supplies its own quotes; empty counts
    // the whole table.
    Recordset rs = fuente.bd.openRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM Liquidaciones") +
                                               (donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde),
                                           RecordsetType::Snapshot);
    return rs.value(0).toInt();
}

ImpresosPan &VentanaPrueba::abrir(const QString &tag, ServiciosImpresosPan servicios)
{
    // The answer is read when the dialog is asked for, so a test can still change respuestaCodigo
    // after opening.
    if (!servicios.pedirCodigo)
        servicios.pedirCodigo = [this](const QString &, const QString &) { return respuestaCodigo; };
    ventana = std::make_unique<ImpresosPan>(fuente, fuente.bd, std::move(servicios));
    ventana->setTag(tag);
    ventana->setTituloOpcion(QStringLiteral("Modelo ") + tag.mid(1));
    ventana->show();
    QTest::qWait(20);
    return *ventana;
}
