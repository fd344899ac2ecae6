#pragma once

#include <memory>

#include "accounts/TraspasoEjercicio.h"
#include "core/ui/VentanaBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// La ventana TraspasoEjer: los límites "Desde" y "Hasta" de los códigos que se
// traen del ejercicio anterior, el aviso de los ya traspasados y "&Inicio".
class TraspasoEjer : public VentanaBase
{
    Q_OBJECT
public:
    explicit TraspasoEjer(QWidget *padre = nullptr,
                          TraspasoEjercicio::Ficheros ficheros = TraspasoEjercicio::FicherosCarpetaDatos());

    QLineEdit *campo(int i) const { return m_cmp[i]; }
    QCheckBox *aviso() const { return m_chAviso; }
    QPushButton *inicio() const { return m_inicio; }
    TraspasoEjercicio *traspaso() const { return m_traspaso.get(); }
    // "&Inicio": una pasada por los códigos de los límites.
    void OpTraspaso();

protected:
    void alActivarPrimeraVez() override;
    void done(int r) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // La lista de códigos de esta aplicación del ejercicio anterior; el elegido o "".
    QString BrwLlamadaTE();
    void buscar(int indice);

    TraspasoEjercicio::Ficheros m_ficheros;
    std::unique_ptr<TraspasoEjercicio> m_traspaso;
    QComboBox *m_cbTras = nullptr;
    QLineEdit *m_cmp[2] = {};
    QCheckBox *m_chAviso = nullptr;
    QLabel *m_lbCod = nullptr;
    QToolButton *m_imBrw = nullptr;
    QPushButton *m_inicio = nullptr, *m_salir = nullptr;
};
