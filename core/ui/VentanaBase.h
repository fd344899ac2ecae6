#pragma once

#include <QDialog>
#include <QString>

// Base de las ventanas del programa, con las costumbres de las que dependen:
//  - Tag y Parametros: el texto con que quien abre la ventana le pasa sus
//    argumentos (partes separadas por ",");
//  - dos etapas: la carga (colocarse, colorearse y poner sus textos), que se
//    hace una vez antes de mostrarse, y la primera activación (leer su
//    configuración y llenarse), que se hace una sola vez al mostrarse;
//  - mostrarModal(): la ventana modal. La respuesta a quien la abrió va en
//    Estado().RetornoDialogo (o en lo que cada ventana diga).
class VentanaBase : public QDialog {
    Q_OBJECT
public:
    explicit VentanaBase(QWidget *padre = nullptr);

    const QString &tag() const { return m_tag; }
    void setTag(const QString &t) { m_tag = t; }
    const QString &parametros() const { return m_parametros; }
    void setParametros(const QString &p) { m_parametros = p; }

    // Hace la carga si aún no se ha hecho.
    void cargar();
    // Carga la ventana y la muestra modal; devuelve el resultado de exec().
    int mostrarModal();

    bool cargada() const { return m_cargada; }
    bool activada() const { return m_activada; }

    // Tamaño y posición en twips (15 por píxel).
    void setTamanoTwips(int ancho, int alto);
    // El color de fondo de la ventana.
    void setFondo(const QColor &c);
    static void situarTwips(QWidget *w, int izquierda, int arriba, int ancho = -1, int alto = -1);

signals:
    // Tras la primera activación (las pruebas esperan a esta señal).
    void primeraActivacionHecha();

protected:
    // La carga: colocarse, colorearse, poner los textos.
    virtual void alCargar() {}
    // La primera activación: leer la configuración y llenarse. Una ventana que
    // no encuentra nada que mostrar se cierra desde aquí.
    virtual void alActivarPrimeraVez() {}

    void showEvent(QShowEvent *e) override;

private:
    void activarPrimeraVez();

    QString m_tag;
    QString m_parametros;
    bool m_cargada = false;
    bool m_activada = false;
    bool m_activacionPendiente = false;
};
