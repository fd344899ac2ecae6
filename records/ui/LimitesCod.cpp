/*
 * Asks for two code limits through the hooks of DialogoCodigos and leaves the resulting range in
 * the application state, where the caller reads it once the dialog has closed.
 */
#include "records/ui/LimitesCod.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/EstadoAplicacion.h"
#include "records/ui/Presentacion.h"

LimitesCod::LimitesCod(AccesoContribuyentes &contribuyentes, QWidget *parent)
    : DialogoCodigos(QStringLiteral("LimitesCod"), contribuyentes, parent)
{
    Estado().RetornoDialogo.clear();
    setWindowTitle(QStringLiteral("Seleccionar Contribuyentes ..."));
    anadirCampo(0, QStringLiteral("Desde"), 9);
    anadirCampo(1, QStringLiteral("Hasta"), 9);
    anadirBotones(QStringLiteral("&Salir"), QStringLiteral("&Aceptar"));
    connect(m_salir, &QPushButton::clicked, this, [] { Estado().RetornoDialogo.clear(); });
}

void LimitesCod::alActivar()
{
    m_cmp[0]->clear();
    // Nine Zs match the width of 9 given to the box; with Desde empty, accepting at once asks for
    // everything up to ZZZZZZZZZ.
    m_cmp[1]->setText(QStringLiteral("ZZZZZZZZZ"));
}

ComprobacionCodigo LimitesCod::comprobar()
{
    return ComprobarLimitesCod(m_cmp[0]->text(), m_cmp[1]->text());
}

QString LimitesCod::responder()
{
    Estado().RetornoDialogo = RangoCodigos(m_cmp[0]->text(), m_cmp[1]->text());
    return Estado().RetornoDialogo;
}

void LimitesCod::alPulsarEnter(int indice)
{
    if (indice == 1)
        Aceptar();
    else
        moverFoco(true);
}

void LimitesCod::alPulsarBuscar(int)
{
    // The argument is ignored: the search goes to the box last entered, which alEntrarCampo
    // recorded when it moved the icon beside it.
    buscarEn(m_indiceBrw);
}

void LimitesCod::alEntrarCampo(int indice)
{
    QLineEdit *campo = m_cmp[indice];
    m_imBrw->move(campo->geometry().right() + 1 + Twips(45), campo->y() - Twips(15));
    m_imBrw->setVisible(campo->isEnabled());
    m_indiceBrw = indice;
}
