#include "officialforms/ImportarDatos.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <span>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "officialforms/FuenteImpreso.h"
#include "officialforms/Impreso.h"
#include "officialforms/TextoNumero.h"

namespace
{

const QString kModulo = QStringLiteral("Rutinas Impreso");
const QString kRutina = QStringLiteral("ICargarValImportar()");

constexpr int kErrorTipos = 13; // "No coinciden los tipos"
constexpr int kErrorNulo = 94;  // "Uso no válido de Null"

// --- Las reglas de valor: de una columna de la fila de origen al campo ---

// Una fila de origen: el valor de una columna (Null es un QVariant vacío).
using Fila = std::function<QVariant(const QString &)>;

enum class Regla : std::uint8_t {
    Texto,  // el texto de la columna
    Numero, // la columna como número
    Dia,    // día, mes y año de la fecha de la columna, como números
    Mes,
    Ano,
    AnoTexto,           // el año de la fecha, como texto
    Primeros,           // los n primeros caracteres del texto
    Marca,              // "X"
    ClasePersona,       // "F" persona física, "J" jurídica, por el NIF
    ClaseRepresentante, // la del representante del 210: sólo con un NIF de más de un carácter
    Nombre,             // columnas unidas (`columna` las nombra separadas por comas; `n` el modo)
    Residente,          // el primer carácter de Residente, salvo vacío o "."
    Provincia,          // la provincia como número, de CodigoPoblacion o de CodigoPostal
    Iban,               // la cuenta española como IBAN (`columna` nombra sus partes)
};

// Cuándo se escribe el campo.
enum class Condicion : std::uint8_t {
    Siempre,
    NoBlanco, // la columna, sin blancos a los lados, no está vacía
    MasDe2,   // el texto de la columna tiene más de dos caracteres
    EsSi,     // el texto de la columna es exactamente "Sí"
    Positivo, // el número es mayor que 0
};

// Modos de unir un nombre.
enum ModoNombre : std::uint8_t {
    kTalCual = 0,          // los textos tal cual, con un blanco entre cada dos
    kRecortados25 = 1,     // cada uno sin blancos a los lados, y sólo los 25 primeros caracteres
    kNombreTitular210 = 2, // el primero recortado; los siguientes recortados, si no están vacíos
    kUnidoRecortado = 3    // tal cual y sin blancos a los lados del conjunto
};

// Un campo de un mapa: su IndexCampo (o su desplazamiento dentro de un grupo)
// y cómo se obtiene su valor.
struct Campo {
    int indice;
    Regla regla;
    const char *columna = nullptr;
    int n = 0;
    Condicion condicion = Condicion::Siempre;
};

// Un grupo de campos repetido en una hoja: la fila k-ésima va al grupo que
// empieza en inicios[k - 1], y de la última en adelante al último.
struct Grupo {
    int hoja;
    std::span<const int> inicios;
    std::span<const Campo> campos;
};

// El valor que se escribe: un texto (ValorAlfa) o un número (ValorNume).
struct Valor {
    bool esTexto = true;
    QString alfa;
    double nume = 0.0;
};

// Fin de la importación tras un fallo ya informado o una casilla errónea.
struct Abandono {
};

bool EsNulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString TextoDe(const QVariant &v)
{
    return TextoDeValor(v);
}

bool EsBlanco(const QVariant &v)
{
    return TextoDe(v).trimmed().isEmpty();
}

// El número de una columna. Un texto en blanco (el blanco con que queda una
// columna de texto Null) es 0 y deja el campo vacío: sin valor. Null o un
// texto que no es un número es un fallo.
std::optional<double> NumeroDe(const QVariant &v)
{
    if (EsNulo(v))
        throw ErrorVelmora(kErrorNulo, QStringLiteral("Uso no válido de Null"));
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString t = v.toString();
        if (t.trimmed().isEmpty())
            return std::nullopt;
        if (const auto n = LeerNumeroEs(t))
            return *n;
        throw ErrorVelmora(kErrorTipos, QStringLiteral("No coinciden los tipos"));
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        throw ErrorVelmora(kErrorTipos, QStringLiteral("No coinciden los tipos"));
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw ErrorVelmora(kErrorTipos, QStringLiteral("No coinciden los tipos"));
        return d;
    }
    }
}

QDate FechaDe(const QVariant &v)
{
    if (EsNulo(v))
        throw ErrorVelmora(kErrorNulo, QStringLiteral("Uso no válido de Null"));
    QDate f;
    if (v.typeId() == QMetaType::QDate)
        f = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        f = v.toDateTime().date();
    else if (const auto leida = LeerFechaEs(v.toString(), QDate::currentDate()))
        f = *leida;
    if (!f.isValid())
        throw ErrorVelmora(kErrorTipos, QStringLiteral("No coinciden los tipos"));
    return f;
}

// "F" para un NIF de persona física (empieza por una cifra o por K, L, M, X,
// Y o Z), "J" para cualquier otro; un NIF vacío no da clase.
QString ClasePersonaDe(const QString &nif)
{
    const QString t = nif.trimmed();
    if (t.isEmpty())
        return QString();
    const QChar c = t.at(0).toUpper();
    return c.isDigit() || QStringLiteral("KLMXYZ").contains(c) ? QStringLiteral("F") : QStringLiteral("J");
}

QString NombreUnido(const Fila &fila, const char *columnas, int modo)
{
    const QStringList nombres = QString::fromLatin1(columnas).split(QLatin1Char(','));
    QString r;
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        QString parte = TextoDe(fila(nombres[i]));
        if (modo != kTalCual && modo != kUnidoRecortado)
            parte = parte.trimmed();
        if (i == 0) {
            r = parte;
            continue;
        }
        if (modo == kNombreTitular210 && parte.isEmpty())
            continue;
        r += QLatin1Char(' ') + parte;
    }
    if (modo == kRecortados25)
        return r.left(25);
    if (modo == kUnidoRecortado)
        return r.trimmed();
    return r;
}

Valor Texto(const QString &t)
{
    return {true, t, 0.0};
}

Valor Numero(double d)
{
    return {false, QString(), d};
}

bool Cumple(const Campo &c, const Fila &fila)
{
    switch (c.condicion) {
    case Condicion::NoBlanco:
        return !EsBlanco(fila(QLatin1String(c.columna)));
    case Condicion::MasDe2:
        return TextoDe(fila(QLatin1String(c.columna))).size() > 2;
    case Condicion::EsSi:
        return TextoDe(fila(QLatin1String(c.columna))) == QStringLiteral("Sí");
    case Condicion::Siempre:
    case Condicion::Positivo:
        break;
    }
    return true;
}

// El valor del campo según su regla; vacío cuando no se escribe.
std::optional<Valor> ValorDe(const Campo &c, const Fila &fila)
{
    if (!Cumple(c, fila))
        return std::nullopt;
    const auto columna = [&] { return fila(QLatin1String(c.columna)); };
    switch (c.regla) {
    case Regla::Texto:
        return Texto(TextoDe(columna()));
    case Regla::Numero: {
        const auto n = NumeroDe(columna());
        if (!n || (c.condicion == Condicion::Positivo && *n <= 0))
            return std::nullopt;
        return Numero(*n);
    }
    case Regla::Dia:
        return Numero(FechaDe(columna()).day());
    case Regla::Mes:
        return Numero(FechaDe(columna()).month());
    case Regla::Ano:
        return Numero(FechaDe(columna()).year());
    case Regla::AnoTexto:
        return Texto(QString::number(FechaDe(columna()).year()));
    case Regla::Primeros:
        return Texto(TextoDe(columna()).left(c.n));
    case Regla::Marca:
        return Texto(QStringLiteral("X"));
    case Regla::ClasePersona: {
        const QString clase = ClasePersonaDe(TextoDe(columna()));
        return clase.isEmpty() ? std::nullopt : std::optional<Valor>(Texto(clase));
    }
    case Regla::ClaseRepresentante: {
        const QString nif = TextoDe(columna()).trimmed();
        return nif.size() > 1 ? std::optional<Valor>(Texto(ClasePersonaDe(nif))) : std::nullopt;
    }
    case Regla::Nombre:
        return Texto(NombreUnido(fila, c.columna, c.n));
    case Regla::Residente: {
        const QString t = TextoDe(columna()).trimmed();
        if (t.isEmpty() || t == QLatin1String("."))
            return std::nullopt;
        return Texto(TextoDe(columna()).left(1));
    }
    case Regla::Provincia: {
        QString origen = TextoDe(fila(QStringLiteral("CodigoPoblacion")));
        if (origen.size() <= 2)
            origen = TextoDe(fila(QStringLiteral("CodigoPostal")));
        if (origen.size() <= 2)
            return std::nullopt;
        const auto n = NumeroDe(origen.left(2));
        return n ? std::optional<Valor>(Numero(*n)) : std::nullopt;
    }
    case Regla::Iban: {
        QString cuenta;
        for (const QString &parte : QString::fromLatin1(c.columna).split(QLatin1Char(',')))
            cuenta += TextoDe(fila(parte)).trimmed();
        if (cuenta.isEmpty())
            return std::nullopt;
        return Texto(QStringLiteral("ES") + cuenta);
    }
    }
    return std::nullopt;
}

// --- Los mapas de campos ---

// Modelo 200, hoja 1: lo que no depende del tipo de periodo.
const Campo kHoja1[] = {
    {14, Regla::Texto, "Telefono"},
    {11, Regla::Numero, "CNAE"},
    {67, Regla::Numero, "PersonalFijo"},
    {68, Regla::Numero, "PersonalNoFijo"},
};

// Hoja 2: los socios de la primera relación, desde 2/38 de 19 en 19.
const int kIniciosLista1[] = {38, 57, 76, 95};
const Campo kSocioLista1[] = {
    {0, Regla::Texto, "Nif"},
    {1, Regla::Texto, "Apellido1"},
    {4, Regla::Primeros, "CodigoPostal", 2, Condicion::MasDe2},
    {5, Regla::Numero, "PorcentajeParticipacion"},
    {6, Regla::Numero, "Nominal"},
};
// Los de la segunda relación, desde 2/114 de 7 en 7.
const int kIniciosLista2[] = {114, 121, 128, 135, 142, 149};
const Campo kSocioLista2[] = {
    {0, Regla::Texto, "Nif"},
    {1, Regla::Marca, "Representante", 0, Condicion::EsSi},
    {2, Regla::ClasePersona, "Nif"},
    {3, Regla::Nombre, "Apellido1,Apellido2,Nombre", kTalCual},
    {4, Regla::Primeros, "CodigoPostal", 2, Condicion::MasDe2},
    {5, Regla::Numero, "Nominal"},
    {6, Regla::Numero, "PorcentajeParticipacion"},
};
const Campo kParticipaciones[] = {
    {156, Regla::Numero, "ParticipacionesInferior", 0, Condicion::Positivo},
    {157, Regla::Numero, "ParticipacionesEspecial", 0, Condicion::Positivo},
};
// Los administradores, desde 2/2 de 6 en 6.
const int kIniciosAdministradores[] = {2, 8, 14, 20, 26, 32};
const Campo kAdministrador[] = {
    {0, Regla::Texto, "Nif"},
    {1, Regla::ClasePersona, "Nif"},
    {2, Regla::Marca, "Representante", 0, Condicion::EsSi},
    {3, Regla::Nombre, "Nombre,Apellido1,Apellido2", kTalCual},
};
// Hoja 31: el presentador y los representantes, desde 31/81 de 6 en 6.
const Campo kPresentador[] = {
    {1, Regla::Nombre, "Nombre,Apellido1", kTalCual},
    {2, Regla::Texto, "Nif"},
};
const int kIniciosRepresentantes[] = {81, 87, 93};
const Campo kRepresentante[] = {
    {0, Regla::Nombre, "Nombre,Apellido1,Apellido2", kRecortados25},
    {1, Regla::Texto, "Nif"},
    {2, Regla::Dia, "FechaPoder", 0, Condicion::NoBlanco},
    {3, Regla::Mes, "FechaPoder", 0, Condicion::NoBlanco},
    {4, Regla::Ano, "FechaPoder", 0, Condicion::NoBlanco},
    {5, Regla::Texto, "Notaria"},
};

// Hoja 22: la transparencia fiscal y los socios de la sociedad transparente.
const Campo kTransparencia[] = {
    {2, Regla::Numero, "PorcentajeImputacion"},
    {5, Regla::Numero, "Base1"},
    {6, Regla::Texto, "TipoEntidad1"},
    {7, Regla::Numero, "PorcentajeParticipacion1"},
    {8, Regla::Numero, "Base2"},
    {9, Regla::Texto, "TipoEntidad2"},
    {10, Regla::Numero, "PorcentajeParticipacion2"},
    {11, Regla::Numero, "Base3"},
    {12, Regla::Texto, "TipoEntidad3"},
    {13, Regla::Numero, "PorcentajeParticipacion3"},
    {14, Regla::Numero, "Base4"},
    {15, Regla::Texto, "TipoEntidad4"},
    {16, Regla::Numero, "PorcentajeParticipacion4"},
    {17, Regla::Numero, "BaseInternacional1"},
    {18, Regla::Numero, "PorcentajeInternacional1"},
    {19, Regla::Numero, "BaseInternacional2"},
    {20, Regla::Numero, "PorcentajeInternacional2"},
    {21, Regla::Numero, "BaseInternacional3"},
    {22, Regla::Numero, "PorcentajeInternacional3"},
    {23, Regla::Numero, "BaseInternacional4"},
    {24, Regla::Numero, "PorcentajeInternacional4"},
    {25, Regla::Numero, "BaseBonificaciones"},
    {26, Regla::Numero, "BaseDeducciones"},
    {28, Regla::Numero, "Dividendos"},
    {29, Regla::Numero, "Participaciones"},
};
const int kIniciosSociosTransparente[] = {30, 38, 46, 54, 62, 70, 78, 86, 94, 102, 110};
const Campo kSocioTransparente[] = {
    {0, Regla::Texto, "Nif"},
    {1, Regla::Marca, "Representante", 0, Condicion::EsSi},
    {2, Regla::ClasePersona, "Nif"},
    {3, Regla::Residente, "Residente"},
    {4, Regla::Nombre, "Apellido1,Apellido2,Nombre", kTalCual},
    {5, Regla::Provincia},
    {6, Regla::Numero, "BaseImponible"},
    {7, Regla::Numero, "PorcentajeParticipacion"},
};

// Hoja 20: los resultados de la cooperativa (20/11 no se llena).
const Campo kCooperativas[] = {
    {2, Regla::Numero, "IngresoC1"},
    {3, Regla::Numero, "IngresoE1"},
    {4, Regla::Numero, "GastosC2"},
    {5, Regla::Numero, "GastosE2"},
    {6, Regla::Numero, "GastosGeneralesC3"},
    {7, Regla::Numero, "GastosGeneralesE3"},
    {8, Regla::Numero, "IncrementosDisminuciones"},
    {9, Regla::Numero, "ResultadoC5"},
    {10, Regla::Numero, "AumentosC6"},
    {12, Regla::Numero, "AumentosE6"},
    {13, Regla::Numero, "DisminucionesC7"},
    {14, Regla::Numero, "DisminucionesE7"},
    {15, Regla::Numero, "DotacionObligatoriaC8"},
    {16, Regla::Numero, "DotacionObligatoriaE8"},
    {17, Regla::Numero, "ReservaC9"},
    {18, Regla::Numero, "FactorC10"},
    {19, Regla::Numero, "FactorE10"},
    {20, Regla::Numero, "BaseImponibleC"},
};

// Modelo 210, hoja 1: la ficha del no residente, la renta, otra vez la ficha.
const Campo kTitular210Liquidacion[] = {
    {0, Regla::Texto, "NifLiquidacion"},
    {1, Regla::Texto, "PersonaLiquidacion"},
    {2, Regla::Marca, "EnCondicionDe_S", 0, Condicion::NoBlanco},
    {3, Regla::Marca, "EnCondicionDe_R", 0, Condicion::NoBlanco},
    {4, Regla::Marca, "EnCondicionDe_P", 0, Condicion::NoBlanco},
    {5, Regla::Marca, "EnCondicionDe_D", 0, Condicion::NoBlanco},
    {6, Regla::Marca, "EnCondicionDe_G", 0, Condicion::NoBlanco},
    {7, Regla::Marca, "EnCondicionDe_T", 0, Condicion::NoBlanco},
};
const Campo kRenta210Devengo[] = {
    {8, Regla::Marca, "Agrupacion", 0, Condicion::EsSi},
    {9, Regla::Texto, "Periodo"},
    {10, Regla::AnoTexto, "FechaDevengo", 0, Condicion::NoBlanco},
    {13, Regla::Dia, "FechaDevengo", 0, Condicion::NoBlanco},
    {14, Regla::Mes, "FechaDevengo", 0, Condicion::NoBlanco},
    {15, Regla::Ano, "FechaDevengo", 0, Condicion::NoBlanco},
    {11, Regla::Primeros, "Clase", 2},
};
const Campo kTitular210[] = {
    {12, Regla::Primeros, "Divisa", 3, Condicion::NoBlanco},
    {16, Regla::Texto, "Nif"},
    {17, Regla::ClasePersona, "Nif"},
    {18, Regla::Nombre, "Apellido1,Apellido2,Nombre", kNombreTitular210},
    {19, Regla::Texto, "NifPaisResidencia"},
    {20, Regla::Dia, "FechaNacimiento", 0, Condicion::NoBlanco},
    {21, Regla::Mes, "FechaNacimiento", 0, Condicion::NoBlanco},
    {22, Regla::Ano, "FechaNacimiento", 0, Condicion::NoBlanco},
    {23, Regla::Texto, "LugarNacimiento"},
    {24, Regla::Texto, "PaisNacimiento"},
    {25, Regla::Texto, "PaisFiscal"},
};
const Campo kRepresentante210[] = {
    {37, Regla::Texto, "Nif"},
    {38, Regla::ClaseRepresentante, "Nif"},
    {39, Regla::Nombre, "Apellido1,Apellido2,Nombre", kUnidoRecortado},
    {42, Regla::Texto, "TipoVia"},
    {43, Regla::Texto, "Domicilio"},
    {44, Regla::Texto, "TipoNumeracion"},
    {45, Regla::Texto, "Numero"},
    {46, Regla::Texto, "Calificador"},
    {47, Regla::Texto, "Bloque"},
    {48, Regla::Texto, "Portal"},
    {49, Regla::Texto, "Escalera"},
    {50, Regla::Texto, "Piso"},
    {51, Regla::Texto, "Puerta"},
    {52, Regla::Texto, "OtrosDatosDomicilio"},
    {54, Regla::Texto, "CodigoPostal"},
    {55, Regla::Texto, "Poblacion"},
    {56, Regla::Texto, "Provincia"},
    {57, Regla::Texto, "Telefono"},
    {58, Regla::Texto, "Movil"},
    {59, Regla::Texto, "Fax"},
    {125, Regla::Texto, "CodigoPoblacion"},
};
// El inmueble de la renta (clases 01, 02 y 28).
const Campo kInmueble210[] = {
    {63, Regla::Texto, "TipoVia"},
    {64, Regla::Texto, "Domicilio"},
    {65, Regla::Texto, "TipoNumeracion"},
    {66, Regla::Texto, "Numero"},
    {67, Regla::Texto, "Calificador"},
    {68, Regla::Texto, "Bloque"},
    {69, Regla::Texto, "Portal"},
    {70, Regla::Texto, "Escalera"},
    {71, Regla::Texto, "Piso"},
    {72, Regla::Texto, "Puerta"},
    {73, Regla::Texto, "DatosComplementarios"},
    {74, Regla::Texto, "Poblacion"},
    {75, Regla::Texto, "CodigoPostal"},
    {76, Regla::Texto, "Municipio"},
    {126, Regla::Texto, "CodigoPoblacion"},
    {77, Regla::Texto, "Provincia"},
    {78, Regla::Texto, "ReferenciaCatastral"},
};
const Campo kPoblacionRenta210[] = {{126, Regla::Texto, "CodigoPoblacion"}};
// Por el tipo de renta.
const Campo kRenta210I[] = {{79, Regla::Numero, "BaseImponible"}};
const Campo kRenta210R[] = {
    {101, Regla::Numero, "Rendimientos"},
    {102, Regla::Numero, "Exencion"},
    {103, Regla::Numero, "Gastos"},
};
const Campo kRenta210G[] = {{105, Regla::Numero, "BaseImponible"}};
const Campo kRenta210H[] = {
    {81, Regla::Numero, "PorcentajeDeclarante"},
    {82, Regla::Numero, "PorcentajeConyuge"},
    {83, Regla::Texto, "NifConyuge"},
    {84, Regla::Texto, "NombreConyuge"},
    {100, Regla::Texto, "Justificante211"},
    {85, Regla::Numero, "ValorVenta"},
    {86, Regla::Numero, "ValorActualizado"},
    {87, Regla::Numero, "DiferenciaCompra"},
    {88, Regla::Numero, "GananciaCompra"},
    {89, Regla::Numero, "ValorVentaMejora"},
    {90, Regla::Numero, "ValorActualizadoMejora"},
    {91, Regla::Numero, "DiferenciaCompraMejora"},
    {92, Regla::Numero, "GananciaCompraMejora"},
    {93, Regla::Numero, "BaseImponible"},
    {94, Regla::Dia, "FechaCompra", 0, Condicion::NoBlanco},
    {95, Regla::Mes, "FechaCompra", 0, Condicion::NoBlanco},
    {96, Regla::Ano, "FechaCompra", 0, Condicion::NoBlanco},
    {97, Regla::Dia, "FechaMejora", 0, Condicion::NoBlanco},
    {98, Regla::Mes, "FechaMejora", 0, Condicion::NoBlanco},
    {99, Regla::Ano, "FechaMejora", 0, Condicion::NoBlanco},
};
struct TipoRenta210 {
    const char *tipo;
    std::span<const Campo> campos;
};
const TipoRenta210 kTiposRenta210[] = {
    {"210 I", kRenta210I},
    {"210 R", kRenta210R},
    {"210 G", kRenta210G},
    {"210 H", kRenta210H},
};
const Campo kLiquidacion210[] = {
    {108, Regla::Numero, "TipoGravamen"},  {109, Regla::Numero, "CuotaIntegra"},
    {110, Regla::Numero, "Donativos"},     {112, Regla::Numero, "PorcentajeConvenio"},
    {113, Regla::Numero, "LimiteConevio"}, {116, Regla::Numero, "Retenciones"},
};
// Hoja 2: la cuenta del ingreso y la de la devolución, las mismas columnas.
constexpr const char *kPartesIban = "DC_IBAN_ESP,Entidad_ESP,Oficina_ESP,DC_ESP,Cuenta_ESP";
const Campo kIngreso210[] = {
    {13, Regla::Iban, kPartesIban},           {17, Regla::Texto, "Cuenta_UE"},
    {26, Regla::Texto, "SwiftBIC_EU"},        {27, Regla::Texto, "SwiftBIC_RestoPaises"},
    {28, Regla::Texto, "Cuenta_RestoPaises"}, {29, Regla::Texto, "NombreBanco"},
    {30, Regla::Texto, "DireccionBanco"},     {31, Regla::Texto, "CiudadBanco"},
    {32, Regla::Texto, "PaisBanco"},          {33, Regla::Texto, "CodigoPaisBanco"},
};
const Campo kDevolucion210[] = {
    {39, Regla::Iban, kPartesIban},           {42, Regla::Texto, "Cuenta_UE"},
    {51, Regla::Texto, "SwiftBIC_EU"},        {52, Regla::Texto, "SwiftBIC_RestoPaises"},
    {53, Regla::Texto, "Cuenta_RestoPaises"}, {54, Regla::Texto, "NombreBanco"},
    {55, Regla::Texto, "DireccionBanco"},     {56, Regla::Texto, "CiudadBanco"},
    {57, Regla::Texto, "PaisBanco"},          {58, Regla::Texto, "CodigoPaisBanco"},
};

// --- La importación en curso ---

class Importacion
{
public:
    Importacion(Impreso &impreso, const QString &codigo, const OrigenImportacion &origen)
        : m_impreso(impreso), m_codigo(codigo), m_origen(origen), m_bd(origen.bdEjercicio)
    {
    }

    void Modelo200();
    void Modelo202(const QString &tipo, const QString &prefijo);
    void Modelo210();

private:
    // Un paso atrapado: un fallo va a TratarError; 99 lo repite y cualquier
    // otra respuesta termina la importación.
    void paso(const std::function<void()> &f)
    {
        if (!ConReintento(kModulo, kRutina, m_fichero, f))
            throw Abandono{};
    }

    void escribir(int hoja, int indice, const Valor &v)
    {
        CampoImpreso *c = m_impreso.campo(hoja, indice);
        if (!c)
            return;
        if (v.esTexto)
            c->ValorAlfa = v.alfa;
        else
            c->ValorNume = v.nume;
    }
    void escribir(int hoja, int indice, double n) { escribir(hoja, indice, Numero(n)); }
    void escribir(int hoja, int indice, const QString &t) { escribir(hoja, indice, Texto(t)); }

    void aplicar(int hoja, int base, std::span<const Campo> campos, const Fila &fila)
    {
        for (const Campo &c : campos)
            if (const auto v = ValorDe(c, fila))
                escribir(hoja, base + c.indice, *v);
    }
    void aplicar(int hoja, std::span<const Campo> campos, const Fila &fila) { aplicar(hoja, 0, campos, fila); }
    // La fila `orden` (desde 1) del grupo.
    void aplicar(const Grupo &g, int orden, const Fila &fila)
    {
        const auto k = std::min<size_t>(static_cast<size_t>(std::max(orden, 1)), g.inicios.size()) - 1;
        aplicar(g.hoja, g.inicios[k], g.campos, fila);
    }

    // Las filas del contribuyente de la tabla, en el orden dado (o en el que
    // las da la base de datos).
    Recordset abrir(Database &bd, const QString &tabla, const QString &orden = QString())
    {
        Recordset rs;
        paso([&] {
            rs = bd.openRecordset(QStringLiteral("SELECT * FROM [") + tabla + QStringLiteral("] WHERE Codigo = ?") +
                                      (orden.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orden),
                                  RecordsetType::Snapshot, {m_codigo}, true);
        });
        return rs;
    }
    // Recorre las filas abiertas llamando a `fila` con cada una (un paso por fila).
    void recorrer(Recordset &rs, const std::function<void(const Fila &)> &porFila)
    {
        const Fila fila = [&rs](const QString &columna) { return rs.value(columna); };
        bool fin = false;
        paso([&] { fin = rs.eof(); });
        while (!fin) {
            paso([&] { porFila(fila); });
            paso([&] {
                rs.moveNext();
                fin = rs.eof();
            });
        }
    }

    Fila ficha() const
    {
        FuenteImpreso *f = m_origen.contribuyente;
        return [f](const QString &columna) { return f ? f->datoContribuyente(columna) : QVariant(); };
    }

    void hoja1Modelo200();
    void representantes();
    void representante(const Fila &fila, int &contador, QSet<QString> &listados, bool &yaListado);
    bool sumasPlanContable();
    QVariant baseCuotaGuardada(Database &bd, const QString &prefijo);

    Impreso &m_impreso;
    QString m_codigo;
    const OrigenImportacion &m_origen;
    Database m_bd;
    QString m_fichero;
};

// La hoja 1 del Modelo 200, de la ficha de la sociedad.
void Importacion::hoja1Modelo200()
{
    paso([&] {
        const Fila f = ficha();
        const QString gravamen = TextoDe(f(QStringLiteral("GravamenSociedades")));
        if (!gravamen.trimmed().isEmpty() && gravamen.left(2).trimmed().toInt() == 2) {
            escribir(1, 34, QStringLiteral("X"));
            escribir(1, 72, QStringLiteral("X"));
        }
        escribir(1, 101, QStringLiteral("X"));
        int periodo = 1;
        const QVariant tipoEjercicio = f(QStringLiteral("TipoEjercicio"));
        if (!EsBlanco(tipoEjercicio)) {
            const QString primero = TextoDe(tipoEjercicio).left(1);
            bool ok = false;
            periodo = primero.toInt(&ok);
            if (!ok)
                throw ErrorVelmora(kErrorTipos, QStringLiteral("No coinciden los tipos"));
        }
        escribir(1, 10, periodo);
        if (periodo == 1) {
            escribir(1, 3, 1);
            escribir(1, 4, 1);
            escribir(1, 5, EstadoAplicacion::kEjercicio);
            escribir(1, 6, 31);
            escribir(1, 7, 12);
            escribir(1, 8, EstadoAplicacion::kEjercicio);
        } else {
            const QVariant inicial = f(QStringLiteral("FechaPeriodoInicial"));
            if (!EsBlanco(inicial)) {
                const QDate d = FechaDe(inicial);
                escribir(1, 3, d.day());
                escribir(1, 4, d.month());
                escribir(1, 5, EstadoAplicacion::kEjercicio);
            }
            const QVariant final_ = f(QStringLiteral("FechaPeriodoFinal"));
            if (!EsBlanco(final_)) {
                const QDate d = FechaDe(final_);
                escribir(1, 6, d.day());
                escribir(1, 7, d.month());
                escribir(1, 8, d.year());
            }
        }
        aplicar(1, kHoja1, f);
    });
}

// Un representante en el grupo siguiente de la hoja 31: una fila lo ocupa
// una sola vez y una persona (su NIF) no se repite en los grupos.
void Importacion::representante(const Fila &fila, int &contador, QSet<QString> &listados, bool &yaListado)
{
    if (yaListado)
        return;
    yaListado = true;
    const QString nif = TextoDe(fila(QStringLiteral("Nif"))).trimmed().toUpper();
    if (!nif.isEmpty()) {
        if (listados.contains(nif))
            return;
        listados.insert(nif);
    }
    ++contador;
    aplicar(Grupo{31, kIniciosRepresentantes, kRepresentante}, contador, fila);
}

void Importacion::representantes()
{
    Recordset rs = abrir(m_bd, QStringLiteral("Representantes"), QStringLiteral("Contador"));
    struct Contadores {
        int lista1 = 0, lista2 = 0, administradores = 0, representantes = 0;
        QSet<QString> listados;
    } cuenta;
    recorrer(rs, [&](const Fila &fila) {
        // Se trabaja sobre una copia: un paso repetido no cuenta dos veces la fila.
        Contadores c = cuenta;
        const QVariant clase = fila(QStringLiteral("Clase"));
        if (EsNulo(clase) || TextoDe(clase).isEmpty())
            return;
        const auto es = [&](const char *columna) {
            return TextoDe(fila(QLatin1String(columna))) == QStringLiteral("Sí");
        };
        if (es("ParticipacionB1"))
            aplicar(Grupo{2, kIniciosLista1, kSocioLista1}, ++c.lista1, fila);
        if (es("ParticipacionB2")) {
            aplicar(Grupo{2, kIniciosLista2, kSocioLista2}, ++c.lista2, fila);
            aplicar(2, kParticipaciones, fila);
        }
        bool listado = false;
        if (es("Representante"))
            representante(fila, c.representantes, c.listados, listado);
        switch (TextoDe(clase).at(0).unicode()) {
        case '1':
            aplicar(31, kPresentador, fila);
            break;
        case '4':
            aplicar(Grupo{2, kIniciosAdministradores, kAdministrador}, ++c.administradores, fila);
            break;
        case '2':
            representante(fila, c.representantes, c.listados, listado);
            break;
        default:
            break;
        }
        cuenta = c;
    });
}

// Las sumas del plan contable en las casillas del Modelo 200. Primero se
// comprueban todas las casillas; sólo si todas son correctas se suman los
// importes. false si una casilla errónea cancela la importación.
bool Importacion::sumasPlanContable()
{
    Recordset rs = abrir(m_bd, QStringLiteral("Plan General Contable"), QStringLiteral("CasillaSoc"));
    struct Suma {
        int hoja, indice;
        Importe importe;
    };
    std::vector<Suma> sumas;
    QString fallo;
    const char *const importes[] = {"DebePeriodo1",  "DebePeriodo2",  "DebePeriodo3",  "DebePeriodo4",
                                    "HaberPeriodo1", "HaberPeriodo2", "HaberPeriodo3", "HaberPeriodo4"};
    recorrer(rs, [&](const Fila &fila) {
        if (!fallo.isEmpty())
            return;
        const CasillaSoc casilla = LeerCasillaSoc(fila(QStringLiteral("CasillaSoc")));
        fallo = casilla.fallo;
        if (casilla.enBlanco || !fallo.isEmpty())
            return;
        Suma s{casilla.hoja, casilla.indice, Importe()};
        for (const char *columna : importes) {
            const QVariant v = fila(QLatin1String(columna));
            if (EsNulo(v))
                throw ErrorVelmora(kErrorNulo, QStringLiteral("Uso no válido de Null"));
            s.importe = s.importe + Importe::desdeDouble(v.toDouble());
        }
        sumas.push_back(s);
    });
    rs.close();
    if (!fallo.isEmpty()) {
        PunteroNormal();
        MsgInformacion(fallo + QLatin1Char('\r') + QStringLiteral("Se cancela la importación"));
        return false;
    }
    for (const Suma &s : sumas)
        if (CampoImpreso *c = m_impreso.campo(s.hoja, s.indice))
            c->ValorNume = (Importe::desdeDouble(c->ValorNume) + s.importe).aDouble();
    return true;
}

void Importacion::Modelo200()
{
    hoja1Modelo200();
    representantes();
    {
        Recordset rs = abrir(m_bd, QStringLiteral("TransparenciaFiscal"));
        recorrer(rs, [&](const Fila &fila) { aplicar(22, kTransparencia, fila); });
    }
    {
        Recordset rs = abrir(m_bd, QStringLiteral("TransparenciaFiscalSocios"), QStringLiteral("Contador"));
        int socios = 0;
        recorrer(rs, [&](const Fila &fila) {
            aplicar(Grupo{22, kIniciosSociosTransparente, kSocioTransparente}, socios + 1, fila);
            ++socios;
        });
    }
    {
        Recordset rs = abrir(m_bd, QStringLiteral("Cooperativas"));
        recorrer(rs, [&](const Fila &fila) { aplicar(20, kCooperativas, fila); });
    }
    if (!sumasPlanContable())
        return;
    // Cada fórmula que lee el conmutador 4/10 se evalúa una vez con 1 y otra con 0.
    for (const double conmutador : {1.0, 0.0}) {
        escribir(4, 10, conmutador);
        bool dibujar = false;
        m_impreso.IRecalcularModelo(1, 0, dibujar);
    }
}

// La base de la cuota del último Modelo 200 guardado (15/26, sólo mayor que 0).
QVariant Importacion::baseCuotaGuardada(Database &bd, const QString &prefijo)
{
    QVariant r;
    paso([&] {
        Recordset rs = bd.openRecordset(
            QStringLiteral("SELECT ValorNume AS CuotCompensar FROM Liquidaciones WHERE Codigo = ? AND Modelo = ? "
                           "AND Tipo = ? AND Hoja = ? AND IndexCampo = ? AND ValorNume > 0"),
            RecordsetType::Snapshot, {prefijo + m_codigo, QStringLiteral("200E"), QStringLiteral("A"), 15, 26}, true);
        r = rs.eof() ? QVariant() : rs.value(QStringLiteral("CuotCompensar"));
    });
    return r;
}

void Importacion::Modelo202(const QString &tipo, const QString &prefijo)
{
    escribir(1, 27, 1);
    escribir(1, 28, 1);
    escribir(1, 29, EstadoAplicacion::kAnoPrograma);
    escribir(1, 6, QStringLiteral("X"));
    const auto cnae = [&] {
        paso([&] {
            if (const auto n = NumeroDe(ficha()(QStringLiteral("CNAE"))))
                escribir(1, 17, *n);
        });
    };
    const auto base = [&](const QVariant &v) {
        if (v.isValid())
            paso([&] {
                if (const auto n = NumeroDe(v))
                    escribir(1, 1, *n);
            });
    };
    if (tipo == QLatin1String("1")) {
        if (!QFileInfo::exists(m_origen.rutaEjercicioAnterior))
            return;
        Database anterior;
        m_fichero.clear();
        paso(
            [&] { anterior = Database::open(m_origen.rutaEjercicioAnterior, OpenOptions(m_origen.contrasena, true)); });
        m_fichero = QStringLiteral("Liquidaciones");
        base(baseCuotaGuardada(anterior, prefijo));
        anterior.close();
        cnae();
    } else if (tipo == QLatin1String("2") || tipo == QLatin1String("3")) {
        m_fichero = QStringLiteral("Liquidaciones");
        cnae();
        base(baseCuotaGuardada(m_bd, prefijo));
    }
}

void Importacion::Modelo210()
{
    Recordset rentas = abrir(m_bd, QStringLiteral("TipoRenta"), QStringLiteral("TipoRenta, Contador"));
    int filas = 0;
    paso([&] { filas = rentas.recordCount(); });
    if (filas == 0)
        return;
    if (filas > 1) {
        PunteroNormal();
        const QString elegida = m_origen.elegirRenta210 ? m_origen.elegirRenta210(m_codigo) : QString();
        if (elegida.isEmpty())
            return;
        bool ok = false;
        const qlonglong contador = elegida.trimmed().toLongLong(&ok);
        if (!ok)
            return;
        bool hallada = false;
        paso([&] {
            for (rentas.moveFirst(); !rentas.eof(); rentas.moveNext())
                if (rentas.value(QStringLiteral("Contador")).toLongLong() == contador) {
                    hallada = true;
                    break;
                }
        });
        if (!hallada)
            return;
    }
    const Fila renta = [&rentas](const QString &columna) { return rentas.value(columna); };
    const Fila titular = ficha();
    paso([&] {
        aplicar(1, kTitular210Liquidacion, titular);
        aplicar(1, kRenta210Devengo, renta);
        aplicar(1, kTitular210, titular);
    });
    // El representante: la primera fila de clase "2".
    {
        Recordset rs = abrir(m_bd, QStringLiteral("Representantes"), QStringLiteral("Contador"));
        bool hecho = false;
        recorrer(rs, [&](const Fila &fila) {
            if (hecho || !TextoDe(fila(QStringLiteral("Clase"))).startsWith(QLatin1Char('2')))
                return;
            aplicar(1, kRepresentante210, fila);
            hecho = true;
        });
    }
    Recordset banco = abrir(m_bd, QStringLiteral("IngresoDevolucion"));
    paso([&] {
        const QString clase = TextoDe(renta(QStringLiteral("Clase"))).left(2);
        if (clase == QLatin1String("01") || clase == QLatin1String("02") || clase == QLatin1String("28"))
            aplicar(1, kInmueble210, renta);
        aplicar(1, kPoblacionRenta210, renta);
        const QString tipo = TextoDe(renta(QStringLiteral("TipoRenta"))).trimmed();
        for (const TipoRenta210 &t : kTiposRenta210)
            if (tipo == QLatin1String(t.tipo))
                aplicar(1, t.campos, renta);
        aplicar(1, kLiquidacion210, renta);
        const double resultado = NumeroDe(renta(QStringLiteral("Resultado"))).value_or(0.0);
        if (resultado == 0) {
            escribir(2, 59, QStringLiteral("X"));
            return;
        }
        if (banco.eof())
            return;
        const Fila cuenta = [&banco](const QString &columna) { return banco.value(columna); };
        aplicar(2, resultado > 0 ? std::span<const Campo>(kIngreso210) : std::span<const Campo>(kDevolucion210),
                cuenta);
    });
}

} // namespace

CasillaSoc LeerCasillaSoc(const QVariant &valor)
{
    CasillaSoc r;
    const QString casilla = TextoDe(valor);
    if (EsNulo(valor) || casilla.trimmed().isEmpty()) {
        r.enBlanco = true;
        return r;
    }
    if (casilla.size() != 5) {
        r.fallo = QStringLiteral("La longitud de la casilla no es correcta: ") + casilla;
        return r;
    }
    const QString hoja = casilla.left(2), indice = casilla.right(3);
    if (hoja < QLatin1String("01") || hoja > QLatin1String("09")) {
        r.fallo = QStringLiteral("Número de página incorrecta : ") + casilla;
        return r;
    }
    if (indice < QLatin1String("001") || indice > QLatin1String("080")) {
        r.fallo = QStringLiteral("Número de casilla incorrecta : ") + casilla;
        return r;
    }
    bool okHoja = false, okIndice = false;
    r.hoja = hoja.toInt(&okHoja);
    r.indice = indice.toInt(&okIndice);
    if (!okHoja || !okIndice)
        throw ErrorVelmora(kErrorTipos, QStringLiteral("No coinciden los tipos"));
    return r;
}

bool ModeloConImportacion(const QString &modelo)
{
    return modelo == QLatin1String("200") || modelo == QLatin1String("202") || modelo == QLatin1String("210");
}

void ICargarValImportar(Impreso &impreso, const QString &codigo, const QString &tipo, const QString &modelo,
                        const QString &prefijo, const OrigenImportacion &origen)
{
    if (!ModeloConImportacion(modelo))
        return;
    Importacion importacion(impreso, codigo, origen);
    try {
        if (modelo == QLatin1String("200"))
            importacion.Modelo200();
        else if (modelo == QLatin1String("202"))
            importacion.Modelo202(tipo, prefijo);
        else
            importacion.Modelo210();
    } catch (const Abandono &) {
        // Ya informado: lo escrito hasta aquí se queda y quien llama recalcula.
    }
}
