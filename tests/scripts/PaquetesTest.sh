#!/usr/bin/env bash
# La comprobación de paquetes de scripts/velmora.sh: tras la primera
# preparación no falta ninguno (el arranque no llama al gestor de paquetes),
# un nombre virtual que da un paquete instalado cuenta como instalado y uno
# que no existe falta.
set -u
cd "$1"
source scripts/velmora.sh
set +e
fallos=0
falla() { echo "FALLO: $*"; fallos=$((fallos + 1)); }

faltan=$(paquetes_que_faltan scripts/debian-packages.txt)
[ -z "$faltan" ] || falla "faltan paquetes de la lista: $faltan"

virtual=$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' | awk -F'|' '$1 ~ /^ii/ && $2 != "" {split($2, d, ","); sub(/ .*/, "", d[1]); print d[1]; exit}')
lista=$(mktemp)
trap 'rm -f "$lista"' EXIT
printf '# comentario\n\n%s\nno-existe-velmora-prueba\n' "$virtual" >"$lista"
[ "$(paquetes_que_faltan "$lista")" = "no-existe-velmora-prueba" ] ||
  falla "con '$virtual' (virtual) y un nombre que no existe da: $(paquetes_que_faltan "$lista" | tr '\n' ' ')"

exit $fallos
