#!/usr/bin/env bash
# Preparación de Velmora en una Debian 12.
#   scripts/velmora.sh run    instala lo que falte, compila y arranca Velmora
#   scripts/velmora.sh test   instala lo que falte, compila y pasa todas las pruebas
# Una vez instalado todo, ninguno de los dos pide root ni red.
set -euo pipefail

# Los nombres de la lista (un paquete por línea) que no están instalados.
# Vale también un nombre virtual que da otro paquete instalado (Provides).
paquetes_que_faltan() {
  local lista=$1 instalados
  instalados=$(dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}\n' 2>/dev/null |
    awk -F'|' '$1 ~ /^ii/ {
      print $2
      n = split($3, dados, ",")
      for (i = 1; i <= n; i++) { sub(/^ +/, "", dados[i]); sub(/ .*/, "", dados[i]); if (dados[i] != "") print dados[i] }
    }' | sort -u)
  grep -v '^\s*#' "$lista" | awk 'NF{print $1}' | while read -r p; do
    grep -qxF -- "$p" <<<"$instalados" || echo "$p"
  done
}

instalar() {
  local faltan
  mapfile -t faltan < <(paquetes_que_faltan scripts/debian-packages.txt)
  if [ ${#faltan[@]} -gt 0 ]; then
    echo "Instalando: ${faltan[*]}"
    local sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${faltan[@]}"
  fi
}

compilar() {
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VELMORA_CMAKE_ARGS:-}
  cmake --build "$build" -j "$(nproc)"
}

principal() {
  cd "$(dirname "$0")/.."
  root=$(pwd)
  build="${VELMORA_BUILD:-$root/build}"
  case "${1:-}" in
    run)
      instalar
      compilar
      exec "$build/velmora" "${@:2}"
      ;;
    test)
      instalar
      compilar
      cd "$build"
      exec ctest --output-on-failure -j "$(nproc)" --timeout 600
      ;;
    *)
      echo "uso: $0 run|test" >&2
      exit 2
      ;;
  esac
}

# Cargado con "source" (las pruebas) sólo define las funciones.
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  principal "$@"
fi
