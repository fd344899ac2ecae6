#pragma once

#include "core/ui/VentanaBase.h"

struct SalidaImpreso;
class QLabel;

// "Listando Impreso ...": ejecuta el módulo de impresión de la AEAT sobre el
// fichero de la declaración y luego muestra o imprime su PDF, copia la
// declaración a la carpeta de salida o lista los errores del módulo. Tag:
// modelo, letra de copia y opción separados por ",". Hace su trabajo en la
// primera activación y se cierra.
class PDF32Trim : public VentanaBase
{
    Q_OBJECT
public:
    explicit PDF32Trim(SalidaImpreso &salida, QWidget *padre = nullptr);
    ~PDF32Trim() override;

protected:
    void alActivarPrimeraVez() override;

private:
    void listar();
    QString ficheroErrores() const;

    SalidaImpreso &m_salida;
    QString m_modelo;
};
