#pragma once

#include <functional>
#include <unordered_set>
#include <vector>
#include <QDate>
#include <QPainter>
#include <QStringList>

#include "officialforms/DividirTextoLineas.h"
#include "core/ErrorVelmora.h"
#include "officialforms/EscalaGra.h"
#include "officialforms/FormulaCompilada.h"
#include "officialforms/FuenteImpreso.h"
#include "officialforms/HojasImpreso.h"
#include "officialforms/PintarHoja.h"

// El impreso oficial abierto: un modelo de un contribuyente en memoria (el
// modelo de hojas), con sus fórmulas compiladas, su escala y el recálculo. La
// ventana del impreso, la grabación, la importación y la impresión trabajan
// sólo a través de esta clase y de las funciones de PintarHoja.h.
class Impreso {
public:
    static constexpr int kMaxFormulas = 801;
    // Niveles de recálculo anidado que puede abrir una función especial (012).
    static constexpr int kMaxAnidamiento = 8;

    explicit Impreso(FuenteImpreso &fuente);

    // --- Carga ---

    // Construye el modelo de hojas del modelo ("200"), Tipo, contribuyente y
    // prefijo ("E"): diseño de Posiciones (el Tipo "1" si el periodo no tiene
    // diseño propio; siempre "A" en el 210), valores guardados de
    // Liquidaciones, valores por defecto de los campos sin valor, ayudas y la
    // escala del modelo. Sin diseño muestra "No hay posiciones para el modelo
    // 200E" y da false; cualquier otro fallo va a TratarError ("ImpresosPan",
    // "CargarImpreso%()", "Posiciones") y da false con el modelo vacío.
    bool CargarImpreso(const QString &modelo, const QString &tipo, const QString &codigo,
                       const QString &prefijo = QStringLiteral("E"));
    // Vacía el modelo (al cerrar la ventana).
    void Vaciar();

    bool cargado() const { return m_hojas.numHojas() > 0; }
    const QString &modelo() const { return m_modelo; }
    QString modeloConMoneda() const { return m_modelo + m_moneda; }
    const QString &tipo() const { return m_tipo; }
    const QString &tipoDiseno() const { return m_tipoDiseno; }
    const QString &codigo() const { return m_codigo; }
    const QString &prefijo() const { return m_prefijo; }

    // --- El modelo de hojas ---

    int numHojas() const { return m_hojas.numHojas(); }
    HojasImpreso &hojas() { return m_hojas; }
    const HojasImpreso &hojas() const { return m_hojas; }
    const IndicesCampo &indicesCampo() const { return m_indices; }
    const TabsCampo &tabsCampo() const { return m_tabs; }
    const QStringList &formulasImpreso() const { return m_formulas; }
    const QStringList &ayudasImpreso() const { return m_ayudas; }
    const EscalaGra &escalaGra() const { return m_escala; }
    // El campo n de la hoja p (por IndicesCampo); nullptr si la hoja no lo tiene.
    CampoImpreso *campo(int hoja, int indexCampo);
    // La fórmula compilada de un campo; nullptr si no tiene.
    const FormulaCompilada *formula(const CampoImpreso &campo) const;

    // --- Recálculo ---

    // Recorre el impreso desde la hoja y hueco dados (las hojas siguientes
    // desde el hueco 0) evaluando cada campo con fórmula una vez, en orden.
    // Con `dibujar` y un destino, redibuja los campos con fórmula de la hoja de
    // arranque; al salir de ella pone `dibujar` a false. Los fallos de una
    // fórmula se informan una sola vez por campo mientras el impreso está abierto.
    void IRecalcularModelo(int hojaInicio, int huecoInicio, bool &dibujar, QPainter *destino = nullptr, int x = 0,
                           int y = 0);
    void IRecalcularModelo(int hojaInicio, int huecoInicio, bool &dibujar, DibujoHoja &dibujo);
    // Un cambio del texto del editor sobre el campo (hoja, hueco): lo guarda y
    // lo repinta, dos recorridos (desde el campo dibujando, luego desde la hoja
    // 1 sin dibujar) y, si el campo es una copia, la lleva a sus copias.
    void CambioDelEditor(int hoja, int hueco, const QString &texto, QPainter *destino = nullptr, int x = 0,
                         int y = 0);
    // Guarda el texto en el campo (IAsignarValor) y, con destino, lo repinta.
    void ICmpActualizar(QPainter *destino, CampoImpreso &campo, const QString &texto, int x, int y);
    // Lo mismo sobre la hoja en pantalla: sólo se redibujan los campos cuyo
    // texto o tinta cambian, y sus rectángulos quedan en `dibujo.sucios`.
    void CambioDelEditor(int hoja, int hueco, const QString &texto, DibujoHoja &dibujo);
    void ICmpActualizar(DibujoHoja &dibujo, int hueco, CampoImpreso &campo, const QString &texto);

    // Guarda un valor según el tipo del campo; false (sin tocar el campo) si un
    // campo numérico recibe un texto que no es un número.
    bool IAsignarValor(CampoImpreso &campo, const QString &valor);
    // La carga de la fórmula "C=" del campo, o vacío.
    QString IFormulaCopia(const CampoImpreso &campo) const;
    // Lleva el valor a todos los campos cuya fórmula "C=" tiene esa carga (sin "+").
    void IPropagarCopias(const QString &carga, const QString &valor);
    // Una fórmula aritmética "F=" evaluada sobre el impreso (para quien la tiene en texto).
    double ICalcularFormula(const QString &carga, QChar tipoCampo);

    // --- Para la grabación, la importación y la ventana ---

    // El valor por defecto de la fórmula "D=" del campo como texto (el Tipo, la
    // marca, el porcentaje, el mes, el día, el año o el literal), o el dato
    // del contribuyente de su fórmula "C="; vacío para otras fórmulas. Lo que
    // muestra el editor y lo que restaura una hoja inicializada. Los fallos
    // (un selector de año que no es cifra, una columna que no existe) se
    // lanzan como ErrorVelmora para que los trate quien llama.
    QString ValorPorDefecto(const CampoImpreso &campo);

    // Las filas de Liquidaciones del impreso tal como está en memoria: una por
    // campo de cada hoja, hasta el primer hueco vacío.
    std::vector<FilaLiquidacion> FilasLiquidacion() const;
    // Vacía el valor de todos los campos (antes de importar).
    void VaciarValores();

    // --- Configuración ---

    // El reloj de los valores por defecto (mes, día, año).
    void fijarReloj(std::function<QDate()> hoy) { m_hoy = std::move(hoy); }
    // Cómo se mide el ancho de un texto al partirlo en dos líneas.
    void fijarMedidor(MedidorTexto medidor) { m_medidor = std::move(medidor); }

private:
    struct Posicion {
        int hoja = 0, hueco = 0;
    };
    enum class ResultadoCarga { Cargado, SinPosiciones };

    ResultadoCarga cargar();
    // Llama a f(hoja, hueco, campo) con cada campo del impreso, hoja a hoja,
    // hasta el primer hueco vacío de cada hoja.
    template <class Hojas, class F>
    static void paraCadaCampo(Hojas &hojas, F &&f)
    {
        for (int h = 1; h <= hojas.numHojas(); ++h) {
            auto &hoja = hojas[h];
            for (int s = 0; s <= kUltimoHuecoRecorrido; ++s) {
                auto &c = hoja[static_cast<size_t>(s)];
                if (c.vacio())
                    break;
                f(h, s, c);
            }
        }
    }
    void cargarValorPorDefecto(CampoImpreso &c, int hueco, HojaImpreso &hoja);
    void resolverAyudas();
    void cargarEscala();

    // Evaluación
    void evaluarCampo(int hoja, int hueco, int hojaInicio, int huecoInicio);
    // El recorrido de IRecalcularModelo; `dibujarCampo` (hueco, campo) dibuja los de la hoja de arranque.
    void recalcular(int hojaInicio, int huecoInicio, bool &dibujar,
                    const std::function<void(int, CampoImpreso &)> &dibujarCampo);
    void evaluar(CampoImpreso &c, HojaImpreso &hoja, int hueco, const FormulaCompilada &f, bool esInicio);
    void asignar(CampoImpreso &c, const QString &valor);
    void asignar(CampoImpreso &c, double valor);
    int informar(const QString &rutina, const ErrorVelmora &e);

    const CampoImpreso &leer(const RefCampo &r) const
    {
        if (r.estado == RefCampo::Estado::Ok) [[likely]]
            return m_hojas[r.hoja][static_cast<size_t>(r.hueco)];
        return leerSinCampo(r);
    }
    // Un campo que la hoja no tiene se lee vacío; una referencia errónea lanza su error.
    const CampoImpreso &leerSinCampo(const RefCampo &r) const;
    CampoImpreso *escribible(const RefCampo &r);
    RefCampo refFija(int hoja, int indexCampo, bool hojaAusenteVacia) const;
    bool cumple(const CadenaCondiciones &cadena) const;
    QString IMarcaCondicional(QChar letra, const CadenaCondiciones &cadena) const;
    Importe ICalcularPorcentaje(const FormulaCompilada &f) const;
    QString IDatoContribuyente(int numCar, const FormulaCompilada &f);
    QString ITextoEjercicio(QChar selector) const;
    QString textoPorDefecto(const FormulaCompilada &f);
    QVariant dato(const QString &columna);
    double calcularF(const FormulaF &f, QChar tipoCampo) const;
    double ICalcularFormula(const FormulaF &f, QChar tipoCampo);
    QString IRecalcula(const FormulaCompilada &f);
    void funcionTexto(const FormulaCompilada &f, QString &r);
    double ICalcularEspecial(const FormulaCompilada &f);
    void partirEnDosLineas(CampoImpreso &c, HojaImpreso &hoja, int hueco, const QString &texto);

    FuenteImpreso &m_fuente;
    QString m_modelo, m_moneda = QStringLiteral("E"), m_tipo, m_tipoDiseno, m_codigo, m_prefijo;
    HojasImpreso m_hojas;
    IndicesCampo m_indices;
    TabsCampo m_tabs;
    QStringList m_formulas, m_ayudas;
    std::vector<FormulaCompilada> m_compiladas;
    // Por hoja, los huecos con fórmula antes del primer hueco vacío: lo único
    // que visita el recorrido (el diseño no cambia mientras el impreso está abierto).
    std::vector<std::vector<std::int16_t>> m_huecosConFormula;
    EscalaGra m_escala;

    std::function<QDate()> m_hoy;
    MedidorTexto m_medidor;
    Posicion m_actual;                  // campo en evaluación, para los avisos de error
    std::unordered_set<int> m_informados; // campos cuyo fallo ya se ha informado
    int m_anidamiento = 0;
};
