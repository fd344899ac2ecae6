#pragma once

#include "core/ui/VentanaBase.h"

class QLabel;

// "Accseo a los Servicios de Presentación Telemática": hace una petición JSON
// a un servicio de la AEAT por una conexión identificada con el certificado
// personal del presentador y enseña lo que contesta. Tag: el texto de
// parámetros (LeerParametrosJSON) o "/Z=" y la ruta de un fichero que lo
// tiene. Responde "OK" en Estado().RetornoDialogo sólo cuando la AEAT ha dado
// el justificante de la presentación (que se enseña y queda en el fichero
// de respuesta); "Cancel" en todo lo demás. Se cierra sola.
class KelJSON : public VentanaBase
{
    Q_OBJECT
public:
    explicit KelJSON(QWidget *padre = nullptr);

    // Segundos que se espera tras abrir el PDF de la declaración (las pruebas lo acortan).
    static double segundosEsperaPdf;

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;

private:
    // El intercambio entero; true si termina con la declaración presentada.
    bool intercambio();
    void repintar(QLabel *l);

    QLabel *m_lbMsg = nullptr, *m_lbMsg2 = nullptr;
};
