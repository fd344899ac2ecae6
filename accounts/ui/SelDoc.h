#pragma once

#include <QStringList>
#include <functional>

#include "core/storage/Recordset.h"
#include "core/ui/VentanaBase.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTextDocument;

// La ventana SelDoc ("Zov - Memorias"): los documentos de cartas de la
// carpeta "CARTAS" de los datos, que se crean, duplican, borran y editan, y
// que se imprimen o se envían por correo a cada contribuyente elegido con sus
// datos puestos en las marcas entre corchetes.
class SelDoc : public VentanaBase
{
    Q_OBJECT
public:
    explicit SelDoc(QWidget *padre = nullptr);
    ~SelDoc() override;

    QListWidget *lista() const { return m_lsDoc; }
    QPushButton *boton(int i) const { return m_imOp[i]; }
    const QString &carpeta() const { return m_carpeta; }
    const QStringList &listaCampos() const { return m_listaCampos; }

    // Los códigos elegidos ("L" imprimir, "M" correo) unidos por "|"; vacío si se canceló.
    std::function<QString(const QString &tag)> pedirCodigos;
    // Abre el editor sobre el documento y espera a que se cierre.
    std::function<void(const QString &ruta)> abrirEditor;
    // Imprime la carta de un contribuyente (por omisión ImprimirRTF con la página de las cartas).
    std::function<void(const QString &codigo, const QTextDocument &carta)> imprimir;

    void CargarDocumentos(int indice = 0);
    QString NuevoDocumento();
    void EditarDocumento();
    void DuplicarDocumento();
    void EliminarDocumento();
    void OpListar();
    void OpEMail();
    // Un correo con el adjunto por el programa de correo del escritorio; false si falló (ya avisado).
    bool EnviarMail(const QString &direccion, const QString &asunto, const QString &nota, const QString &adjunto);

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool AbrirFicheros();
    bool CargarCampos();
    void habilitarBotones();
    QString seleccionado() const;
    // El documento elegido, leído entero; vacío si no hay nada que combinar.
    QByteArray leerDocumento(QString &nombre) const;
    // La carta del contribuyente en curso de TbContribuyentes.
    QByteArray combinar(const QByteArray &rtf, const QString &codigo);

    QString m_carpeta;
    QStringList m_listaCampos;
    Recordset m_posiciones, m_liquidaciones;
    QListWidget *m_lsDoc;
    QLabel *m_lbDocs, *m_lbFich;
    QPushButton *m_imOp[6];
};
