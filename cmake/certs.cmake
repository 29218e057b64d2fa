# plimo_make_certs(OUT_DIR): makes, at build time with the openssl tool, a local certificate
# authority and a server certificate it signs for 127.0.0.1 and localhost. Outputs in OUT_DIR:
#   ca.pem (the authority's certificate, for clients to trust), ca.key,
#   server.pem (the server's certificate), server.key (its private key).
# Sets in the caller's scope PLIMO_CERTS_TARGET (the target that makes them), PLIMO_CERTS_CA,
# PLIMO_CERTS_SERVER_CERT and PLIMO_CERTS_SERVER_KEY. The authority is name-constrained to
# 127.0.0.1 and localhost, so trusting it vouches for no other host.
find_program(OPENSSL_TOOL openssl REQUIRED)

function(plimo_make_certs OUT_DIR)
  file(MAKE_DIRECTORY "${OUT_DIR}")
  set(config "${OUT_DIR}/certs.cnf")
  file(WRITE "${config}" [=[
[req]
distinguished_name = subject
prompt = no
x509_extensions = authority

[subject]
CN = plimo local development CA

[authority]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
nameConstraints = critical, permitted;IP:127.0.0.1/255.255.255.255, permitted;DNS:localhost

[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
authorityKeyIdentifier = keyid
]=])
  set(new_key -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -noenc -config certs.cnf)
  add_custom_command(
    OUTPUT "${OUT_DIR}/ca.pem" "${OUT_DIR}/ca.key" "${OUT_DIR}/server.pem" "${OUT_DIR}/server.key"
    COMMAND "${OPENSSL_TOOL}" req -x509 ${new_key} -days 3650 -keyout ca.key -out ca.pem
    COMMAND "${OPENSSL_TOOL}" req -new ${new_key} -subj /CN=127.0.0.1 -keyout server.key
            -out server.csr
    COMMAND "${OPENSSL_TOOL}" x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial
            -days 825 -extfile certs.cnf -extensions server -out server.pem
    COMMAND "${CMAKE_COMMAND}" -E remove server.csr
    WORKING_DIRECTORY "${OUT_DIR}"
    DEPENDS "${config}"
    COMMENT "Making a local certificate authority and server certificate in ${OUT_DIR}"
    VERBATIM)
  file(RELATIVE_PATH rel "${CMAKE_BINARY_DIR}" "${OUT_DIR}")
  string(MAKE_C_IDENTIFIER "certs_${rel}" target)
  add_custom_target(${target} DEPENDS "${OUT_DIR}/ca.pem" "${OUT_DIR}/server.pem")
  set(PLIMO_CERTS_TARGET ${target} PARENT_SCOPE)
  set(PLIMO_CERTS_CA "${OUT_DIR}/ca.pem" PARENT_SCOPE)
  set(PLIMO_CERTS_SERVER_CERT "${OUT_DIR}/server.pem" PARENT_SCOPE)
  set(PLIMO_CERTS_SERVER_KEY "${OUT_DIR}/server.key" PARENT_SCOPE)
endfunction()
