#!/usr/bin/env bash
# Makes a throwaway test certificate authority and one server certificate that it signs, for
# the stub of the ecosystem's web service.
#
#   make-ca.sh OUT_DIR HOST...
#
# The server certificate names every HOST (a name like "*.example" is a wildcard). Writes
# OUT_DIR/ca.pem, OUT_DIR/server.pem (certificate and chain) and OUT_DIR/server-key.pem. The
# authority's key is deleted once the server certificate is signed: nothing else can ever be
# signed with it.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: make-ca.sh OUT_DIR HOST..." >&2; exit 2; }
out=$1; shift
mkdir -p "$out"
umask 077

san=""
for host in "$@"; do
  case $host in
    *[!A-Za-z0-9.*-]*|"") echo "make-ca.sh: not a host name: $host" >&2; exit 2 ;;
  esac
  san+="${san:+,}DNS:$host"
done

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj "/CN=Orvik end-to-end test authority" \
  -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$out/ca-key.pem" -out "$out/ca.pem" 2>"$out/openssl.log"

openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -subj "/CN=$1" -keyout "$out/server-key.pem" -out "$out/server.csr" 2>>"$out/openssl.log"

cat >"$out/server.ext" <<EXT
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=$san
EXT
openssl x509 -req -in "$out/server.csr" -CA "$out/ca.pem" -CAkey "$out/ca-key.pem" \
  -CAcreateserial -days 2 -extfile "$out/server.ext" -out "$out/server-cert.pem" 2>>"$out/openssl.log"

cat "$out/server-cert.pem" "$out/ca.pem" >"$out/server.pem"
rm -f "$out/ca-key.pem" "$out/server.csr" "$out/ca.srl"
chmod 644 "$out/ca.pem" "$out/server.pem" "$out/server-cert.pem"
