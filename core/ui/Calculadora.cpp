#include "core/ui/Calculadora.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/EstadoAplicacion.h"

namespace {

// 3240 x 3885 twips a 15 twips por punto.
constexpr int kAncho = 216;
constexpr int kAlto = 259;

// El botón que corresponde a un carácter tecleado; vacío si ninguno.
QString botonDeCaracter(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return QStringLiteral("Number") + c;
    switch (c.toLatin1()) {
    case '.': return QStringLiteral("PDecimal");
    case '/': return QStringLiteral("Operator0");
    case '+': return QStringLiteral("Operator1");
    case '*': case 'X': case 'x': return QStringLiteral("Operator2");
    case '-': return QStringLiteral("Operator3");
    case '=': case 'I': case 'i': return QStringLiteral("Operator4");
    case '%': case 'P': case 'p': return QStringLiteral("Percent");
    case 'C': case 'c': return QStringLiteral("Cancel");
    case 'E': case 'e': return QStringLiteral("CancelEntry");
    case 'V': case 'v': return QStringLiteral("Importar");
    default: return {};
    }
}

} // namespace

Calculadora::Calculadora(const QString &tag, QWidget *parent) : QDialog(parent), m_tag(tag), m_maquina(tag)
{
    setWindowTitle(QStringLiteral("Calculadora"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kAncho, kAlto);
    setModal(true);

    m_pantalla = new QLabel(this);
    m_pantalla->setObjectName(QStringLiteral("Readout"));
    m_pantalla->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pantalla->setFrameShape(QFrame::Panel);
    m_pantalla->setFrameShadow(QFrame::Sunken);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    m_pantalla->setFont(f);
    m_pantalla->setFixedHeight(28);

    auto *rejilla = new QGridLayout;
    const auto poner = [&](QPushButton *b, int fila, int col, int filas = 1, int cols = 1) {
        rejilla->addWidget(b, fila, col, filas, cols);
    };
    poner(nuevoBoton(QStringLiteral("Cancel"), QStringLiteral("C"), QStringLiteral(" C - Borrar ")), 0, 0);
    poner(nuevoBoton(QStringLiteral("CancelEntry"), QStringLiteral("CE"), QStringLiteral(" E - Borrar último ")), 0, 1);
    poner(nuevoBoton(QStringLiteral("Importar"), QStringLiteral("V"), QStringLiteral(" V - Importar valor del campo ")), 0, 2);
    poner(nuevoBoton(QStringLiteral("Operator0"), QStringLiteral("/")), 0, 3);
    const int numeros[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int fila = 0; fila < 3; ++fila)
        for (int col = 0; col < 3; ++col) {
            const QString n = QString::number(numeros[fila][col]);
            poner(nuevoBoton(QStringLiteral("Number") + n, n), fila + 1, col);
        }
    poner(nuevoBoton(QStringLiteral("Operator2"), QStringLiteral("x")), 1, 3);
    poner(nuevoBoton(QStringLiteral("Operator3"), QStringLiteral("-")), 2, 3);
    poner(nuevoBoton(QStringLiteral("Operator1"), QStringLiteral("+")), 3, 3);
    poner(nuevoBoton(QStringLiteral("Number0"), QStringLiteral("0")), 4, 0);
    poner(nuevoBoton(QStringLiteral("PDecimal"), QStringLiteral(".")), 4, 1);
    poner(nuevoBoton(QStringLiteral("Percent"), QStringLiteral("%"), QStringLiteral(" P - Porcentaje ")), 4, 2);
    poner(nuevoBoton(QStringLiteral("Operator4"), QStringLiteral("="), QStringLiteral(" I - Igual a ... ")), 4, 3);

    auto *linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    auto *aceptar = nuevoBoton(QStringLiteral("CmOp0"), QStringLiteral("Aceptar"),
                               QStringLiteral(" Ins - Exportar el valor al campo "));
    auto *cancelar = nuevoBoton(QStringLiteral("CmOp1"), QStringLiteral("Cancelar"), QStringLiteral(" Esc - Cancelar"));
    aceptar->setDefault(true);
    auto *pie = new QHBoxLayout;
    pie->addWidget(aceptar);
    pie->addWidget(cancelar);

    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(6, 6, 6, 6);
    todo->addWidget(m_pantalla);
    todo->addLayout(rejilla);
    todo->addWidget(linea);
    todo->addLayout(pie);

    // Calculadora libre: nada que importar ni a dónde responder.
    boton(QStringLiteral("Importar"))->setEnabled(m_maquina.conCampo());
    aceptar->setEnabled(m_maquina.conCampo());
    installEventFilter(this);
    actualizar();
}

QPushButton *Calculadora::nuevoBoton(const QString &nombre, const QString &texto, const QString &ayuda)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    if (!ayuda.isEmpty())
        b->setToolTip(ayuda);
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, nombre] { pulsar(nombre); });
    m_botones.insert(nombre, b);
    return b;
}

QString Calculadora::pantalla() const
{
    return m_pantalla->text();
}

QPushButton *Calculadora::boton(const QString &nombre) const
{
    return m_botones.value(nombre);
}

void Calculadora::pulsar(const QString &nombre)
{
    if (nombre.startsWith(QLatin1String("Number")))
        m_maquina.digito(nombre.mid(6).toInt());
    else if (nombre == QLatin1String("PDecimal"))
        m_maquina.puntoDecimal();
    else if (nombre.startsWith(QLatin1String("Operator")))
        m_maquina.operador(QStringLiteral("/+x-=").at(nombre.mid(8).toInt()));
    else if (nombre == QLatin1String("Percent"))
        m_maquina.porcentaje();
    else if (nombre == QLatin1String("Cancel"))
        m_maquina.borrar();
    else if (nombre == QLatin1String("CancelEntry"))
        m_maquina.borrarUltimo();
    else if (nombre == QLatin1String("Importar"))
        m_maquina.importarValor();
    else if (nombre == QLatin1String("CmOp0"))
        return aceptar();
    else if (nombre == QLatin1String("CmOp1"))
        return reject();
    actualizar();
}

void Calculadora::aceptar()
{
    Estado().RetornoDialogo = m_maquina.aceptar();
    actualizar();
    accept();
}

void Calculadora::reject()
{
    Estado().RetornoDialogo = QStringLiteral("*");
    QDialog::reject();
}

void Calculadora::actualizar()
{
    m_pantalla->setText(m_maquina.pantalla());
}

bool Calculadora::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !(obj == this || m_botones.key(qobject_cast<QPushButton *>(obj)).size()))
        return QDialog::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Insert) {
        if (auto *b = boton(QStringLiteral("CmOp0")); b->isEnabled()) {
            b->setFocus();
            b->click();
        }
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        boton(QStringLiteral("CmOp1"))->setFocus();
        reject();
        return true;
    }
    const QString t = k->text();
    if (t.isEmpty() || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
        return false; // teclas que no escriben: el foco se mueve como siempre
    const QString nombre = t.size() == 1 ? botonDeCaracter(t.at(0)) : QString();
    if (QPushButton *b = boton(nombre); b && b->isEnabled()) {
        b->setFocus();
        b->click();
    }
    return true; // cualquier otro carácter (la coma, Intro, espacio) no hace nada
}

void Calculadora::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // En medio de la pantalla; los colores del programa los pone la presentación de ventanas.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
