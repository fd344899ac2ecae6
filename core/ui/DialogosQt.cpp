/*
 * Shows the application's messages and prompts with Qt's modal dialogs. A message is translated
 * into a QMessageBox and the pressed button back into a Respuesta, through the pair boton and
 * respuesta. The dialogs take as parent the window that padre finds, and the text of messages and
 * prompts goes through paraMostrar first.
 */
#include "core/ui/DialogosQt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButton boton(Respuesta r)
{
    switch (r) {
    case Respuesta::Aceptar: return QMessageBox::Ok;
    case Respuesta::Cancelar: return QMessageBox::Cancel;
    case Respuesta::Si: return QMessageBox::Yes;
    case Respuesta::No: return QMessageBox::No;
    case Respuesta::Reintentar: return QMessageBox::Retry;
    case Respuesta::Abortar: return QMessageBox::Abort;
    case Respuesta::Ignorar: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Whatever is not listed, Ok included, counts as Aceptar.
Respuesta respuesta(int b)
{
    switch (b) {
    case QMessageBox::Cancel: return Respuesta::Cancelar;
    case QMessageBox::Yes: return Respuesta::Si;
    case QMessageBox::No: return Respuesta::No;
    case QMessageBox::Retry: return Respuesta::Reintentar;
    case QMessageBox::Abort: return Respuesta::Abortar;
    case QMessageBox::Ignore: return Respuesta::Ignorar;
    default: return Respuesta::Aceptar;
    }
}

// An open modal window wins over the active one, so a message raised from a dialog belongs to that
// dialog. With neither, the result is null and the new dialog has no parent.
QWidget *padre()
{
    QWidget *w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

} // namespace

QString DialogosQt::paraMostrar(const QString &texto)
{
    QString t = texto;
    // CR LF goes first: the other way round, "a\r\nb" would end up with two line breaks instead of
    // one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

Respuesta DialogosQt::mensaje(const Mensaje &m)
{
    QMessageBox box(padre());
    box.setWindowTitle(m.titulo);
    box.setText(paraMostrar(m.texto));
    switch (m.icono) {
    case Icono::Informacion: box.setIcon(QMessageBox::Information); break;
    case Icono::Pregunta: box.setIcon(QMessageBox::Question); break;
    case Icono::Aviso: box.setIcon(QMessageBox::Warning); break;
    case Icono::Critico: box.setIcon(QMessageBox::Critical); break;
    case Icono::Ninguno: break;
    }
    QMessageBox::StandardButtons b;
    // The answer given by Esc or by closing the box. Sets with a Cancelar button keep this value;
    // the others name one of their own buttons, so Esc on SiNo returns No.
    Respuesta escape = Respuesta::Cancelar;
    switch (m.botones) {
    case Botones::Aceptar: b = QMessageBox::Ok; escape = Respuesta::Aceptar; break;
    case Botones::AceptarCancelar: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Botones::SiNo: b = QMessageBox::Yes | QMessageBox::No; escape = Respuesta::No; break;
    case Botones::SiNoCancelar: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Botones::ReintentarCancelar: b = QMessageBox::Retry | QMessageBox::Cancel; break;
    case Botones::AbortarReintentarIgnorar:
        b = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        escape = Respuesta::Abortar;
        break;
    }
    // The default and escape buttons are looked up among those already in the box, so this call
    // comes first.
    box.setStandardButtons(b);
    box.setDefaultButton(boton(respuestaPorDefecto(m)));
    box.setEscapeButton(boton(escape));
    // Removes one level of override cursor before the box waits for the user; it is not put back
    // afterwards.
    QApplication::restoreOverrideCursor();
    return respuesta(box.exec());
}

std::optional<QString> DialogosQt::pedirTexto(const QString &texto, const QString &titulo, const QString &inicial,
                                              bool oculto)
{
    bool ok = false;
    QString r = QInputDialog::getText(padre(), titulo, paraMostrar(texto),
                                      oculto ? QLineEdit::Password : QLineEdit::Normal, inicial, &ok);
    // Cancelling gives nullopt, which keeps it apart from an empty text that was accepted.
    if (!ok)
        return std::nullopt;
    return r;
}

QString DialogosQt::abrirFichero(const QString &titulo, const QString &carpeta, const QString &filtro)
{
    return QFileDialog::getOpenFileName(padre(), titulo, carpeta, filtro);
}

QString DialogosQt::guardarFichero(const QString &titulo, const QString &inicial, const QString &filtro)
{
    return QFileDialog::getSaveFileName(padre(), titulo, inicial, filtro);
}

QString DialogosQt::elegirCarpeta(const QString &titulo, const QString &inicial)
{
    QString r = QFileDialog::getExistingDirectory(padre(), titulo, inicial);
    // The slash lets a file name be appended directly: "/datos" becomes "/datos/", and "/" stays
    // as it is. A cancelled dialog still returns an empty string.
    if (!r.isEmpty() && !r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r;
}

void DialogosQt::pitido()
{
    QApplication::beep();
}
