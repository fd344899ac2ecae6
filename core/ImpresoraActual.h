#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// La impresora en curso del programa: la elegida la última vez en el diálogo
// de impresoras (al empezar, la predeterminada del sistema). Lo que se cambia
// en ella (orientación, doble cara) vale para los trabajos del programa y
// nunca toca la configuración guardada de la impresora.
QPrinter &ImpresoraActual();

// Hace en curso la impresora de ese nombre (vacío: la predeterminada).
void FijarImpresoraActual(const QString &nombre);
// El nombre de la cola de la impresora en curso (el de CUPS), aunque Qt no la conozca.
QString NombreImpresoraActual();

// El diálogo de impresoras sobre `impresora`; false si se cancela. La interfaz
// instala el de Qt (core/ui/DialogoImpresoraQt); las pruebas, el suyo. Sin
// ninguno instalado se da por cancelado.
bool DialogoImpresora(QPrinter &impresora, QWidget *padre = nullptr);
void instalarDialogoImpresora(std::function<bool(QPrinter &, QWidget *)> dialogo);
