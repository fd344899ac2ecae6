#!/bin/sh
# Cliente de prueba del depósito digital: anota su carpeta y sus argumentos y
# deja como ERRORES.TXT el fichero elegido para cada pasada.
printf '%s|%s\n' "$PWD" "$*" >> llamadas.log
err=
for a in "$@"; do
    case "$a" in /ERRORES:*) err="${a#/ERRORES:}" ;; esac
done
case "$2" in
/CARGAR)
    [ -f espera ] && exec sleep 30
    [ -f carga.txt ] && cp carga.txt "$err"
    ;;
/ENVIAR)
    [ -f envio.txt ] && cp envio.txt "$err"
    [ -f salida ] && exit "$(cat salida)"
    ;;
esac
exit 0
