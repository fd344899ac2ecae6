#include "core/ui/CambiarDir.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "core/AyudaYManuales.h"
#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/Escritorio.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/OperacionesArranque.h"
#include "core/RutinasGenerales.h"
#include "core/Selectores.h"
#include "core/ui/Figura.h"
#include "core/ui/ImagenPulsable.h"
#include "core/ui/MenuConIconos.h"
#include "core/ui/PresentarFormulario.h"
#include "core/RelojArena.h"

CambiarDir::CambiarDir(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("CambiarDir"));
    setWindowTitle(QStringLiteral("Cambiar Directorio de Datos"));
    setTamanoTwips(8625, 3300);
    setFixedSize(size());

    const struct {
        int campo;
        int arriba;
        const char *etiqueta;
        const char *buscar;
    } filas[] = {
        {1, 240, "Directorio donde están instalados los programas (*.EXE)", " Cambiar el directorio de programas ... "},
        {0, 1320, "Directorio donde están los datos", " Cambiar el directorio de datos ... "},
    };
    for (const auto &f : filas) {
        auto *lb = new QLabel(QString::fromUtf8(f.etiqueta), this);
        lb->setObjectName(QStringLiteral("Lb%1").arg(f.campo == 1 ? 3 : 2));
        situarTwips(lb, 300, f.arriba);
        auto *cmp = new QLineEdit(this);
        cmp->setObjectName(QStringLiteral("Cmp%1").arg(f.campo));
        cmp->setFont(QFont(QStringLiteral("Arial"), 10));
        situarTwips(cmp, 300, f.arriba + 300, 7000, 360);
        cmp->installEventFilter(this);
        m_cmp[f.campo] = cmp;
        m_buscar[f.campo] = new ImagenPulsable(this);
        m_buscar[f.campo]->setObjectName(f.campo == 1 ? QStringLiteral("Image2") : QStringLiteral("Image1"));
        m_buscar[f.campo]->setToolTip(QString::fromUtf8(f.buscar));
        situarTwips(m_buscar[f.campo], 7440, f.arriba + 330, 330, 330);
        m_ver[f.campo] = new ImagenPulsable(this);
        m_ver[f.campo]->setObjectName(QStringLiteral("Img%1").arg(f.campo));
        m_ver[f.campo]->setToolTip(QStringLiteral(" Ver el contenido de este directorio ... "));
        situarTwips(m_ver[f.campo], 7890, f.arriba + 330, 330, 330);
        const int campo = f.campo;
        connect(m_buscar[campo], &ImagenPulsable::pulsada, this, [this, campo] { Buscar(campo); });
        connect(m_ver[campo], &ImagenPulsable::pulsada, this, [this, campo] { Ver(campo); });
    }
    m_shCmp = new Figura(Figura::Forma::Rectangulo, this);
    m_shCmp->setObjectName(QStringLiteral("ShCmp"));
    m_shCmp->hide();

    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("CmOp1"));
    m_aceptar->setDefault(true);
    situarTwips(m_aceptar, 5400, 2520, 1350, 420);
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    m_salir->setObjectName(QStringLiteral("CmOp0"));
    situarTwips(m_salir, 6900, 2520, 1350, 420);
    connect(m_aceptar, &QPushButton::clicked, this, [this] {
        if (OpAceptar())
            accept();
    });
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
}

void CambiarDir::alCargar()
{
    PresentarFormulario(this, 0, 0, true, true);
    const EsquemaColor &c = ColoresApl();
    const MenuConIconos &im = MenuConIconos::instancia();
    for (int i = 0; i < 2; ++i) {
        m_ver[i]->setPixmap(im.ImInfo(c.ColorApl));
        m_buscar[i]->setPixmap(im.ImBuscar(c.ColorApl));
        PonerColor(m_cmp[i], c.ColorLetra2, QPalette::Text);
        PonerColor(m_cmp[i], c.ColorFondo3, QPalette::Base);
    }
}

void CambiarDir::alActivarPrimeraVez()
{
    Estado().RetornoDialogo.clear();
    m_cmp[1]->setText(Estado().PathAplicacion);
    m_cmp[0]->setText(Estado().PathDatos);
    PunteroNormal();
}

bool CambiarDir::eventFilter(QObject *o, QEvent *e)
{
    for (QLineEdit *c : m_cmp) {
        if (o != c)
            continue;
        if (e->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, c, &QLineEdit::selectAll);
            const QRect g = c->geometry().adjusted(-1, -1, 1, 1);
            m_shCmp->setGeometry(g);
            m_shCmp->show();
            m_shCmp->raise();
        } else if (e->type() == QEvent::FocusOut) {
            m_shCmp->hide();
        }
    }
    return VentanaBase::eventFilter(o, e);
}

void CambiarDir::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        AbrirAyuda();
        return;
    }
    VentanaBase::keyPressEvent(e);
}

void CambiarDir::Buscar(int campo)
{
    const QString texto = m_cmp[campo]->text().trimmed();
    SelecDir(QString(), texto, campo == 1 ? QStringLiteral("*.EXE") : QStringLiteral("*.*"));
    if (!Estado().RetornoDialogo.isEmpty())
        m_cmp[campo]->setText(Estado().RetornoDialogo);
    Estado().RetornoDialogo.clear();
    m_cmp[campo]->setFocus();
}

void CambiarDir::Ver(int campo)
{
    const QString carpeta = m_cmp[campo]->text().trimmed();
    if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir())
        escritorio().abrir(QUrl::fromLocalFile(carpeta));
}

bool CambiarDir::fallo(int campo, const QString &mensaje)
{
    if (!mensaje.isEmpty())
        MsgInformacion(mensaje);
    m_cmp[campo]->setFocus();
    return false;
}

bool CambiarDir::OpAceptar()
{
    QString programas = m_cmp[1]->text().trimmed();
    if (programas.isEmpty())
        return fallo(1, QStringLiteral("Se ha de informar un directorio de programas."));
    QString datos = m_cmp[0]->text().trimmed();
    if (datos.isEmpty())
        return fallo(0, QStringLiteral("Se ha de informar el directorio de datos."));
    programas = ConBarra(programas);
    datos = ConBarra(datos);
    m_cmp[1]->setText(programas);
    m_cmp[0]->setText(datos);
    // Nada se guarda en la configuración hasta que las dos carpetas sirven.
    const QString ano = QString::number(EstadoAplicacion::kAnoPrograma);
    if (!QFileInfo(programas + ano).isDir())
        return fallo(1, QStringLiteral("En el directorio de programas no se encuentra la carpeta ") + ano +
                            QStringLiteral(" del ejercicio."));
    if (!QFileInfo(datos).isDir() &&
        !Preguntar(QStringLiteral("El directorio de datos no existe. ¿Desea crearlo ahora?")))
        return fallo(0, {});
    {
        RelojArena reloj;
        if (!OpArranque::CrearPathDatos(datos))
            return fallo(0, {});
    }
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("PathAplicacion"), programas);
    Estado().PathDatos = datos;
    Estado().RetornoDialogo = datos;
    OpArranque::CerrarBDs();
    QDir().mkpath(datos + QStringLiteral("Imagenes")); // sin aviso si no se puede

    return true;
}
