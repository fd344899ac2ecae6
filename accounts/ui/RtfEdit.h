#pragma once

#include <QStringList>
#include <QTextEdit>

#include "core/ui/VentanaBase.h"

class QLabel;
class QListWidget;
class QPushButton;

// La caja de texto de las cartas: no deja escribir, borrar, cortar ni pegar
// dentro de un pasaje protegido (Rtf::kProtegido).
class TextoCarta : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextoCarta(QWidget *padre = nullptr);
    // Cierto si la acción de la tecla tocaría texto protegido.
    bool tocaProtegido(int desde, int hasta) const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void insertFromMimeData(const QMimeData *origen) override;

private:
    bool puedeCambiar(int tecla = 0) const;
};

// El editor de cartas RtfEdit ("Zov Editor"): edita un documento de la
// carpeta de las cartas al ancho que tendrá en el papel, inserta las marcas
// de la combinación, bloquea pasajes, busca e imprime un borrador.
class RtfEdit : public VentanaBase
{
    Q_OBJECT
public:
    explicit RtfEdit(QWidget *padre = nullptr);

    TextoCarta *texto() const { return m_txRtf; }
    QTextEdit *auxiliar() const { return m_txRtfAux; }
    QPushButton *boton(int i) const { return m_cmOp[i]; }
    QListWidget *listaInsertar() const { return m_lsIns; }
    bool cambiado() const { return m_cambiado; }
    const QString &ruta() const { return m_ruta; }

    // Las listas de marcas (las pone la ventana de las cartas).
    QStringList ListaCampos;

    // Coloca el editor para un ancho imprimible en twips.
    void RTFMargenesAsignar(int ancho);
    // AjustarRTFImpresora con la página de las cartas y RTFMargenesAsignar.
    void AjustarPagina();

    bool Cargar(const QString &ruta);
    void Guardar();
    void ImprimirBorrador();
    void Negrita();
    void Cursiva();
    void Subrayado();
    void Fuente();
    void Alinear(Qt::Alignment a);
    // Abre la lista de marcas del botón 10, 11 o 17.
    void MostrarLista(int boton);
    void InsertarSeleccion();
    void InsertarObjeto();
    void Buscar();
    bool BuscarSiguiente();
    void OpBloquear();
    void OpCasillasEspeciales();
    void Margenes();
    void Salir();

protected:
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void DibujarRegla();
    // La pregunta de salir; false si se ha de quedar.
    bool PuedeSalir();

    QString m_ruta;
    QString m_busqueda;
    QString m_ultimaCasilla;
    QString m_tagLista;
    bool m_cambiado = false;
    bool m_saliendo = false;
    TextoCarta *m_txRtf;
    QTextEdit *m_txRtfAux;
    QLabel *m_regla, *m_label1;
    QListWidget *m_lsIns;
    QPushButton *m_cmOp[19];
};
