#pragma once

#include <QString>

// Valores de todo el proceso: dónde corre el programa, nombres de fichero del
// ejercicio y las respuestas que se pasan las ventanas. Una instancia por
// proceso (un solo hilo). Las carpetas terminan siempre en "/".
struct EstadoAplicacion {
    // Constantes de la edición.
    static constexpr int kEjercicio = 2025;      // ejercicio fiscal que se declara
    static constexpr int kAnoPrograma = 2026;    // año del programa
    static inline const QString kAno2 = QStringLiteral("26");
    static inline const QString kAnoAnterior2 = QStringLiteral("25");
    static inline const QString kVersion = QStringLiteral("1.03");

    QString FicheroIni = QStringLiteral("ZOV.INI");
    QString PathAplicacion;
    QString PathDatos;
    QString IdAplicacion = QStringLiteral("KEL26");
    QString NombreBDGeneral = QStringLiteral("GEN26.MDB");
    QString FicheroIniAyudas;
    QString RetornoDialogo;
    QString RetornoTexto;
    QString NombreEmpresaUsuaria;

    // La carpeta del año del programa: PathAplicacion + "2026/".
    QString carpetaAno() const { return PathAplicacion + QString::number(kAnoPrograma) + QLatin1Char('/'); }
};

// El estado del proceso.
EstadoAplicacion &Estado();
