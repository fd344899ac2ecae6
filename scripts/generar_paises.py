#!/usr/bin/env python3
"""Genera program/2026/PAISES.TXT, la lista de países del selector de países.

Toma los códigos ISO 3166-1 alfa-2 y los nombres en español del paquete iso-codes de
Debian (fichero JSON y catálogo de traducciones .mo) y escribe una línea por país:
el código de dos letras, un blanco y el nombre en mayúsculas, en Windows-1252 y con
CR LF. Los nombres caben en el campo del país del no residente (30 caracteres): los
que la traducción deja más largos, mal traducidos o sin traducir se corrigen abajo.

Uso: scripts/generar_paises.py [salida]
"""
import gettext
import json
import sys
from pathlib import Path

ISO_JSON = Path("/usr/share/iso-codes/json/iso_3166-1.json")
ISO_MO = Path("/usr/share/locale/es/LC_MESSAGES/iso_3166-1.mo")
LONGITUD_MAXIMA = 30

# Nombres que corrigen la traducción: demasiado largos para el campo, sin traducir
# o con erratas en el catálogo.
CORRECCIONES = {
    "AX": "ISLAS ÅLAND",
    "BF": "BURKINA FASO",
    "CD": "CONGO, REP. DEMOCRÁTICA DEL",
    "CI": "COSTA DE MARFIL",
    "DZ": "ARGELIA",
    "FM": "MICRONESIA",
    "GS": "GEORGIAS Y SANDWICH DEL SUR",
    "IO": "TERR. BRIT. OCÉANO ÍNDICO",
    "KP": "COREA DEL NORTE",
    "KR": "COREA DEL SUR",
    "LA": "LAOS",
    "NE": "NÍGER",
    "SH": "SANTA ELENA",
    "SR": "SURINAM",
    "SX": "SAN MARTÍN (ZONA HOLANDESA)",
    "TN": "TÚNEZ",
    "TR": "TURQUÍA",
    "UM": "ISLAS ULTRAMAR. MENORES EEUU",
    "VA": "SANTA SEDE (VATICANO)",
}


def nombre_espanol(pais, catalogo):
    """El nombre en español: el nombre común traducido, si no el oficial traducido."""
    for clave in ("common_name", "name"):
        texto = pais.get(clave)
        if texto and texto in catalogo:
            return catalogo[texto]
    return pais.get("common_name", pais["name"])


def lineas_paises():
    with ISO_MO.open("rb") as f:
        catalogo = gettext.GNUTranslations(f)._catalog
    paises = json.loads(ISO_JSON.read_text(encoding="utf-8"))["3166-1"]
    lineas = []
    for pais in sorted(paises, key=lambda p: p["alpha_2"]):
        codigo = pais["alpha_2"]
        nombre = CORRECCIONES.get(codigo) or nombre_espanol(pais, catalogo).upper()
        if len(nombre) > LONGITUD_MAXIMA:
            sys.exit(f"El nombre de {codigo} pasa de {LONGITUD_MAXIMA} caracteres: {nombre}")
        lineas.append(f"{codigo} {nombre}")
    return lineas


def main():
    raiz = Path(__file__).resolve().parent.parent
    salida = Path(sys.argv[1]) if len(sys.argv) > 1 else raiz / "program/2026/PAISES.TXT"
    texto = "".join(linea + "\r\n" for linea in lineas_paises())
    temporal = salida.with_name(salida.name + ".tmp")
    temporal.write_bytes(texto.encode("cp1252"))
    temporal.replace(salida)
    print(f"{salida}: {texto.count(chr(10))} países")


if __name__ == "__main__":
    main()
