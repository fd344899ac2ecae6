/*
 * Builds a small form for the tests from rows kept in memory. campo, contribuyente and guardado
 * fill fuente; abrir then creates an Impreso on it, and only after that can c and recalcular be
 * used, since both go through that object.
 */
#include "officialforms/support/FormularioPrueba.h"

// A fixed date keeps results that depend on the form's clock the same on any day.
const QDate FormularioPrueba::kHoy(2026, 3, 5);

FormularioPrueba::FormularioPrueba()
{
    fuente.columnas = {QStringLiteral("Nif"), QStringLiteral("Apellido1"), QStringLiteral("Domicilio"),
                       QStringLiteral("Numero"), QStringLiteral("BancoIBAN"), QStringLiteral("BancoEntidad"),
                       QStringLiteral("BancoOficina"), QStringLiteral("BancoDC"), QStringLiteral("BancoCuenta"),
                       QStringLiteral("Devolucion"), QStringLiteral("FechaPeriodoInicial"),
                       QStringLiteral("FechaPeriodoFinal"), QStringLiteral("GravamenSociedades"),
                       QStringLiteral("CodigoRegistroMercantil")};
    fuente.contribuyentes[codigo] = {};
}

FilaPosicion &FormularioPrueba::campo(int hoja, int indice, const char *tipo, const QString &calculo, int numCar)
{
    FilaPosicion f;
    f.Modelo = modelo + QLatin1Char('E');
    f.Tipo = tipoDiseno;
    f.Hoja = hoja;
    // A new pair of type and sheet starts at 0, so the fields of a sheet get 0, 1, 2 in call
    // order, whatever their index.
    f.TabCampo = m_siguiente[tipoDiseno + QString::number(hoja)]++;
    f.IndexCampo = indice;
    f.TipoCampo = QString::fromLatin1(tipo);
    f.NumCar = numCar;
    f.Accesible = true;
    f.PCurrX = 1500;
    // Slot 1 falls at 300 * 2 = 600 twips, a position that the drawing test relies on.
    f.PCurrY = 300 * (f.TabCampo + 1);
    f.PAncho = 1500;
    f.PAlto = 240;
    f.Calculo = calculo;
    fuente.filasPosiciones.push_back(f);
    return fuente.filasPosiciones.back();
}

void FormularioPrueba::contribuyente(const QString &columna, const QVariant &valor)
{
    fuente.contribuyentes[codigo][columna] = valor;
}

void FormularioPrueba::guardado(int hoja, int indice, double nume, const QString &alfa, const QString &tipo)
{
    fuente.filasLiquidaciones.push_back(
        {QLatin1Char('E') + codigo, modelo + QLatin1Char('E'), tipo, hoja, indice, QStringLiteral("N"), nume, alfa});
}

bool FormularioPrueba::abrir(const QString &tipo)
{
    // Opening again discards the previous form, so references obtained from c no longer hold.
    impreso = std::make_unique<Impreso>(fuente);
    impreso->fijarReloj([] { return kHoy; });
    return impreso->CargarImpreso(modelo, tipo, codigo);
}

CampoImpreso &FormularioPrueba::c(int hoja, int indice)
{
    CampoImpreso *p = impreso->campo(hoja, indice);
    // Throwing fails the test with a clear cause instead of dereferencing null.
    if (!p)
        throw std::logic_error("campo inexistente en la prueba");
    return *p;
}

void FormularioPrueba::recalcular()
{
    bool dibujar = false;
    impreso->IRecalcularModelo(1, 0, dibujar);
}
