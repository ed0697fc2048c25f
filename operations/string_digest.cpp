// MD5(SourceString): the digest text of a text converted to the system's
// default ANSI code page, fed through the object's own context.
#include "engine/digest_object.h"

namespace corvanta {

AnsiText DigestObject::StringToAnsiBytes(TextView InputString) { return AnsiText(InputString); }

DigestText DigestObject::MD5(TextView SourceString) {
  MD5Init();
  {
    // The converted bytes are released before MD5Final, and on every exit.
    const AnsiText bytes = StringToAnsiBytes(SourceString);
    MD5Update(bytes.Length(), bytes.Bytes());
  }
  MD5Final();
  return GetValues();
}

}  // namespace corvanta
