/*
 * Turns the jobs of a print queue into the texts its viewer shows: a row of five cells per job and
 * a footer with the count. FilasCola takes the state cell from TextoEstadoCola, and nothing is
 * kept between calls.
 */
#include "filing/ListaCola.h"

QString TextoEstadoCola(quint32 estado)
{
    switch (estado) {
    case 0:
    case 8:
        return QStringLiteral("En cola");
    case 4:
        return QStringLiteral("Eliminando");
    case 2:
    case 65536:
        return QStringLiteral("Error");
    case 32:
        return QStringLiteral("Fuera de línea");
    case 64:
        return QStringLiteral("Falta papel");
    case 1:
        return QStringLiteral("En pausa");
    case 128:
        return QStringLiteral("Listado");
    case 16:
        return QStringLiteral("Listando");
    default:
        return QString();
    }
}

QVector<QStringList> FilasCola(const std::vector<TrabajoCola> &trabajos)
{
    QVector<QStringList> r;
    // Pads to two digits so the times line up: 9:5:3 is shown as 09:05:03.
    auto dos = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    for (const TrabajoCola &t : trabajos) {
        const QDate d = t.enviado.date();
        const QTime h = t.enviado.time();
        r.append({t.documento, TextoEstadoCola(t.estado), t.usuario,
                  QString::number(t.paginas) + QStringLiteral(" páginas"),
                  dos(h.hour()) + QLatin1Char(':') + dos(h.minute()) + QLatin1Char(':') + dos(h.second()) +
                      QStringLiteral("  del  ") + dos(d.day()) + QLatin1Char('-') + dos(d.month()) +
                      QLatin1Char('-') + QString::number(d.year()).rightJustified(4, QLatin1Char('0'))});
    }
    // An empty queue still yields one row, with as many cells as a normal one, so the count of
    // rows is not the count of jobs.
    if (r.isEmpty())
        r.append(QStringList(5, QString()));
    return r;
}

QString PieCola(int trabajos)
{
    return QLatin1Char(' ') + QString::number(trabajos) + QStringLiteral(" documentos en cola.");
}
