#pragma once

// Registra la ficha de la sociedad (la opción "Ficha de la Sociedad" de la
// ventana principal y el "Listar" de las ventanas de contribuyentes y de sus
// ventanas relacionadas) y la lista de teléfonos y correos (Utilidades).
void RegistrarVentanasFicha();
