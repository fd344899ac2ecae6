#pragma once

#include <QColor>
#include <QWidget>

// Una figura dibujada en una ventana: un rectángulo (con o sin relleno) o una
// línea que ocupa todo el control. PresentarFormulario le pone el color de
// borde del esquema.
class Figura : public QWidget {
    Q_OBJECT
public:
    enum class Forma { Rectangulo, Linea };
    explicit Figura(Forma forma, QWidget *padre = nullptr);

    void setColorBorde(const QColor &c);
    QColor colorBorde() const { return m_borde; }
    void setRelleno(const QColor &c); // inválido: sin relleno
    void setForma(Forma f);
    Forma forma() const { return m_forma; }
    void setGrosor(int pixeles);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    Forma m_forma;
    QColor m_borde{Qt::black};
    QColor m_relleno;
    int m_grosor = 1;
};
