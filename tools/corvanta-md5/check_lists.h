// -c: the check of digest lists. Each well-formed line names a FILE and
// its digest text; the FILE is digested again and the two compared.
// Closing warnings count, for each LIST, the lines that are not well
// formed, the FILEs that could not be read and the digests that did not
// match, as md5sum counts them.
#pragma once

#include "command_line.h"
#include "digest_client.h"
#include "module_digest_client.h"

namespace corvanta::cli {

// True when every LIST could be read, had a well-formed line, and every
// listed FILE was read and matched; with --strict also when every line
// was well formed.
bool CheckLists(const Options& options, const ModuleClassObject& classObject, DigestClient& client);

}  // namespace corvanta::cli
