#pragma once

#include "core/Dialogos.h"

// Diálogos reales de Qt (QMessageBox, QInputDialog, QFileDialog).
class DialogosQt final : public Dialogos {
public:
    Respuesta mensaje(const Mensaje &m) override;
    std::optional<QString> pedirTexto(const QString &texto, const QString &titulo, const QString &inicial,
                                      bool oculto) override;
    QString abrirFichero(const QString &titulo, const QString &carpeta, const QString &filtro) override;
    QString guardarFichero(const QString &titulo, const QString &inicial, const QString &filtro) override;
    QString elegirCarpeta(const QString &titulo, const QString &inicial) override;
    void pitido() override;

    // El texto del sistema (retornos de carro solos o CR LF) listo para mostrar.
    static QString paraMostrar(const QString &texto);
};
