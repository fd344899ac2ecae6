/*
 * Asks for a taxpayer code and, when the model needs one, a period, then turns both into the
 * answer string. The model and the Tag must be set before activation, because they decide how the
 * period field looks and how the input is checked. The last accepted code travels between sessions
 * through the ini file.
 */
#include "records/ui/SelecCodigo.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "records/ui/Presentacion.h"

namespace
{

const QString kSeccion = QStringLiteral("General");
const QString kUltimoCodigo = QStringLiteral("UltimoCodigoKEL");

} // namespace

SelecCodigo::SelecCodigo(AccesoContribuyentes &contribuyentes, QWidget *parent)
    : DialogoCodigos(QStringLiteral("SelecCodigo"), contribuyentes, parent)
{
    setWindowTitle(QStringLiteral("Seleccionar ..."));
    anadirCampo(0, QStringLiteral("Código"), 9);
    anadirCampo(1, QStringLiteral("Periodo"), 1)->setAlignment(Qt::AlignCenter);
    m_cmp[1]->resize(Twips(450), m_cmp[1]->height());
    anadirBotones(QStringLiteral("&Salir"), QStringLiteral("&Aceptar"));
    m_imBrw->hide();
}

void SelecCodigo::alActivar()
{
    m_cmp[0]->setText(LeerIni(Estado().FicheroIni, kSeccion, kUltimoCodigo));
    const CampoPeriodo periodo = ConfigurarPeriodo(m_modelo, tag());
    m_cmp[1]->setText(periodo.texto);
    m_cmp[1]->setMaxLength(periodo.longitud);
    m_etiquetas[1]->setText(periodo.etiqueta);
    if (periodo.identificador)
        m_etiquetas[1]->move(m_etiquetas[1]->x() - Twips(150), m_etiquetas[1]->y());
    m_cmp[1]->setVisible(periodo.visible);
    m_etiquetas[1]->setVisible(periodo.visible);
}

ComprobacionCodigo SelecCodigo::comprobar()
{
    const ComprobacionCodigo c =
        ComprobarSelecCodigo(m_modelo, tag(), m_cmp[0]->text(), m_cmp[1]->text(), m_contribuyentes);
    // The check may rewrite the period. It goes back into the field because responder reads the
    // field, not the check result; equal text is left alone.
    if (c.periodo != m_cmp[1]->text())
        m_cmp[1]->setText(c.periodo);
    return c;
}

QString SelecCodigo::responder()
{
    // Only the stored copy is trimmed; the answer receives the field text as it stands.
    GrabarIni(Estado().FicheroIni, kSeccion, kUltimoCodigo, m_cmp[0]->text().trimmed());
    return RespuestaSelecCodigo(m_cmp[1]->text(), m_cmp[0]->text());
}

void SelecCodigo::alPulsarEnter(int indice)
{
    // Enter in the code field accepts at once when the period cannot be filled in; otherwise it
    // moves on to the period.
    const bool sinPeriodo = m_cmp[1]->isHidden() || !m_cmp[1]->isEnabled();
    if (indice == 1 || sinPeriodo)
        Aceptar();
    else
        moverFoco(true);
}

void SelecCodigo::alPulsarBuscar(int indice)
{
    if (indice == 0)
        buscarEn(0);
}

void SelecCodigo::alEntrarCampo(int indice)
{
    m_imBrw->setVisible(indice == 0);
}

void SelecCodigo::alSalirCampo(int indice)
{
    if (indice == 0)
        m_imBrw->hide();
}
