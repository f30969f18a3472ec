// Certificates, signing requests and SSH login keys of the emulated
// controller (certs.cpp), used by the extended configuration (extcfg.cpp).
#ifndef QEL_EMULATOR_CERTS_H
#define QEL_EMULATOR_CERTS_H

#include <cstdint>
#include <string>

#include "qel_emulator.h"

namespace qelemu {

// The controller's text view of a stored certificate: serial=, subject=/...,
// issuer=/..., notBefore= and notAfter=, one item per line.
std::string CertViewText(const std::string &pem);

// Action 10: a new request from token 9's subject, with a key that stays
// inside the emulator; the status reads 12 for csr.busyreads reads, then 0
// (13 and no request when csr.fail is 1).
void CsrGenerate(Store &s);
// The status byte of token 22 index 4; it moves on at the first request of a read.
uint8_t CsrStatusRead(Store &s, bool first);

// 0 for a text that looks like an SSH public key (a key type word, a base64
// blob, an optional comment), else the controller's code 0x84.
uint8_t SshKeyCheck(const std::string &text);
// The lead byte of a key read: on models other than 1 non-zero, unless
// pkssh.zeroreads asks for reads that answer 0.
uint8_t SshReadLead(Store &s, uint8_t stored, bool first);

} // namespace qelemu

#endif
