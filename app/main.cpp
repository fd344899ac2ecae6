/*
 * Prepares the Qt application and then hands control to Arrancar, whose result is the exit code.
 * Dialogs, database operations and windows are installed first, because the program reaches them
 * through those registrations once it is running.
 */
#include <QPrintDialog>
#include <QPrinter>
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/ImpresoraActual.h"
#include "core/Dialogos.h"
#include "core/OperacionesBD.h"
#include "RegistroVentanas.h"
#include "core/ui/DialogosQt.h"
#include "core/ui/Arranque.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Zov"));
    QApplication::setStyle(QStringLiteral("Fusion")); // respeta los colores de cada esquema

    // Botones estándar en español ("Sí", "No", "Cancelar").
    QTranslator qtEs;
    // If the translation cannot be loaded the program goes on, with the standard buttons in Qt's
    // own English.
    if (qtEs.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtEs);

    // Tipos de letra de Windows sustituidos por sus gemelos métricos.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // A substitution applies when the requested family is missing, so a machine that has the font
    // keeps it.
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));

    instalarDialogos(std::make_unique<DialogosQt>());
    // Gives true if the user accepts, with the chosen settings already in the caller's printer.
    instalarDialogoImpresora([](QPrinter &impresora, QWidget *padre) {
        QPrintDialog dialogo(&impresora, padre);
        return dialogo.exec() == QDialog::Accepted;
    });
    InstalarOperacionesBD();
    RegistrarVentanasPrograma();
    return Arrancar(app, QApplication::arguments());
}
