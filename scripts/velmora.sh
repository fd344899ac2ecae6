#!/usr/bin/env bash
# Preparación de Velmora en una Debian 12.
#   scripts/velmora.sh run    instala lo que falte, compila y arranca Velmora
#   scripts/velmora.sh test   instala lo que falte, compila y pasa todas las pruebas
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${VELMORA_BUILD:-$root/build}"

instalar() {
  mapfile -t paquetes < <(grep -v '^\s*#' scripts/debian-packages.txt | awk 'NF{print $1}')
  faltan=()
  for p in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  if [ ${#faltan[@]} -gt 0 ]; then
    echo "Instalando: ${faltan[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${faltan[@]}"
  fi
}

compilar() {
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VELMORA_CMAKE_ARGS:-}
  cmake --build "$build" -j "$(nproc)"
}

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
