#include "core/ui/VentanaBase.h"

#include <QShowEvent>
#include <QTimer>

#include "core/PosicionVentana.h"
#include "core/RelojArena.h"

VentanaBase::VentanaBase(QWidget *padre) : QDialog(padre)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void VentanaBase::cargar()
{
    if (m_cargada)
        return;
    m_cargada = true;
    alCargar();
}

int VentanaBase::mostrarModal()
{
    cargar();
    return exec();
}

void VentanaBase::setTamanoTwips(int ancho, int alto)
{
    resize(TwipsAPixeles(ancho), TwipsAPixeles(alto));
}

void VentanaBase::setFondo(const QColor &c)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void VentanaBase::situarTwips(QWidget *w, int izquierda, int arriba, int ancho, int alto)
{
    w->move(TwipsAPixeles(izquierda), TwipsAPixeles(arriba));
    if (ancho >= 0 && alto >= 0)
        w->resize(TwipsAPixeles(ancho), TwipsAPixeles(alto));
    else
        w->adjustSize();
}

void VentanaBase::showEvent(QShowEvent *e)
{
    cargar();
    QDialog::showEvent(e);
    if (!m_activada && !m_activacionPendiente) {
        m_activacionPendiente = true;
        // Como la activación de la ventana: después de mostrarse, desde el bucle de eventos.
        QTimer::singleShot(0, this, &VentanaBase::activarPrimeraVez);
    }
}

void VentanaBase::activarPrimeraVez()
{
    m_activacionPendiente = false;
    if (m_activada || !isVisible())
        return; // una ventana ya cerrada no se activa
    m_activada = true;
    alActivarPrimeraVez();
    PunteroNormal(); // la opción que abrió la ventana pudo dejar el reloj de arena
    emit primeraActivacionHecha();
}
