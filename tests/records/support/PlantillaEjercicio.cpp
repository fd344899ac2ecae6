/*
 * Gives tests a private copy of the exercise template and saves window pictures on request.
 */
#include "records/support/PlantillaEjercicio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"

Database AbrirCopiaPlantillaEjercicio(const CarpetaTemporal &dir)
{
    const QString plantilla = QStringLiteral(VELMORA_PROGRAM_DIR "/2026/_KEL26.MDB");
    const QString destino = dir.ruta(QStringLiteral("KEL26.MDB"));
    EXPECT_TRUE(QFile::copy(plantilla, destino)) << plantilla.toStdString();
    // QFile::copy carries the permissions over, so a read-only template would give a copy that
    // cannot be written.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    return Database::open(destino);
}

void GuardarCaptura(QWidget *ventana, const QString &nombre)
{
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (carpeta.isEmpty())
        return;
    QDir().mkpath(carpeta);
    // Pending layout and paint work is done first, so the picture shows the window's current
    // state.
    QApplication::processEvents();
    ventana->grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}
