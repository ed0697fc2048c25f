// OpenSSL's MD5, the reference that the benchmarks measure us against.
// The low-level MD5_* calls go straight to its hand-tuned block function;
// they are deprecated in OpenSSL 3 but still the most direct way in.
#pragma once

#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/md5.h>
