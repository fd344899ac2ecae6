#pragma once

#include <QDialog>
#include <QString>

#include "records/ModeloBrw.h"

class QLabel;
class QLineEdit;
class QTableView;

// El buscador: una rejilla de sólo lectura sobre las filas de un tipo de
// lista, con su cuadro de búsqueda, la barra de movimiento y la línea de
// pista. La respuesta (la clave de la fila elegida) queda en
// Estado().RetornoDialogo; vacía si se cierra sin elegir.
class BrwMnt final : public QDialog
{
public:
    explicit BrwMnt(QWidget *padre = nullptr);
    ~BrwMnt() override;

    // El tipo de lista (TipoBrw).
    QString Tag;

    // Lee las filas del tipo en la base (lanza ErrorVelmora) y pone títulos,
    // columnas y tamaño.
    void abrir(const Database &db, const DefinicionBrw &def);
    ModeloBrw &modelo() { return m_modelo; }
    QTableView *rejilla() const { return m_grid; }
    QLineEdit *cuadroBusqueda() const { return m_text1; }
    QLabel *barra() const { return m_barra; }
    QLabel *pista() const { return m_pista; }
    int filaActual() const;
    void setFilaActual(int fila);
    int columnaActual() const { return m_columnaActual; }
    // Filas que se ven sin desplazar la rejilla (de 5 a 27).
    int filasVisibles() const { return m_filasVisibles; }

    // Deja elegir varias filas a la vez (Mayúsculas y Control con el ratón o las flechas).
    void permitirVarios();
    // Pone la clave de la fila actual en RetornoDialogo y cierra; eligiendo
    // varias, las claves de las filas marcadas (o la actual) quedan en elegidas().
    void RetornaValor();
    const QStringList &elegidas() const { return m_elegidas; }
    // El título de la columna en la barra y en la ayuda del cuadro de búsqueda.
    void AsignaNomCol(int columna);
    // "ANT" una fila atrás, "SIG" una adelante (sin pasar de los extremos).
    void MoverData(const QString &direccion);
    // Exporta la rejilla a una hoja de cálculo (nada sin filas); la línea de
    // pista enseña el avance y vuelve luego a su texto.
    void ExportarExcel();
    // Clic en la cabecera de la columna: ordena por ella.
    void ordenarPor(int columna);

protected:
    bool eventFilter(QObject *objeto, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void activarPrimeraVez();
    void buscar(const QString &texto);

    ModeloBrw m_modelo;
    QTableView *m_grid = nullptr;
    QLabel *m_barra = nullptr;
    QLineEdit *m_text1 = nullptr;
    class EtiquetaMnt *m_imExcel = nullptr;
    QLabel *m_pista = nullptr;
    int m_columnaActual = 0;
    int m_filasVisibles = 5;
    bool m_activada = false;
    bool m_conPista = true; // el cuadro muestra la pista: cambiarlo no busca
    QStringList m_elegidas;
};

// Abre el buscador del tipo sobre el código y responde la clave elegida,
// recortada, o "" (cancelado, lista vacía o fallo).
QString BrwLlamada(const QString &tipo, const QString &codigo, const QString &texto1 = QString(),
                   const QString &texto2 = QString(), const QString &texto3 = QString());
// Lo mismo dejando elegir varias filas: sus claves, recortadas, por el orden
// de la rejilla; vacía si se cancela.
QStringList BrwLlamadaVarios(const QString &tipo, const QString &codigo);
