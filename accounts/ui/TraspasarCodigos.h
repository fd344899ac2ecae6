#pragma once

#include "core/Dialogos.h"
#include "core/ui/VentanaBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Exportar - Importar Códigos": escribe los ficheros de traspaso de un
// intervalo de códigos en una carpeta (TipoTraspaso "E") o lee los ficheros
// elegidos de una carpeta en las bases abiertas ("I"). Cada código exportado
// es un fichero completo o ninguno; cada código importado entra entero o no
// entra (un fichero que no pasa la comprobación se rechaza con su motivo).
class TraspasarCodigos final : public VentanaBase
{
    Q_OBJECT
public:
    explicit TraspasarCodigos(QWidget *padre = nullptr);

    QString TipoTraspaso;

    QLineEdit *Cmp(int i) const { return m_cmp[i]; }
    QCheckBox *ChAviso() const { return m_aviso; }

    // Exporta los códigos (unidos por "|") a la carpeta. `preguntar` 1: pregunta
    // antes de sustituir un fichero; `mensaje`: el aviso final. -1 al terminar
    // (también parado o cancelado), 0 tras un error ya comunicado.
    int TraspasoMdbAsc(const QString &codigos, const QString &carpeta, int preguntar, int mensaje);
    // Importa los códigos (unidos por "|") de los ficheros de Cmp(0). -1 / 0 igual.
    int TraspasoAscMdb(const QString &codigos);
    // Los códigos de la aplicación entre los límites de RangoCodigos, unidos por
    // "|" (en orden descendente si Desde es mayor); vacío tras el aviso.
    QString BuscarLimites(const QString &rango);
    // -1 válidas las dos carpetas, 0 tras el aviso.
    int Validaciones();
    int UnidadPreparada(const QString &carpeta);

    void OpExportar();
    void OpImportar();

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void SeleccionarDirectorio(int indice);
    int cajaConFoco();
    void InformeIncidencias(const QString &codigo, const QString &ruta, const QString &nota);
    Respuesta preguntarExiste(const QString &codigo, const QString &titulo);
    void ordenarCajas();

    QLineEdit *m_cmp[2] = {nullptr, nullptr};
    QCheckBox *m_aviso = nullptr;
    QLabel *m_lbTras = nullptr;
    QPushButton *m_iniciar = nullptr;
    QPushButton *m_salir = nullptr;
    int m_cajaActual = 0;
};

// "Seleccionar Códigos": los ficheros de traspaso de este año de la carpeta
// PathOrigen; al aceptar deja sus códigos unidos por "|" en RetornoDialogo.
class SelecCodigosASCII final : public VentanaBase
{
    Q_OBJECT
public:
    explicit SelecCodigosASCII(QWidget *padre = nullptr);

    QString PathOrigen;
    QListWidget *LsLimites() const { return m_lista; }

    // -1 si ha listado algún fichero; 0 tras el aviso (la ventana se cierra).
    int CargarCodigosASC();
    void OpAceptar();
    void OpEliminar();

protected:
    void alActivarPrimeraVez() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void contar();
    QListWidget *m_lista = nullptr;
    QLabel *m_numCod = nullptr;
    QPushButton *m_aceptar = nullptr;
    QPushButton *m_eliminar = nullptr;
};
