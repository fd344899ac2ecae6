// El cálculo del resultado del Impuesto sobre Sociedades de un contribuyente:
// las casillas de sus tablas del ejercicio, la base, el tipo y la cuota, y su
// fila en Resultados de la base de trabajo.
#include "officialforms/CalculoResultado.h"

#include <span>
#include <stdexcept>

#include <QtEndian>

#include "core/BasesDatos.h"
#include "core/TratarError.h"
#include "officialforms/CalculoResultadoFilas.h"
#include "officialforms/ErroresImpreso.h"

namespace calculo_resultado
{

Recordset FilasDelCodigo(const QString &tabla, const QString &codigo, const QString &orden)
{
    QString sql = QStringLiteral("SELECT * FROM [%1] WHERE Codigo = ?").arg(tabla);
    if (!orden.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orden;
    return BDEjercicio().openRecordset(sql, RecordsetType::Snapshot, {codigo}, true);
}

double Numero(const Recordset &rs, const QString &columna)
{
    const QVariant v = rs.value(columna);
    if (!v.isValid() || v.isNull())
        throw ErrorVelmora(94, QStringLiteral("Uso no válido de Null (") + columna + QLatin1Char(')'));
    return v.toDouble();
}

Importe Cantidad(const Recordset &rs, const QString &columna)
{
    return Importe::desdeDouble(Numero(rs, columna));
}

QString Texto(const Recordset &rs, const QString &columna)
{
    return rs.value(columna).toString().trimmed();
}

bool Paso(const QString &rutina, CasillasResultado &casillas, const std::function<void()> &paso)
{
    const CasillasResultado antes = casillas;
    return ConReintento(QString(), rutina, QString(),
                        [&] {
                            casillas = antes;
                            try {
                                paso();
                            } catch (const std::overflow_error &e) {
                                throw ErrorDeExcepcion(e);
                            } catch (const std::domain_error &e) {
                                throw ErrorDeExcepcion(e);
                            }
                        })
        .ok;
}

} // namespace calculo_resultado

using namespace calculo_resultado;

namespace
{

const QString kRutina = QStringLiteral("Rutina Principal ");

Importe euros(std::int64_t v)
{
    return Importe::desdeEntero(v);
}

struct Columna {
    int casilla;
    const char *nombre;
};

void Poner(CasillasResultado &c, const Recordset &rs, std::span<const Columna> columnas)
{
    for (const Columna &col : columnas)
        c[col.casilla] = Cantidad(rs, QLatin1String(col.nombre));
}

void Sumar(CasillasResultado &c, const Recordset &rs, std::span<const Columna> columnas)
{
    for (const Columna &col : columnas)
        c[col.casilla] += Cantidad(rs, QLatin1String(col.nombre));
}

Importe Suma(const CasillasResultado &c, std::initializer_list<int> casillas)
{
    Importe s;
    for (int n : casillas)
        s += c[n];
    return s;
}

constexpr Columna kTransparenciaSuma[] = {{62, "Retenciones"}, {556, "SociosNoResidentes"}};

constexpr Columna kActivoPasivo[] = {{101, "Accionistas"},
                                     {102, "GastosEstablecimiento"},
                                     {114, "Inmateriales"},
                                     {134, "Materiales"},
                                     {154, "Financieras"},
                                     {155, "AccionesPropias"},
                                     {156, "DeudoresLargo"},
                                     {157, "GastosDistribuir"},
                                     {158, "AccionistasDesembolsos"},
                                     {166, "Existencias"},
                                     {175, "Deudores"},
                                     {185, "Inversiones"},
                                     {186, "AccionesCorto"},
                                     {188, "Tesoreria"},
                                     {189, "Ajustes"},
                                     {201, "Capital"},
                                     {202, "Prima"},
                                     {203, "Diferencias"},
                                     {204, "ReservaRevalorizacion"},
                                     {210, "RestoReservas"},
                                     {214, "Resultados"},
                                     {216, "Dividendos"},
                                     {217, "AccionesReduccion"},
                                     {218, "ReservaCanarias"},
                                     {225, "IngresosDistribuir"},
                                     {231, "Provisiones"},
                                     {248, "AcreedoresLargo"},
                                     {271, "AcreedoresCorto"},
                                     {272, "ProvisionesRiesgos"},
                                     {935, "ReservaDecreto71996"}};

constexpr Columna kPerdidasGanancias[] = {{306, "ConsumosExplotacion"},
                                          {312, "Sueldos"},
                                          {313, "CargasSociales"},
                                          {320, "Dotaciones"},
                                          {326, "ProvisionesTrafico"},
                                          {333, "OtrosGastos"},
                                          {340, "GastosFinancieros"},
                                          {341, "ProvisionesInversiones"},
                                          {342, "DiferenciasNegativas"},
                                          {343, "ProvisionesInmovilizado"},
                                          {344, "PerdidasInmovilizados"},
                                          {345, "PerdidasAcciones"},
                                          {346, "GastosExtraordinarios"},
                                          {347, "GastosPerdidas"},
                                          {348, "ImpuestoSociedades"},
                                          {349, "OtrosImpuestos"},
                                          {945, "SueldosAdicional"},
                                          {946, "SSSSAdicional"},
                                          {947, "AportacionAdicional"},
                                          {948, "IndemnizacionAdicional"},
                                          {949, "OtrosGastosAdicional"},
                                          {971, "D1"},
                                          {972, "D2"},
                                          {405, "ImporteNeto"},
                                          {414, "OtrosIngresos"},
                                          {433, "IngresoFinanciero"},
                                          {434, "DiferenciaPositiva"},
                                          {435, "BeneficioEnajenacion"},
                                          {436, "BeneficiosOperaciones"},
                                          {437, "Subvenciones"},
                                          {438, "IngresosExtraordinarios"},
                                          {439, "IngresosBeneficios"}};

constexpr Columna kDistribucion[] = {
    {452, "Remanente"},       {453, "ReservasVoluntarias"},   {454, "Reservas"},         {456, "ReservaLegal"},
    {457, "ReservaEspecial"}, {458, "ReservaVoluntaria"},     {459, "OtrasReservas"},    {460, "Dividendos"},
    {461, "Compensacion"},    {462, "RemanenteDistribucion"}, {463, "OtrasAplicaciones"}};

constexpr Columna kCooperativas[] = {
    {1001, "IngresoC1"},  {1002, "GastosC2"},          {1003, "GastosGeneralesC3"},
    {1006, "AumentosC6"}, {1007, "DisminucionesC7"},   {1008, "DotacionObligatoriaC8"},
    {1009, "ReservaC9"},  {1010, "FactorC10"},         {1021, "IngresoE1"},
    {1022, "GastosE2"},   {1023, "GastosGeneralesE3"}, {1024, "IncrementosDisminuciones"},
    {1026, "AumentosE6"}, {1027, "DisminucionesE7"},   {1028, "DotacionObligatoriaE8"},
    {1029, "FactorE10"}};

constexpr Columna kCorreccionesSuma[] = {
    {615, "PerdidaBeneficios"}, {617, "InteresesDemora"},  {619, "DeclaracionOriginaria"},
    {601, "PagoFraccionado1"},  {603, "PagoFraccionado2"}, {605, "PagoFraccionado3"},
    {595, "Retenciones"}};

// Las casillas de aumento y disminución de cada clase de corrección (0: la
// clase no usa esa columna).
struct ClaseCorreccion {
    const char *clase;
    int aumento, disminucion;
};
constexpr ClaseCorreccion kClasesCorreccion[] = {
    {"01", 501, 502}, {"02", 503, 504}, {"03", 505, 506}, {"04", 507, 508}, {"05", 509, 510}, {"06", 511, 0},
    {"07", 512, 513}, {"08", 0, 514},   {"09", 516, 0},   {"10", 699, 700}, {"11", 518, 519}, {"12", 520, 521},
    {"13", 522, 0},   {"14", 523, 524}, {"15", 525, 526}, {"16", 527, 528}, {"17", 531, 532}, {"18", 0, 533},
    {"19", 0, 534},   {"20", 535, 0},   {"21", 543, 544}, {"22", 0, 550},   {"23", 545, 549}, {"24", 546, 551},
    {"25", 0, 548},   {"26", 43, 536},  {"27", 539, 540}, {"28", 541, 542}};

void TotalesBalance(CasillasResultado &c)
{
    c[190] = Suma(c, {101, 102, 114, 134, 154, 155, 156, 157, 158, 166, 175, 185, 186, 188, 189});
    c[220] = Suma(c, {201, 202, 203, 204, 218, 210, 214, 215, 216, 217});
    c[273] = Suma(c, {220, 225, 231, 248, 271, 272});
}

void FilaTransparencia(CasillasResultado &c, const Recordset &rs)
{
    c[60] = Cantidad(rs, QStringLiteral("PorcentajeImputacion"));
    Sumar(c, rs, kTransparenciaSuma);
}

void FilaActivoPasivo(CasillasResultado &c, const Recordset &rs)
{
    Poner(c, rs, kActivoPasivo);
    TotalesBalance(c);
}

void FilaPerdidasGanancias(CasillasResultado &c, const Recordset &rs)
{
    Poner(c, rs, kPerdidasGanancias);
    c[314] = c[312] + c[313];
    c[415] = c[405] + c[414];
    const Importe gastos = Suma(c, {306, 314, 320, 326, 333, 340, 341, 342, 343, 344, 345, 346, 347, 348, 349});
    const Importe ingresos = Suma(c, {415, 433, 434, 435, 436, 437, 438, 439});
    c[350] = NoNegativo(ingresos - gastos);
    c[440] = NoNegativo(gastos - ingresos);
    c[351] = gastos + c[350];
    c[441] = ingresos + c[440];
    c[500] = c[455] = c[350];
    if (!c[440].esCero())
        c[500] = -c[440];
    c[215] = c[350] - c[440];
    TotalesBalance(c);
}

void FilaDistribucion(CasillasResultado &c, const Recordset &rs)
{
    Poner(c, rs, kDistribucion);
    c[455] = Suma(c, {350, 452, 453, 454});
    c[464] = c[455];
}

void FilaCooperativas(CasillasResultado &c, const Recordset &rs)
{
    Poner(c, rs, kCooperativas);
    c[1005] = c[1001] - c[1002] - c[1003];
    c[1025] = c[1021] - c[1022] - c[1023] - c[1024];
    c[553] = c[1001] - c[1002] - c[1003] + c[1006] - c[1007] - c[1008] + c[1009] + c[1010];
    c[554] = c[1021] - c[1022] - c[1023] + c[1024] + c[1026] - c[1027] - c[1028] + c[1029];
}

void FilaCorrecciones(CasillasResultado &c, const Recordset &rs)
{
    const QString clase = Texto(rs, QStringLiteral("Clase"));
    if (clase.size() > 2) {
        for (const ClaseCorreccion &k : kClasesCorreccion) {
            if (clase.left(2) != QLatin1String(k.clase))
                continue;
            if (k.aumento)
                c[k.aumento] += Cantidad(rs, QStringLiteral("Aumento"));
            if (k.disminucion)
                c[k.disminucion] += Cantidad(rs, QStringLiteral("Disminucion"));
            break;
        }
    }
    Sumar(c, rs, kCorreccionesSuma);
}

// Las tablas del código en el orden en que se leen; las de varias filas por
// código, en el de su contador.
struct TablaCodigo {
    const char *nombre;
    void (*fila)(CasillasResultado &, const Recordset &);
    const char *orden;
};
constexpr TablaCodigo kTablas[] = {
    {"TransparenciaFiscal", FilaTransparencia, ""},   {"ActivoPasivo", FilaActivoPasivo, ""},
    {"PerdidasGanancias", FilaPerdidasGanancias, ""}, {"Distribucion Resultados", FilaDistribucion, ""},
    {"Cooperativas", FilaCooperativas, ""},           {"Correcciones Contables", FilaCorrecciones, "Contador"}};

void LeerTabla(const TablaCodigo &t, const QString &codigo, CasillasResultado &c)
{
    Recordset rs = FilasDelCodigo(QLatin1String(t.nombre), codigo, QLatin1String(t.orden));
    for (; !rs.eof(); rs.moveNext())
        t.fila(c, rs);
}

// Lo que el cálculo lee del contribuyente.
struct DatosContribuyente {
    std::optional<QDate> inicio, fin;
    QString gravamen;
};

std::optional<QDate> Fecha(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    throw ErrorTipos(); // un texto guardado que no es una fecha
}

// Con una consulta propia: TbContribuyentes, que puede tener situado el
// contribuyente de un impreso abierto, no se mueve.
std::optional<DatosContribuyente> LeerContribuyente(const QString &codigo)
{
    Recordset rs = BDGeneral().openRecordset(
        QStringLiteral("SELECT FechaPeriodoInicial, FechaPeriodoFinal, GravamenSociedades FROM Contribuyentes "
                       "WHERE Codigo = ?"),
        RecordsetType::Snapshot, {codigo}, true);
    if (rs.eof())
        return std::nullopt;
    return DatosContribuyente{Fecha(rs.value(0)), Fecha(rs.value(1)), rs.value(2).toString()};
}

// El tipo (558) y la cuota íntegra (560): con el 25 %, lo que pasa del límite
// va al 30 %.
void Cuota(const DatosContribuyente &contribuyente, CasillasResultado &c)
{
    const Importe limite = LimiteBaseReducida(contribuyente.inicio, contribuyente.fin);
    const Importe tipo = TipoGravamenResultado(contribuyente.gravamen);
    c[558] = tipo * euros(100);
    const Importe base = c[552];
    if (base <= Importe())
        return;
    if (tipo == Importe::desdeDiezmilesimas(2500) && base > limite)
        c[560] = Redondear2((base - limite) * Importe::desdeDiezmilesimas(3000)) + Redondear2(limite * tipo);
    else
        c[560] = Redondear2(base * tipo);
}

bool Guardar(const QString &codigo, CasillasResultado &c, Recordset &resultados)
{
    const bool ok = Paso(kRutina, c, [&] {
        if (resultados.editMode() != EditMode::None)
            resultados.cancelUpdate();
        resultados.addNew();
        resultados.setValue(QStringLiteral("ClaveSoc"), codigo);
        resultados.setValue(QStringLiteral("Cantidad"), CasillasEnBytes(c));
        resultados.update();
    });
    if (!ok && resultados.isOpen() && resultados.editMode() != EditMode::None)
        resultados.cancelUpdate();
    return ok;
}

} // namespace

Importe TipoGravamenResultado(const QString &gravamenSociedades)
{
    const QString clase = gravamenSociedades.trimmed().left(2);
    const auto tanto = [](std::int64_t diezmilesimas) { return Importe::desdeDiezmilesimas(diezmilesimas); };
    if (clase.isEmpty() || clase == QLatin1String("01"))
        return tanto(3250);
    if (clase == QLatin1String("12"))
        return tanto(3750);
    if (clase == QLatin1String("10") || clase == QLatin1String("06"))
        return tanto(2000);
    if (clase == QLatin1String("08") || clase == QLatin1String("07"))
        return tanto(100);
    if (clase == QLatin1String("05"))
        return tanto(1000);
    if (clase == QLatin1String("11"))
        return Importe();
    return tanto(2500); // "09", "04", "03" y cualquier otra
}

Importe LimiteBaseReducida(const std::optional<QDate> &inicio, const std::optional<QDate> &fin)
{
    if (!inicio || !fin)
        return euros(300000);
    std::int64_t dias = inicio->daysTo(*fin) + 1;
    if (dias > 365 || dias < 1)
        dias = 365;
    return Redondear2(euros(300000 * dias) / euros(365));
}

bool CalculoRutinaPrincipal(QString &codigo, CasillasResultado &c, Recordset &resultados)
{
    codigo = codigo.trimmed();
    for (const TablaCodigo &t : kTablas)
        if (!Paso(kRutina, c, [&] { LeerTabla(t, codigo, c); }))
            return false;
    if (!CalculoRutinaDirectas(codigo, c))
        return false;
    std::optional<DatosContribuyente> contribuyente;
    const bool ok = Paso(kRutina, c, [&] {
        if (!c[60].esCero())
            c[555] = Redondear2(c[60] * c[552] / euros(100));
        contribuyente = LeerContribuyente(codigo);
        if (contribuyente)
            Cuota(*contribuyente, c);
    });
    if (!ok || !contribuyente)
        return false;
    c[562] = c[560];
    if (!CalculoCooperativasPendientes(codigo, c))
        return false;
    c[582] = c[562];
    if (!CalculoDobleImposicionAnteriores(codigo, c))
        return false;
    c[592] = c[582];
    if (!CalcularPeriodificacion(codigo, c) || !CalcularDeduccionesGenerales(codigo, c))
        return false;
    c[599] = c[592] - c[564] - c[595] - c[596];
    c[611] = c[599] - c[601] - c[603] - c[605];
    c[621] = c[611] + c[615] + c[617] + c[619];
    return Guardar(codigo, c, resultados);
}

bool ProcedimientoInicialCalculo(const QString &codigoDado)
{
    // El código va sin blancos también al borrar: si no, la fila que deja el
    // cálculo (sin blancos) chocaría con la anterior.
    QString codigo = codigoDado.trimmed();
    const QString rutina = QStringLiteral("Procedimiento Inicial Cálculo de Sociedades");
    const QString borrar = QStringLiteral("DELETE FROM Resultados WHERE Resultados.ClaveSoc = ?");
    if (!ConReintento(QString(), rutina, borrar, [&] { BDTemporal().execute(borrar, {codigo}); }))
        return false;
    Recordset resultados;
    if (!ConReintento(QString(), rutina, QStringLiteral("Resultados"), [&] {
            resultados = BDTemporal().openRecordset(QStringLiteral("Resultados"), RecordsetType::Table);
            resultados.setIndex(QStringLiteral("Principal"));
        }))
        return false;
    CasillasResultado casillas(kCasillasResultado);
    const bool guardada = CalculoRutinaPrincipal(codigo, casillas, resultados);
    resultados.close();
    return guardada;
}

QByteArray CasillasEnBytes(const CasillasResultado &casillas)
{
    QByteArray b(kCasillasResultado * 8, '\0');
    for (int i = 0; i < kCasillasResultado && i < static_cast<int>(casillas.size()); ++i)
        qToLittleEndian<qint64>(casillas[i].diezmilesimas(), b.data() + i * 8);
    return b;
}

std::optional<CasillasResultado> CasillasDeBytes(const QByteArray &bytes)
{
    if (bytes.size() != kCasillasResultado * 8)
        return std::nullopt;
    CasillasResultado c(kCasillasResultado);
    for (int i = 0; i < kCasillasResultado; ++i)
        c[i] = Importe::desdeDiezmilesimas(qFromLittleEndian<qint64>(bytes.constData() + i * 8));
    return c;
}

std::optional<CasillasResultado> LeerResultados(const QString &codigo)
{
    Recordset rs = BDTemporal().openRecordset(QStringLiteral("SELECT Cantidad FROM Resultados WHERE ClaveSoc = ?"),
                                              RecordsetType::Snapshot, {codigo.trimmed()}, true);
    if (rs.eof())
        return std::nullopt;
    return CasillasDeBytes(rs.value(0).toByteArray());
}
