#pragma once

#include <QDialog>
#include <QList>

#include "records/ListaReferencia.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// Ventana de un selector de referencia: la caja de búsqueda "&Buscar..." (Cmp)
// y la lista List1 de ListaReferencia. Se lee la lista al crearla; si no
// tiene líneas, exec() vuelve en seguida sin respuesta. Enter en la caja
// busca; Enter o doble clic en la lista elige la línea actual y cierra; Esc
// cierra sin respuesta.
class SelectorReferencia : public QDialog {
    Q_OBJECT
public:
    // Lee la lista del selector de la carpeta del año del programa.
    explicit SelectorReferencia(Selector selector, QWidget *parent = nullptr);
    // Igual, leyendo la lista de la carpeta indicada.
    SelectorReferencia(Selector selector, const QString &carpetaAno, QWidget *parent = nullptr);

    // La etiqueta con que lo abre la ventana que lo llama ("NR0", "I/D", "D"...).
    void setTag(const QString &tag) { m_tag = tag; }
    const QString &tag() const { return m_tag; }

    // Los campos que la ventana que lo abrió ha de escribir tras elegir
    // (ninguno si se cerró sin elegir o con una etiqueta desconocida).
    const QList<ValorCampo> &camposEscritos() const { return m_campos; }

    int exec() override;

public slots:
    // Busca el texto de la caja como dice ListaReferencia::Buscar.
    void Buscar();
    // Elige la línea actual y cierra (sin línea actual no hace nada).
    void Elegir();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    // Lo que cada selector añade al activarse por primera vez.
    virtual void alActivar() {}

    const ListaReferencia &lista() const { return m_lista; }
    QLineEdit *m_cmp = nullptr;
    QListWidget *m_list1 = nullptr;
    QPushButton *m_siguiente = nullptr;

private:
    void montar();
    // Municipios: al volver a la caja de búsqueda se quita la línea actual,
    // para que una búsqueda nueva empiece por la primera línea.
    void empezarBusqueda();

    ListaReferencia m_lista;
    QString m_tag;
    QList<ValorCampo> m_campos;
    bool m_activado = false;
};

// Municipios ("Seleccione la población"): busca desde la línea siguiente a la
// actual, también con "&Siguiente"; la respuesta, SeleccionMunicipio, queda en
// Estado().RetornoTexto (que se vacía al crearlo) para AsignarMunicipio.
class TipoMUNI : public SelectorReferencia {
    Q_OBJECT
public:
    explicit TipoMUNI(QWidget *parent = nullptr);
    explicit TipoMUNI(const QString &carpetaAno, QWidget *parent = nullptr);
    // El texto del campo desde el que se abre; va, sin blancos, a la caja de búsqueda.
    void setParametros(const QString &parametros) { m_parametros = parametros; }

protected:
    void alActivar() override;

private:
    QString m_parametros;
};

// Los selectores sin nada propio: países ("Seleccione el país", etiquetas
// "NR0", "NR1", "NR2" e "I/D"), administraciones de Hacienda ("Seleccione la
// Administración", etiqueta "D") y tipos de vía ("Seleccione Tipo de vía",
// etiquetas "NR" y "210").
template <Selector S>
class SelectorSimple : public SelectorReferencia {
public:
    explicit SelectorSimple(QWidget *parent = nullptr) : SelectorReferencia(S, parent) {}
    explicit SelectorSimple(const QString &carpetaAno, QWidget *parent = nullptr)
        : SelectorReferencia(S, carpetaAno, parent)
    {
    }
};
using TipoPAIS = SelectorSimple<Selector::Pais>;
using TipoADMON = SelectorSimple<Selector::Administracion>;
using TipoDeVia = SelectorSimple<Selector::TipoVia>;
