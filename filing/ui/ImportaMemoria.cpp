/*
 * Asks for the report file and the digital deposit data of one company, keeps them in an INI file,
 * and also supplies the deposit code with its user interface. The fields are created in alCargar
 * and filled from the INI in alActivarPrimeraVez, under the section named by tag(), so the tag
 * must be set before the window is shown. Continuar checks and saves them, and it alone clears
 * m_cancelada. CompletarServiciosDeposito connects this window, the incident viewer and a
 * cancellable process launcher to the shared service table.
 */
#include "filing/ui/ImportaMemoria.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "filing/Deposito.h"
#include "filing/ui/PresentaInf.h"

namespace
{
// Keys of the INI file. kExe holds the client's folder and kPrograma the program that runs it;
// both go in the common section kSeccionD2, while the other three go in the company's own section.
const QString kNombreMemoria = QStringLiteral("NombreMemoria"), kPathMemoria = QStringLiteral("PathMemoria"),
              kDescripcion = QStringLiteral("Descripcion"), kExe = QStringLiteral("Exe"),
              kPrograma = QStringLiteral("Programa");
}

ImportaMemoria::ImportaMemoria(QWidget *padre) : VentanaBase(padre) {}

// The fields are born here and not in the constructor, so cmp() returns null until the window has
// been loaded.
void ImportaMemoria::alCargar()
{
    setWindowTitle(QStringLiteral("Agregar Memoria"));
    auto *g = new QGridLayout(this);
    const char *rotulos[] = {"Fichero", "Directorio", "Nombre del depósito",
                             "Directorio donde está instalado el depósito digital",
                             "Programa que ejecuta el cliente del depósito digital"};
    g->addWidget(new QLabel(QStringLiteral("Indicar el nombre de la memoria para incluirlo en el fichero telemático")),
                 0, 0, 1, 3);
    // The row is counted apart from the field index because the second heading takes a row of its
    // own: fields 0 and 1 use rows 1 and 2, the heading row 3, fields 2 to 4 rows 4 to 6, and the
    // buttons row 7.
    int fila = 1;
    for (int i = 0; i < 5; ++i) {
        if (i == 2)
            g->addWidget(new QLabel(QStringLiteral("Información sobre el depósito digital D2")), fila++, 0, 1, 3);
        m_cmp[i] = new QLineEdit(this);
        m_cmp[i]->setObjectName(QStringLiteral("Cmp%1").arg(i));
        m_cmp[i]->setMinimumWidth(i == 2 ? 120 : 360);
        g->addWidget(new QLabel(QString::fromUtf8(rotulos[i])), fila, 0);
        g->addWidget(m_cmp[i], fila, 1, i == 2 ? Qt::AlignLeft : Qt::Alignment());
        if (i == 1 || i == 3) {
            auto *b = new QPushButton(QStringLiteral("..."), this);
            b->setToolTip(QStringLiteral(" Ctrl+L  Buscar carpeta"));
            b->setFixedWidth(32);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this,
                    i == 1 ? &ImportaMemoria::BuscarMemoria : &ImportaMemoria::BuscarCliente);
            g->addWidget(b, fila, 2);
        }
        ++fila;
    }
    auto *ctrlL = new QShortcut(QKeySequence(QStringLiteral("Ctrl+L")), this);
    // One shortcut serves both searches. The focus decides: the two client fields look for the
    // client, and any other place, the deposit name included, looks for the report.
    connect(ctrlL, &QShortcut::activated, this, [this] {
        if (m_cmp[3]->hasFocus() || m_cmp[4]->hasFocus())
            BuscarCliente();
        else
            BuscarMemoria();
    });
    auto *continuar = new QPushButton(QStringLiteral("&Continuar"), this);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    continuar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    connect(continuar, &QPushButton::clicked, this, &ImportaMemoria::Continuar);
    connect(cancelar, &QPushButton::clicked, this, &ImportaMemoria::reject);
    g->addWidget(continuar, fila, 1, Qt::AlignRight);
    g->addWidget(cancelar, fila, 2);
}

void ImportaMemoria::alActivarPrimeraVez()
{
    const QString ini = FicheroMemorias(), s = tag();
    m_cmp[2]->setText(LeerIni(ini, s, kDescripcion));
    const QString path = LeerIni(ini, s, kPathMemoria), nombre = LeerIni(ini, s, kNombreMemoria);
    // File and folder are shown only as a pair; if either is missing from the INI, both fields
    // stay blank.
    if (!path.isEmpty() && !nombre.isEmpty()) {
        m_cmp[0]->setText(nombre);
        m_cmp[1]->setText(ConBarra(path));
    }
    // El cliente de los Registradores no tiene carpeta de costumbre en esta máquina.
    m_cmp[3]->setText(LeerIni(ini, kSeccionD2, kExe));
    m_cmp[4]->setText(LeerIni(ini, kSeccionD2, kPrograma));
    m_cmp[0]->setFocus();
}

void ImportaMemoria::reject()
{
    // The flag is already true from the start, so an ending that does not go through a complete
    // Continuar counts as cancelled.
    m_cancelada = true;
    VentanaBase::reject();
}

// Shows the message, takes the user to the field with its text selected, and returns false in
// every case, so that a check can end Continuar with a single return.
bool ImportaMemoria::Falla(int campo, const QString &texto)
{
    MsgInformacion(texto);
    m_cmp[campo]->setFocus();
    m_cmp[campo]->selectAll();
    return false;
}

// Checks in order and stops at the first failure, leaving the window open. The INI is written
// last, after the checks have passed and the folders exist. Folders created on the way stay if the
// writing then fails.
bool ImportaMemoria::Continuar()
{
    const QString fichero = m_cmp[0]->text().trimmed();
    if (fichero.isEmpty())
        return Falla(0, QStringLiteral("El nombre del fichero debe estar informado."));
    if (m_cmp[1]->text().trimmed().isEmpty())
        return Falla(1, QStringLiteral("El directorio debe estar informado."));
    // Takes the piece between the first dot and the second: "MEM.PDF" gives "PDF", while "A.B.PDF"
    // gives "B" and is refused. Upper case makes "mem.pdf" valid too.
    const QString ext = fichero.section(QLatin1Char('.'), 1, 1).toUpper();
    if (!fichero.contains(QLatin1Char('.')) || (ext != QLatin1String("PDF") && ext != QLatin1String("TXT")))
        return Falla(0, QStringLiteral("La extensión del fichero debe ser PDF o TXT."));
    const QString base = fichero.section(QLatin1Char('.'), 0, 0);
    if (base.size() >= 9)
        return Falla(0, QStringLiteral("La longitud del fichero no puede ser mayor de 8."));
    if (base.contains(QLatin1Char(' ')) || base.contains(QLatin1Char('/')))
        return Falla(0, QStringLiteral("El nombre del fichero no debe contener espacios es blanco"));
    const QString nombre = m_cmp[2]->text().trimmed();
    if (nombre.isEmpty())
        return Falla(2, QStringLiteral("El nombre del depósito debe estar informado."));
    // Se vuelve nombre de carpeta y de fichero del cliente.
    if (!NombreDepositoValido(nombre))
        return Falla(2, QStringLiteral("El nombre del depósito sólo puede tener de 1 a 8 letras, cifras, \"_\" o "
                                       "\"-\"."));
    const QString programa = m_cmp[4]->text().trimmed();
    const QString cliente = ConBarra(m_cmp[3]->text().trimmed());
    // A program cannot be given without its folder, but a folder may come without a program. A
    // folder that is given must contain kClienteD2.
    if (!programa.isEmpty() && cliente.isEmpty())
        return Falla(3, QStringLiteral("El directorio debe estar informado."));
    if (!cliente.isEmpty() && !QFileInfo::exists(RutaSinMayusculas(cliente, kClienteD2)))
        return Falla(3, QStringLiteral("La carpeta seleccionada no es correcta. "));
    const QString carpeta = ConBarra(m_cmp[1]->text().trimmed());
    // The adjusted texts go back to the fields, so the user sees the same values that will be
    // saved, even if the question below is answered no.
    m_cmp[1]->setText(carpeta);
    m_cmp[3]->setText(cliente);
    if (!QFileInfo(carpeta).isDir()) {
        if (!Preguntar(QStringLiteral("El Directorio no existe. ¿Desea crearlo ahora?"))) {
            m_cmp[1]->setFocus();
            return false;
        }
        if (!CrearDirectorio(carpeta))
            return false;
    }
    if (!CrearDirectorio(CarpetaDeposito(nombre)))
        return false;
    const QString ini = FicheroMemorias(), s = tag();
    // The chain stops at the first write that fails: the later keys are not attempted and the
    // earlier ones keep their new value. The window stays open, so the user can try again.
    if (!GrabarIni(ini, s, kPathMemoria, carpeta) || !GrabarIni(ini, s, kNombreMemoria, fichero) ||
        !GrabarIni(ini, s, kDescripcion, nombre) || !GrabarIni(ini, kSeccionD2, kExe, cliente) ||
        !GrabarIni(ini, kSeccionD2, kPrograma, programa)) {
        MsgInformacion(QStringLiteral("No se han podido grabar los datos del depósito en ") + ini + QLatin1Char('.'));
        return false;
    }
    m_cancelada = false;
    accept();
    return true;
}

void ImportaMemoria::BuscarMemoria()
{
    const QString r =
        dialogos().abrirFichero(QStringLiteral("Seleccionar el archivo a incluir en el fichero telemático"),
                                DirectorioTemporal(), QStringLiteral("*.*"));
    if (r.isEmpty())
        return;
    // Splits the chosen path over two fields: "/tmp/MEM.PDF" leaves the folder in field 1 and
    // "MEM.PDF" in field 0. The name is not checked here; that waits for Continuar.
    const QFileInfo f(r);
    m_cmp[1]->setText(ConBarra(f.absolutePath()));
    m_cmp[0]->setText(f.fileName());
}

void ImportaMemoria::BuscarCliente()
{
    const QString r = dialogos().elegirCarpeta(QStringLiteral("Seleccionar el depósito digital D2"), m_cmp[3]->text());
    if (!r.isEmpty())
        m_cmp[3]->setText(ConBarra(r));
}

namespace
{

// Runs a program and waits for it behind a modal dialog that keeps the interface alive. The result
// tells three endings apart: arranco stays unset if the program could not start, cancelada is set
// if the wait was given up, and otherwise codigo holds the exit code.
EjecucionCliente EjecutarConEspera(const QString &programa, const QStringList &argumentos, const QString &carpeta)
{
    EjecucionCliente r;
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(-1))
        return r;
    r.arranco = true;
    QProgressDialog espera(QStringLiteral("Esperando al cliente del depósito digital..."), QStringLiteral("&Cancelar"),
                           0, 0, QApplication::activeWindow());
    espera.setWindowTitle(QStringLiteral("Generación depósito digital"));
    espera.setWindowModality(Qt::ApplicationModal);
    espera.setMinimumDuration(0);
    // When the process ends, reset() hides the dialog, since auto-close is on by default, and that
    // ends exec() without counting as a cancellation.
    QObject::connect(&p, &QProcess::finished, &espera, &QProgressDialog::reset);
    QObject::connect(&espera, &QProgressDialog::canceled, &p, [&] { r.cancelada = true; });
    // A very short process may have ended already. Without this test the dialog could open with no
    // later signal to close it.
    if (p.state() != QProcess::NotRunning)
        espera.exec();
    // A wait that ends with the process still running counts as cancelled too. The process is
    // killed and waited for, because p is about to be destroyed and must not be running then.
    if (r.cancelada || p.state() != QProcess::NotRunning) {
        r.cancelada = true;
        p.kill();
        p.waitForFinished(-1);
        return r;
    }
    // After a crash exitCode() means nothing, so -1 stands for that ending.
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

} // namespace

void CompletarServiciosDeposito()
{
    ServiciosDeposito &s = serviciosDeposito();
    // Each slot is filled only when empty. Repeated calls therefore change nothing, and a function
    // installed earlier, such as a substitute for the window, is respected.
    if (!s.pedirDatos)
        s.pedirDatos = [](const QString &codigo) {
            ImportaMemoria v(QApplication::activeWindow());
            // The tag goes in before the window is shown because it chooses the INI section that
            // is read on first activation.
            v.setTag(codigo);
            v.mostrarModal();
            return !v.cancelada();
        };
    if (!s.verIncidencias)
        s.verIncidencias = [](const QString &titulo, const QString &fichero) {
            MostrarIncidencias(titulo, fichero, QApplication::activeWindow());
        };
    if (!s.ejecutar)
        s.ejecutar = EjecutarConEspera;
}
