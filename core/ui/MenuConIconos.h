#pragma once

#include <QIcon>
#include <QPixmap>
#include <array>

// El almacén de imágenes de la aplicación: cada conjunto tiene una imagen por
// esquema de color (0 a 3) y las ventanas copian la del esquema en uso
// (ColoresApl().ColorApl) al cargarse. Nunca se muestra; se carga al arrancar.
class MenuConIconos {
public:
    // El almacén del proceso (se carga la primera vez que se pide).
    static MenuConIconos &instancia();

    QPixmap ImApli(int esquema) const { return m_apli.at(indice(esquema)); }
    QPixmap ImNom(int esquema) const { return m_nom.at(indice(esquema)); }
    QPixmap ImBuscar(int esquema) const { return m_buscar.at(indice(esquema)); }
    QPixmap ImBuscar2(int esquema) const { return m_buscar2.at(indice(esquema)); }
    QPixmap ImInfo(int esquema) const { return m_info.at(indice(esquema)); }
    QPixmap ImMasDatos(int esquema) const { return m_masDatos.at(indice(esquema)); }
    QPixmap BotonDebajo(int esquema) const { return m_botonDebajo.at(indice(esquema)); }
    QPixmap ImPregunta(int esquema) const { return m_pregunta.at(indice(esquema)); }
    QPixmap ImPregunta2(int esquema) const { return m_pregunta2.at(indice(esquema)); }
    QPixmap ImPorcen(int esquema) const { return m_porcen.at(indice(esquema)); }
    // La muestra de la aplicación en un esquema (ventana de colores).
    QPixmap MuestraEsquema(int esquema) const { return m_muestra.at(indice(esquema)); }

    // Imágenes de un solo ejemplar.
    QPixmap ImAviso() const { return m_aviso; }       // aviso de la ventana de error
    QPixmap ImNavidad() const { return m_navidad; }   // felicitación de fin de año
    QIcon IconoAplicacion() const { return m_icono; } // el icono de la ventana principal

private:
    MenuConIconos();
    static int indice(int esquema) { return esquema >= 0 && esquema <= 3 ? esquema : 1; }

    using Juego = std::array<QPixmap, 4>;
    Juego m_apli, m_nom, m_buscar, m_buscar2, m_info, m_masDatos, m_botonDebajo, m_pregunta, m_pregunta2,
        m_porcen, m_muestra;
    QPixmap m_aviso, m_navidad;
    QIcon m_icono;
};
