#pragma once

#include <QHash>
#include <QSet>

#include "core/storage/Recordset.h"
#include "officialforms/FuenteImpreso.h"

// FuenteImpreso sobre las bases abiertas del programa: Posiciones, Ayudas y
// Escalas de la base de referencia (BDLegal), Liquidaciones de la del
// ejercicio (BDEjercicio) y el contribuyente en TbContribuyentes. Los valores
// van siempre ligados a las consultas. Las búsquedas usan los recordsets que
// abre AbrirFicheros (la ventana del impreso los tiene abiertos mientras está
// cargada); sin ellos, cada búsqueda abre el suyo.
class FuenteImpresoBD : public FuenteImpreso
{
public:
    // Abre los recordsets de tabla de Liquidaciones (índice "Principal",
    // bloqueo optimista) y de Posiciones y Ayudas (sólo lectura, "Principal").
    // Un fallo va a TratarError ("ImpresosPan", "AbrirFicheros%()" y la tabla):
    // 99 repite el paso; cualquier otra respuesta cierra lo abierto y da false.
    bool AbrirFicheros();
    // Cierra los tres recordsets (al descargar la ventana). Nunca falla.
    void CerrarFicheros();
    bool ficherosAbiertos() const { return m_liquidaciones.isOpen(); }
    // El recordset de Liquidaciones de AbrirFicheros (para grabar y borrar).
    Recordset &Liquidaciones() { return m_liquidaciones; }

    // ¿Tiene el impreso (código con su prefijo "E", modelo con su "E", Tipo)
    // alguna fila guardada en esa hoja o en una posterior? Falso con
    // Liquidaciones vacía. Lanza ErrorVelmora si falla la base de datos.
    bool HayValores(const QString &codigo, const QString &modelo, const QString &tipo, int hoja);
    // El texto de ayuda de la clave de ocho caracteres (modelo, hoja con dos
    // cifras y campo con tres); vacío si no está o es Null. Lee de una vez las
    // ayudas del modelo la primera vez que se le pide una de él.
    QString RetornaAyuda(const QString &codAyuda);

    bool existePosicion(const QString &modelo, const QString &tipo, int hoja, int tabCampo) override;
    std::vector<FilaPosicion> posiciones(const QString &modelo, const QString &tipo) override;
    QString ayuda(const QString &clave) override { return RetornaAyuda(clave); }
    std::vector<FilaLiquidacion> liquidaciones(const QString &codigo, const QString &modelo,
                                               const QString &tipo) override;
    std::vector<FilaEscala> escalas(const QString &modelo) override;
    // ExisteCodigo: deja TbContribuyentes en el contribuyente.
    bool situarContribuyente(const QString &codigo) override;
    // La columna del contribuyente situado (Null si no se pudo situar); 3265
    // si la tabla no la tiene.
    QVariant datoContribuyente(const QString &columna) override;

private:
    Recordset tabla(Recordset &abierto, const QString &nombre);
    void leerAyudasModelo(const QString &modelo);

    Recordset m_liquidaciones, m_posiciones, m_ayudas;
    QHash<QString, QString> m_ayudasLeidas; // clave en mayúsculas -> texto
    QSet<QString> m_modelosLeidos;          // modelos (tres caracteres) ya leídos
    bool m_situado = false;
};
