/*
 * Shows a text file of incidents in a read-only box and prints what the box shows.
 * MostrarIncidencias sets the tag and the path before opening the window, because the first
 * activation reads both. That activation loads the file through CargarInf, or warns and closes
 * when it finds none. Printing takes its heading from the window title and its body from the box,
 * so it depends on that load having run.
 */
#include "filing/ui/PresentaInf.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/ImpresoraActual.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/ui/ImpresionRTF.h"
#include "core/ui/PresentarFormulario.h"
#include "filing/TextoIncidencias.h"

namespace
{
// The substitute is registered before the font is built, so that a system without Arial falls back
// to Liberation Sans on screen and on paper.
QFont Arial(double puntos, bool negrita = false)
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}
} // namespace

PresentaInf::PresentaInf(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("PresentaInf"));
    setWindowTitle(QStringLiteral("Presentar Información"));
    m_cmp = new QPlainTextEdit(this);
    m_cmp->setObjectName(QStringLiteral("Cmp0"));
    m_cmp->setReadOnly(true);
    m_cmp->setFont(Arial(9.75));
    m_cmp->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    m_imprimir->setObjectName(QStringLiteral("Cm1"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("Cm0"));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(m_imprimir);
    botones->addWidget(m_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_cmp);
    l->addLayout(botones);
    resize(760, 520);
    connect(m_imprimir, &QPushButton::clicked, this, &PresentaInf::ImprimirInf);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString PresentaInf::texto() const
{
    return m_cmp->toPlainText();
}

void PresentaInf::alCargar()
{
    m_cmp->clear();
    PresentarFormulario(this, 0, 0, true, true);
    QPalette p = m_cmp->palette();
    p.setColor(QPalette::Text, ColoresApl().ColorLetra2);
    p.setColor(QPalette::Base, ColoresApl().ColorFondo3);
    m_cmp->setPalette(p);
}

void PresentaInf::alActivarPrimeraVez()
{
    const QString ruta = parametros();
    setWindowTitle(tag());
    PunteroNormal();
    if (QFileInfo(ruta).isFile()) {
        CargarInf(ruta);
    } else {
        MsgInformacion(QStringLiteral("No existe el fichero: \r\r") + ruta);
        reject();
    }
}

void PresentaInf::CargarInf(const QString &ruta)
{
    QFile f(ruta);
    // isFile() has already said yes, but the file may be unreadable or gone by now; the user gets
    // the same message and the window closes.
    if (!f.open(QIODevice::ReadOnly)) {
        MsgInformacion(QStringLiteral("No existe el fichero: \r\r") + ruta);
        reject();
        return;
    }
    // The bytes are read without text mode, so line ends reach DecodificarTexto as they are on
    // disk.
    m_cmp->setPlainText(TextoIncidencias(DecodificarTexto(f.readAll()), tag()));
}

void PresentaInf::ImprimirInf()
{
    if (!DialogoImpresora(ImpresoraActual(), this))
        return;
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat titulo;
    titulo.setFont(Arial(11, true));
    c.setCharFormat(titulo);
    c.insertText(QStringLiteral("\n     ") + windowTitle() + QStringLiteral("\n\n"));
    QTextCharFormat cuerpo;
    cuerpo.setFont(Arial(9));
    // The format goes with the text here; otherwise the body would inherit the 11-point bold of
    // the heading.
    c.insertText(m_cmp->toPlainText(), cuerpo);
    try {
        // Dos centímetros por cada lado.
        ImprimirRTF(doc, 1, 1134, 1134, 1134, 1134);
    } catch (const ErrorVelmora &e) {
        // An ErrorVelmora while printing is reported here and the viewer stays open; other
        // exception types go on to the caller.
        TratarError(windowTitle(), QStringLiteral("ImprimirInf()"), e);
    }
}

void MostrarIncidencias(const QString &titulo, const QString &fichero, QWidget *padre)
{
    PresentaInf v(padre);
    v.setTag(titulo);
    v.setParametros(fichero);
    v.mostrarModal();
}
