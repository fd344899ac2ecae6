#pragma once

#include "records/ui/VentanaContribuyente.h"

// La ventana de sociedades ("Sociedades"): la identidad, el contacto, el
// periodo, el personal, el tipo de gravamen, el domicilio, la cuenta, la
// Administración de Hacienda y las casillas de las aplicaciones de una
// sociedad, con las pestañas de representantes, datos fiscales de la sede
// de la Agencia Tributaria y plan contable.
class EntradaDatos final : public VentanaContribuyente {
public:
    explicit EntradaDatos(QWidget *padre = nullptr);

    EtiquetaMnt *ImAeat() const { return m_imAeat; }
    // Habilita las pestañas 1 y 2 (datos fiscales y plan contable).
    void DesactivarOpciones();
    // Abre en el navegador la página de datos fiscales de la sociedad.
    void VerDatosFiscales();

protected:
    QString modoPantalla() const override { return QStringLiteral("E"); }
    void montar() override;
    QString tipoBuscar() const override { return QStringLiteral("EntradaDatosT"); }
    QString modoNotas() const override { return QStringLiteral("NOTA"); }
    int campoNotas() const override { return 33; }
    QString tituloFicha() const override;
    QString tagSelecUnCodigo() const override { return QString(); }
    void pestana(int indice) override;
    void aplicarDisponibles() override;
    bool esCampoReferencia(int indice) const override;
    int separacionImBrw() const override { return 45; }
    void buscarReferencia(int indice) override;
    bool teclaCampo(int indice, QKeyEvent *k) override;
    void alConfirmarNuevo() override { DesactivarOpciones(); }
    void alTerminarActivacion() override { DesactivarOpciones(); }

private:
    EtiquetaMnt *m_imAeat = nullptr;
};
