/*
 * Asks for a single code, with no period and nothing remembered between uses. Enter accepts
 * directly because there is no second field, and the check leaves the field untouched, so the
 * answer is exactly the typed text.
 */
#include "records/ui/SelecUnCodigo.h"

#include <QLineEdit>

SelecUnCodigo::SelecUnCodigo(AccesoContribuyentes &contribuyentes, QWidget *parent)
    : DialogoCodigos(QStringLiteral("SelecUnCodigo"), contribuyentes, parent)
{
    setWindowTitle(QStringLiteral("Seleccionar ..."));
    anadirCampo(0, QStringLiteral("Código"), 9);
    anadirBotones(QStringLiteral("&Cancelar"), QStringLiteral("&Aceptar"));
}

ComprobacionCodigo SelecUnCodigo::comprobar()
{
    return ComprobarSelecUnCodigo(m_cmp[0]->text(), m_contribuyentes);
}

QString SelecUnCodigo::responder()
{
    return m_cmp[0]->text();
}

void SelecUnCodigo::alPulsarEnter(int)
{
    Aceptar();
}

void SelecUnCodigo::alPulsarBuscar(int)
{
    buscarEn(0);
}
