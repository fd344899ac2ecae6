/*
 * Builds ZIP packages entirely in memory and prepares a program folder holding a key file. The
 * folder object redirects the shared Estado().PathAplicacion while it lives; its destructor
 * restores the path but leaves the files on disk.
 */
#include "PaquetePrueba.h"

#include <cstdlib>
#include <cstring>

#include <zip.h>

#include <QDir>
#include <QFile>

#include "core/EstadoAplicacion.h"
#include "core/Ini.h"

QByteArray PaquetePrueba(const QByteArray &programa, const QByteArray &firma)
{
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t *fuente = zip_source_buffer_create(nullptr, 0, 0, &e);
    // zip_close() drops the archive's reference to the source, so this extra one keeps the written
    // bytes readable until zip_source_free().
    zip_source_keep(fuente);
    zip_t *z = zip_open_from_source(fuente, ZIP_TRUNCATE, &e);
    auto agregar = [&](const char *nombre, const QByteArray &datos) {
        // The final 1 passed to zip_source_buffer() makes libzip release the copy with free(),
        // hence malloc.
        auto *copia = static_cast<char *>(malloc(static_cast<size_t>(datos.size()) + 1));
        memcpy(copia, datos.constData(), static_cast<size_t>(datos.size()));
        zip_file_add(z, nombre, zip_source_buffer(z, copia, static_cast<zip_uint64_t>(datos.size()), 1),
                     ZIP_FL_OVERWRITE);
    };
    // Null and empty differ: QByteArray() omits the entry, while QByteArray("") stores an empty
    // one.
    if (!programa.isNull())
        agregar("actualizador", programa);
    if (!firma.isNull())
        agregar("actualizador.sig", firma);
    zip_close(z);
    QByteArray r;
    zip_stat_t st;
    if (zip_source_stat(fuente, &st) == 0 && zip_source_open(fuente) == 0) {
        r.resize(static_cast<qsizetype>(st.size));
        zip_source_read(fuente, r.data(), st.size);
        zip_source_close(fuente);
    }
    zip_source_free(fuente);
    return r;
}

// File names are appended directly, so "/tmp/x" is stored as "/tmp/x/". The old path is captured
// before the body replaces it; nested instances must be destroyed in reverse order.
ProgramaConClaveEditor::ProgramaConClaveEditor(const QString &carpeta, const QByteArray &pem)
    : m_carpeta(carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/')),
      m_anterior(Estado().PathAplicacion)
{
    QDir().mkpath(m_carpeta);
    QFile f(m_carpeta + QStringLiteral("EDITOR.PEM"));
    if (f.open(QIODevice::WriteOnly))
        f.write(pem);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    Estado().PathAplicacion = m_carpeta;
}

ProgramaConClaveEditor::~ProgramaConClaveEditor() { Estado().PathAplicacion = m_anterior; }

void ProgramaConClaveEditor::quitarClave() const { QFile::remove(m_carpeta + QStringLiteral("EDITOR.PEM")); }

void ProgramaConClaveEditor::permitirClaveAdicional(const QString &valor) const
{
    GrabarIni(m_carpeta + QStringLiteral("VELMORA.INI"), QStringLiteral("Actualizaciones"),
              QStringLiteral("PermitirClaveAdicional"), valor);
}
