#pragma once

#include "core/ui/VentanaBase.h"

class QLabel;
class QTableWidget;
class QTimer;
class ImagenPulsable;

// La lista de los documentos en cola de la impresora en curso, renovada cada 3 segundos.
class SpoolPrn : public VentanaBase
{
    Q_OBJECT
public:
    explicit SpoolPrn(QWidget *padre = nullptr);

    // Vuelve a leer la cola (lo hace sola cada 3.000 ms).
    void refrescar();
    QTableWidget *rejilla() const { return m_rejilla; }
    QString pie() const;

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;

private:
    QTableWidget *m_rejilla = nullptr;
    QLabel *m_pie[3] = {};
    ImagenPulsable *m_verImpresoras = nullptr, *m_propiedades = nullptr;
    QTimer *m_reloj = nullptr;
    bool m_errorMostrado = false;
};
