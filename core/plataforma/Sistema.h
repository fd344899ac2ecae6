#pragma once

#include <QString>

// Lo que el programa pregunta sobre el equipo en el que corre. En Linux no hay
// Windows, Internet Explorer, WebView2 ni .NET: las respuestas son las de un
// escritorio actual, que abre páginas y documentos con su navegador.

// "10,0": el escritorio cumple lo que se pide a un Windows actual.
QString VersionWindowsNum();

// Cierto si la versión de VersionWindowsNum es al menos `versionMayor`; si no,
// pone el puntero normal, avisa "Para acceder a esta opción la versión
// instalada de Windows a de ser la <n> o superior." y da falso.
bool RequiereWindows(int versionMayor);

// 11: hay un navegador actual (las páginas se abren con el del escritorio).
int VersionInternetExplorer();

// Cierto: el componente de navegación es el navegador del escritorio. Deja su
// nombre en `nombre` y su versión (vacía: la del navegador que elija el usuario).
bool WebView2_Instalado(QString &nombre, QString &version);

// "No se encontró versión de .NET Framework 4 o superior.": Linux no la tiene
// y el programa no la necesita.
QString VersionNetFramework();

// El nombre del equipo; si está vacío, el del usuario; si también, "SinIdentificacion".
QString NombreOrdenador();
// La misma regla con los valores dados (sin blancos alrededor).
QString NombreOrdenadorDe(const QString &equipo, const QString &usuario);
