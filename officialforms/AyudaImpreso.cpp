/*
 * Works out the size of the help panel from its text and finds the help documents of a form by the
 * shape of their file names. The functions share no state, and the two that measure work in twips.
 */
#include "officialforms/AyudaImpreso.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <map>

int AlturaAyuda(const QString &texto)
{
    // Five pieces give 4 × 225 + 575 = 1475; four give 1200.
    const qsizetype partes = texto.split(QStringLiteral("\r\n")).size();
    return partes > 4 ? static_cast<int>((partes - 1) * 225 + 575) : 1200;
}

int AnchoAyuda(const QString &texto, int anchoVentana)
{
    const QStringList partes = texto.split(QStringLiteral("\r\n"));
    qsizetype largo = 0;
    for (qsizetype i = 0; i + 1 < partes.size(); ++i)
        largo = std::max(largo, partes[i].trimmed().size());
    // A text without CR LF has a single piece, which isn't counted, so it falls into the 0 case.
    return largo == 0 ? anchoVentana - 4000 : static_cast<int>(largo * 115);
}

std::vector<DocumentoAyuda> DocumentosAyuda(const QString &carpetaAno, const QString &modelo)
{
    std::map<int, DocumentoAyuda> porNumero;
    const QFileInfoList ficheros = QDir(carpetaAno).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : ficheros) {
        if (!fi.isFile() || fi.isSymLink())
            continue;
        const QString nombre = fi.fileName();
        const QString may = nombre.toUpper();
        if (!may.startsWith(QLatin1String("AYU")) ||
            !(may.endsWith(QLatin1String("PDF")) || may.endsWith(QLatin1String("HTM"))))
            continue;
        if (nombre.size() < 10 || nombre.mid(3, 3) != modelo)
            continue;
        bool ok = false;
        const int n = nombre.mid(6, 2).toInt(&ok);
        // The digits are checked apart because toInt() would also take a sign, as in "+1".
        if (!ok || n < 1 || n > 7 || !nombre.at(6).isDigit() || !nombre.at(7).isDigit())
            continue;
        const qsizetype punto = nombre.indexOf(QLatin1Char('.'), 9);
        // AYU20003-Plazos.pdf gives model 200, number 3 and the title Plazos, which starts at
        // position 9.
        const QString titulo = nombre.mid(9, punto < 0 ? -1 : punto - 9);
        porNumero[n] = {n, titulo, fi.absoluteFilePath()};
    }
    std::vector<DocumentoAyuda> r;
    for (auto &[n, d] : porNumero)
        r.push_back(d);
    return r;
}
