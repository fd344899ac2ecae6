#pragma once

#include "core/ui/VentanaBase.h"

class QPlainTextEdit;
class QPushButton;

// El visor de un fichero de texto de incidencias (Parametros: su ruta; Tag:
// el título, que sustituye a "Presentar Información"), con su impresión.
class PresentaInf : public VentanaBase
{
    Q_OBJECT
public:
    explicit PresentaInf(QWidget *padre = nullptr);

    QString texto() const;
    // "&Imprimir": el diálogo de impresoras y, si no se cancela, el título y el texto.
    void ImprimirInf();

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;

private:
    void CargarInf(const QString &ruta);

    QPlainTextEdit *m_cmp = nullptr;
    QPushButton *m_imprimir = nullptr, *m_cancelar = nullptr;
};

// Abre el visor modal con ese título sobre el fichero.
void MostrarIncidencias(const QString &titulo, const QString &fichero, QWidget *padre = nullptr);
