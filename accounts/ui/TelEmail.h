#pragma once

#include <vector>

#include "accounts/ListaContactos.h"
#include "core/ui/VentanaBase.h"

class QPushButton;
class QTableWidget;

// La ventana TelEmail ("Lista de Teléfonos y Email"): el nombre, NIF,
// teléfono y correo de cada contribuyente, representante y socio de
// transparencia fiscal, en una rejilla de sólo lectura por orden alfabético,
// y un correo nuevo a la dirección de la fila actual con el programa de
// correo del escritorio. Sin nadie que listar (o si falla la lectura) se
// cierra nada más abrirse.
class TelEmail : public VentanaBase
{
    Q_OBJECT
public:
    explicit TelEmail(QWidget *padre = nullptr);

    QTableWidget *rejilla() const { return m_rejilla; }
    const std::vector<Contacto> &contactos() const { return m_contactos; }
    QPushButton *boton(int i) const { return m_cmOp[i]; } // 0 correo, 1 salir, 2 teléfono (oculto)

    // "Enviar un &Email" a la dirección de la fila actual. Cierto si el
    // escritorio aceptó el correo.
    bool EnviarEmail();

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;

private:
    // CargarRegistros: las tres tablas; false si alguna no se leyó.
    bool CargarRegistros(QStringList &lineas);

    QTableWidget *m_rejilla;
    QPushButton *m_cmOp[3];
    std::vector<Contacto> m_contactos;
};
