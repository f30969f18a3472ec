#!/bin/sh
# Creates a throw-away test CA and certificates for the emulated web server:
#   ca.pem/ca.key          the test CA
#   server.pem/server.key  signed by the CA for IP 127.0.0.1 and DNS localhost, or for
#                          the subjectAltName given as the second argument
#   other.pem/other.key    signed by the CA for DNS other.invalid only
#   self.pem/self.key      self-signed, for a server the client must refuse
# Each EXTRA-IP is added to the server certificate's subjectAltName; with at
# least one, also
#   cnonly.pem/cnonly.key  signed by the CA with the first extra address as
#                          its CN and no subjectAltName at all
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 DIR [SERVER-SUBJECT-ALT-NAME [EXTRA-IP...]]" >&2
    exit 2
fi
dir=$1
server_names=${2:-IP:127.0.0.1,DNS:localhost}
shift
[ $# -gt 0 ] && shift
first_extra=${1:-}
for ip in "$@"; do
    server_names="$server_names,IP:$ip"
done
mkdir -p "$dir"
cd "$dir"
umask 077

newkey() {
    openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null
}

# The CA
newkey ca.key
openssl req -x509 -new -key ca.key -sha256 -days 3650 -subj "/CN=QEL Test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -out ca.pem 2>/dev/null

# sign NAME SUBJECT SAN
sign() {
    newkey "$1.key"
    openssl req -new -key "$1.key" -subj "$2" -out "$1.csr" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' "$3" >"$1.ext"
    openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -sha256 -days 3650 \
        -extfile "$1.ext" -out "$1.pem" 2>/dev/null
    rm -f "$1.csr" "$1.ext"
}

sign server "/CN=127.0.0.1" "$server_names"
sign other "/CN=other.invalid" "DNS:other.invalid"

# CN only, no subjectAltName
if [ -n "$first_extra" ]; then
    newkey cnonly.key
    openssl req -new -key cnonly.key -subj "/CN=$first_extra" -out cnonly.csr 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' >cnonly.ext
    openssl x509 -req -in cnonly.csr -CA ca.pem -CAkey ca.key -CAcreateserial -sha256 -days 3650 \
        -extfile cnonly.ext -out cnonly.pem 2>/dev/null
    rm -f cnonly.csr cnonly.ext
    chmod 644 cnonly.pem
fi

# Self-signed
newkey self.key
openssl req -x509 -new -key self.key -sha256 -days 3650 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -out self.pem 2>/dev/null

rm -f ca.srl
chmod 644 ca.pem server.pem other.pem self.pem
