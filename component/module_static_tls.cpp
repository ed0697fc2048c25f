// SPDX-License-Identifier: MIT
// Built into CorvantaMD5.so when it carries its own copy of the C++ runtime
// (CORVANTA_STATIC_CXX_RUNTIME). The runtime keeps each thread's exception
// state in thread storage, which then belongs to this module. glibc gives
// a loaded module's thread storage to a thread on the thread's first use of
// it (here its first exception inside the module) by malloc, and aborts the
// process ("cannot allocate memory for thread-local data") when that fails.
//
// One access in the initial-exec model makes the linker mark the module
// STATIC_TLS (`readelf -d`: FLAGS STATIC_TLS). glibc then places the
// module's whole thread storage, the runtime's included, in the static
// block of every thread when it loads the module, and a thread started
// later gets it with its stack: out of memory shows as a thread that does
// not start, which the client handles, and never as an abort later. The
// storage is a few dozen bytes, well within the room that glibc keeps for
// modules loaded late (glibc.rtld.optional_static_tls, 512 bytes).
namespace {

[[gnu::used, gnu::tls_model("initial-exec")]] thread_local bool threadStorageIsStatic = false;

// The access, once, when the module is loaded.
[[gnu::constructor]] void MarkThreadStorageStatic() { threadStorageIsStatic = true; }

}  // namespace
