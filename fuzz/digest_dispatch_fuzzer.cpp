// SPDX-License-Identifier: MIT
// Fuzzing of the class Digest through IDispatch::Invoke: random calls of
// every member of IDigest's member table (an input names each member by
// its DISPID), each argument either of a shape that the documentation
// tells the outcome of (texts of random UTF-16 with lone surrogates and
// odd last bytes, encoding names, byte arrays and arrays of numbers of any
// lower bound, by value and by reference, files that exist or not) or a
// random variant of any shape.
//
// A model follows the object: the streamed message as the documentation
// defines it (the pieces of a text streamed in one UTF encoding digested
// as the whole text), the last digest and Uppercase. Its digests are
// OpenSSL's MD5 and HMAC-MD5 over the bytes that iconv gives for the
// encoding. Every call must end with a status that IDispatch documents,
// and an exception must carry one of the documented error numbers. A call
// whose arguments the model knows must give the model's result or error;
// every failure must leave the read-outs (TotalBytes, Bytes, Base64,
// Uppercase) as the model has them. A call that succeeds with arguments
// the model does not know (a random variant) only tells the model what
// it did: the result becomes the last digest, and the streamed message is
// not checked until it ends.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "component/digest_interface.h"
#include "component/digest_members.h"
#include "component/exports.h"
#include "component/identifiers.h"
#include "component/member_table.h"
#include "component/platform/platform.h"
#include "component/runtime/runtime_error.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/new_digest.h"
#include "fuzz/random_arguments.h"
#include "fuzz/reference_digest.h"
#include "fuzz/reference_text.h"

namespace corvanta::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The error numbers that the guide documents for Digest's members and
// their arguments.
constexpr int kDocumentedErrors[] = {5, 6, 7, 13, 53, 57, 67, 70, 75};

constexpr HRESULT StatusOf(int number) { return StatusOfError(static_cast<ErrorNumber>(number)); }

std::string Hex(HRESULT hr) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
  return buffer;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
  return text;
}

std::string AsciiOf(BSTR text) {
  std::string out;
  for (UINT i = 0; text != nullptr && i < SysStringLen(text); ++i) {
    out.push_back(static_cast<char>(text[i]));
  }
  return out;
}

Bytes DigestBytesOf(const Bytes& message) {
  const std::array<std::uint8_t, 16> digest = ReferenceBytesOf(message.data(), message.size());
  return {digest.begin(), digest.end()};
}

Bytes BytesOfHex(const std::string& hex) {
  Bytes bytes;
  const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(digit(hex[i]) << 4 | digit(hex[i + 1])));
  }
  return bytes;
}

std::string Base64Of(const Bytes& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t group = std::uint32_t{bytes[i]} << 16 |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[group >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
  }
  return out;
}

// --- Texts, encodings and files whose outcome the model knows ---

// A text as a string holds it: units and, for an odd number of bytes, the
// last byte.
struct StringBytes {
  std::u16string units;
  std::optional<std::uint8_t> oddByte;
};

StringBytes MakeString(FuzzInput& input) {
  StringBytes text;
  const std::uint8_t lengthByte = input.Byte();
  const std::size_t length = lengthByte < 240 ? lengthByte % 24 : 100 + input.Uint16() % 700;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t kind = input.Byte();
    switch (kind % 9) {
      case 0:
        text.units += static_cast<char16_t>(0xD800 + input.Uint16() % 0x400);  // high
        break;
      case 1:
        text.units += static_cast<char16_t>(0xDC00 + input.Uint16() % 0x400);  // low
        break;
      case 2: {
        const std::uint32_t code = 0x10000 + input.Uint32() % 0x100000;
        text.units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        text.units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        break;
      }
      case 3:
        text.units += static_cast<char16_t>(input.Uint16());
        break;
      case 4:
        text.units += static_cast<char16_t>(0x80 + input.Byte() % 0x180);  // Latin-1 and beyond
        break;
      case 5:
        text.units += u"\u20AC\u201C\u0152\u2122"[input.Byte() % 4];  // in Windows-1252's high half
        break;
      default:
        text.units += static_cast<char16_t>(kind % 0x80);  // ASCII, NUL too
        break;
    }
  }
  // Pieces of a streamed text often start with the low half of a pair or
  // end with the high half.
  const std::uint8_t edges = input.Byte();
  if (edges % 4 == 1 || edges % 4 == 3) {
    text.units.insert(text.units.begin(), static_cast<char16_t>(0xDC00 + edges));
  }
  if (edges % 4 == 2 || edges % 4 == 3) {
    text.units += static_cast<char16_t>(0xD800 + edges);
  }
  if (input.Byte() % 8 == 0) {
    text.oddByte = input.Byte();
  }
  return text;
}

BSTR AllocString(const StringBytes& text) {
  std::string bytes;
  for (const char16_t unit : text.units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  if (text.oddByte) {
    bytes.push_back(static_cast<char>(*text.oddByte));
  }
  return SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
}

enum class Encoding { Utf8, Utf16Le, Utf16Be, Windows1252, Ansi, Unknown };

struct EncodingName {
  std::string_view name;
  Encoding encoding;
};

constexpr EncodingName kEncodingNames[] = {
    {"utf-8", Encoding::Utf8},       {"UTF-8", Encoding::Utf8},       {"utf-16le", Encoding::Utf16Le},
    {"Utf-16LE", Encoding::Utf16Le}, {"utf-16be", Encoding::Utf16Be}, {"windows-1252", Encoding::Windows1252},
    {"ANSI", Encoding::Ansi},        {"ansi", Encoding::Ansi},        {"latin-1", Encoding::Unknown},
    {"", Encoding::Unknown},         {"utf8", Encoding::Unknown},     {"utf-8 ", Encoding::Unknown},
};

bool IsUtf(Encoding encoding) {
  return encoding == Encoding::Utf8 || encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

ReferenceEncoding ReferenceOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return ReferenceEncoding::Utf8;
    case Encoding::Utf16Le:
      return ReferenceEncoding::Utf16Le;
    case Encoding::Utf16Be:
      return ReferenceEncoding::Utf16Be;
    default:
      return ReferenceEncoding::Windows1252;
  }
}

// The outcome that the model expects of a part of a call: bytes, an error
// number, or nothing known.
struct Outcome {
  enum Kind { Known, Error, Unknown } kind = Unknown;
  Bytes bytes;
  int error = 0;

  static Outcome Of(Bytes bytes) { return {Known, std::move(bytes), 0}; }
  static Outcome Failing(int number) { return {Error, {}, number}; }
  static Outcome NotKnown() { return {}; }
};

// The bytes of a whole text in a known encoding.
Outcome TextBytes(const StringBytes& text, Encoding encoding) {
  if (text.oddByte && encoding != Encoding::Utf16Le) {
    return Outcome::Failing(5);
  }
  std::optional<Bytes> bytes = ReferenceBytesOfText(text.units, ReferenceOf(encoding));
  if (!bytes) {
    return Outcome::NotKnown();
  }
  if (text.oddByte) {
    bytes->push_back(*text.oddByte);
  }
  return Outcome::Of(std::move(*bytes));
}

// Files that the calls name: some with contents, the others failing.
struct KnownFile {
  std::filesystem::path path;
  std::optional<Bytes> contents;  // none: the documented error
  int error = 0;
};

// The folder of the known files, removed when the process ends.
struct FuzzFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("corvanta-digest-fuzz-" + std::to_string(getpid()));
  FuzzFolder() { std::filesystem::create_directories(path); }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::vector<KnownFile>& KnownFiles() {
  static const FuzzFolder fuzzFolder;
  static const std::vector<KnownFile> files = [] {
    const std::filesystem::path& folder = fuzzFolder.path;
    std::vector<KnownFile> made;
    const auto write = [&](const std::string& name, const Bytes& contents) {
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
      made.push_back({folder / name, contents, 0});
    };
    write("abc", {'a', 'b', 'c'});
    write("empty", {});
    Bytes big(70000);
    for (std::size_t i = 0; i < big.size(); ++i) {
      big[i] = static_cast<std::uint8_t>(i * 31 + i / 251);
    }
    write("big", big);
    made.push_back({folder / "missing", std::nullopt, 53});
    made.push_back({folder / "no-folder" / "x", std::nullopt, 53});
    made.push_back({folder, std::nullopt, 75});
    return made;
  }();
  return files;
}

BSTR AllocPath(const std::filesystem::path& path) {
  const std::string text = path.string();
  const Text wide = Widen(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// --- The model ---

class Model {
 public:
  // The streamed message: the bytes added, then the text of the UTF
  // encoding that is streaming, not yet encoded.
  Bytes added;
  std::optional<Encoding> streaming;
  std::u16string streamed;
  bool lost = false;  // a call the model does not know changed it
  std::optional<Bytes> last;
  bool uppercase = false;

  void EndText() {
    if (streaming) {
      const std::optional<Bytes> bytes = ReferenceBytesOfText(streamed, ReferenceOf(*streaming));
      Require(bytes.has_value(), "iconv refuses a UTF text");
      added.insert(added.end(), bytes->begin(), bytes->end());
      streaming.reset();
      streamed.clear();
    }
  }

  void AddBytes(const Bytes& bytes) {
    EndText();
    added.insert(added.end(), bytes.begin(), bytes.end());
  }

  // Fails (returns false) where the model cannot tell the bytes.
  bool AddText(const StringBytes& text, Encoding encoding) {
    if (IsUtf(encoding)) {
      if (streaming != encoding) {
        EndText();
        streaming = encoding;
      }
      streamed += text.units;
      if (text.oddByte) {
        EndText();
        added.push_back(*text.oddByte);
      }
      return true;
    }
    const Outcome bytes = TextBytes(text, encoding);
    if (bytes.kind != Outcome::Known) {
      return false;
    }
    AddBytes(bytes.bytes);
    return true;
  }

  // The bytes added so far: without a high surrogate that ends the text.
  double TotalBytes() const {
    std::size_t total = added.size();
    if (streaming) {
      std::u16string text = streamed;
      if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
        text.pop_back();
      }
      total += ReferenceBytesOfText(text, ReferenceOf(*streaming))->size();
    }
    return static_cast<double>(total);
  }

  Bytes Finish() {
    EndText();
    Bytes digest = DigestBytesOf(added);
    Reset();
    return digest;
  }

  void Reset() {
    added.clear();
    streaming.reset();
    streamed.clear();
    lost = false;
  }

  std::string Hex(const Bytes& digest) const { return uppercase ? Upper(HexOf(digest)) : HexOf(digest); }
};

// --- Arguments ---

// One argument of a call and what the model makes of it.
struct Argument {
  VARIANT* value = nullptr;  // in the call's Arguments
  bool known = false;
  bool leftOut = false;
  // For texts and encodings:
  std::optional<StringBytes> text;
  Encoding encoding = Encoding::Utf8;
  // For bytes: the bytes, or the error they raise.
  Outcome bytes;
  // For paths:
  const KnownFile* file = nullptr;
  std::vector<const KnownFile*> files;
  bool boolean = false;
  // For a length: the most bytes, or the error that it raises (0 for none).
  std::uint64_t longest = 0;
  int longestError = 0;
};

class Session {
 public:
  explicit Session(FuzzInput& input) : input_(input), object_(NewDigest()) { RequireKnownMembers(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    object_->Release();
    RequireEqual(DllCanUnloadNow(), S_OK, "DllCanUnloadNow once the object is released");
  }

  void Run() {
    for (int call = 0; call < 32 && input_.RestSize() > 0; ++call) {
      Call(MemberNamedBy(static_cast<DISPID>(input_.Uint32())));
    }
    // The streamed message as the model has it.
    BSTR digest = nullptr;
    RequireEqual(object_->Finish(&digest), S_OK, "the last Finish");
    const bool lost = model_.lost;
    const Bytes expected = model_.Finish();
    if (!lost) {
      RequireEqual(AsciiOf(digest), model_.Hex(expected), "the last Finish");
    }
    SysFreeString(digest);
  }

 private:
  // Every row of the member table is a member, and every parameter one,
  // that the model knows: a member added to the table needs its model here.
  static void RequireKnownMembers() {
    static constexpr std::string_view kMembers[] = {"HashText",   "HashBytes",  "HashFile",  "Reset",        "Update",
                                                    "UpdateText", "Finish",     "Hmac",      "Bytes",        "Base64",
                                                    "Uppercase",  "TotalBytes", "HashFiles", "HashFilesUpTo"};
    static constexpr std::string_view kParameters[] = {"Text", "Encoding", "Bytes", "Key",    "Message",
                                                       "Path", "Paths",    "Value", "Longest"};
    for (const MemberInfo& row : DigestMembers()) {
      Require(std::find(std::begin(kMembers), std::end(kMembers), row.name) != std::end(kMembers),
              "the member " + std::string(row.name) + " has no model in the fuzzer");
      for (const ParameterInfo& parameter : row.parameters) {
        Require(std::find(std::begin(kParameters), std::end(kParameters), parameter.name) != std::end(kParameters),
                "the parameter " + std::string(parameter.name) + " has no model in the fuzzer");
      }
    }
  }

  static const MemberInfo& MemberNamedBy(DISPID dispid) {
    const std::span<const MemberInfo> rows = DigestMembers();
    return rows[static_cast<std::uint32_t>(dispid) % rows.size()];
  }

  void MakeText(Argument& argument) {
    StringBytes text = MakeString(input_);
    argument.value->vt = VT_BSTR;
    argument.value->bstrVal = AllocString(text);
    argument.text = std::move(text);
    argument.known = true;
  }

  void MakeEncoding(Argument& argument, bool optional) {
    const std::uint8_t choice = input_.Byte();
    if (optional && choice % 5 == 0) {
      argument.value->vt = VT_ERROR;
      argument.value->scode = DISP_E_PARAMNOTFOUND;
      argument.encoding = Encoding::Utf8;
      argument.known = true;
      return;
    }
    const EncodingName& name = kEncodingNames[choice % std::size(kEncodingNames)];
    const Text wide = Widen(name.name);
    argument.value->vt = VT_BSTR;
    argument.value->bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    argument.encoding = name.encoding;
    argument.known = true;
  }

  void MakeBytes(Argument& argument, bool textToo) {
    const std::uint8_t choice = input_.Byte();
    const LONG lowerBound = static_cast<LONG>(input_.Byte() % 7) - 3;
    const std::size_t count = choice < 250 ? input_.Byte() % 90 : input_.Uint16() % 3000;
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
      bytes[i] = static_cast<std::uint8_t>(input_.Byte() ^ (i * 13));
    }
    argument.known = true;
    switch (choice % 5) {
      case 0:
      case 1: {
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, lowerBound, static_cast<ULONG>(count));
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(array->pvData));
        argument.value->vt = VT_ARRAY | VT_UI1;
        argument.value->parray = array;
        argument.bytes = Outcome::Of(bytes);
        return;
      }
      case 2: {
        // Numbers, now and then one outside 0 to 255 (error 6).
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, lowerBound, static_cast<ULONG>(count));
        auto* elements = static_cast<VARIANT*>(array->pvData);
        argument.bytes = Outcome::Of(bytes);
        for (std::size_t i = 0; i < count; ++i) {
          elements[i].vt = VT_I4;
          elements[i].lVal = bytes[i];
          if (bytes[i] == 0xFF && i % 2 == 1) {
            elements[i].lVal = i % 4 == 1 ? 256 : -1;
            if (argument.bytes.kind == Outcome::Known) {
              argument.bytes = Outcome::Failing(6);
            }
          }
        }
        argument.value->vt = VT_ARRAY | VT_VARIANT;
        argument.value->parray = array;
        return;
      }
      case 3:
        // Empty is the empty message.
        argument.bytes = Outcome::Of({});
        return;
      default:
        if (textToo) {
          MakeText(argument);
        } else {
          // A text, or a number, is no bytes.
          argument.value->vt = VT_I4;
          argument.value->lVal = 97;
          argument.bytes = Outcome::Failing(13);
        }
        return;
    }
  }

  void MakePath(Argument& argument) {
    const std::vector<KnownFile>& files = KnownFiles();
    argument.file = &files[input_.Byte() % files.size()];
    argument.value->vt = VT_BSTR;
    argument.value->bstrVal = AllocPath(argument.file->path);
    argument.known = true;
  }

  void MakePaths(Argument& argument) {
    const std::vector<KnownFile>& files = KnownFiles();
    const std::size_t count = input_.Byte() % 9;
    const LONG lowerBound = static_cast<LONG>(input_.Byte() % 5) - 2;
    const bool variants = input_.Byte() % 2 == 0;
    SAFEARRAY* array = SafeArrayCreateVector(variants ? VT_VARIANT : VT_BSTR, lowerBound, static_cast<ULONG>(count));
    for (std::size_t i = 0; i < count; ++i) {
      const KnownFile* file = &files[input_.Byte() % files.size()];
      argument.files.push_back(file);
      if (variants) {
        static_cast<VARIANT*>(array->pvData)[i].vt = VT_BSTR;
        static_cast<VARIANT*>(array->pvData)[i].bstrVal = AllocPath(file->path);
      } else {
        static_cast<BSTR*>(array->pvData)[i] = AllocPath(file->path);
      }
    }
    argument.value->vt = static_cast<VARTYPE>(VT_ARRAY | (variants ? VT_VARIANT : VT_BSTR));
    argument.value->parray = array;
    argument.known = true;
  }

  // A most number of bytes: around the known files' lengths, past any, or
  // one that fails (a fraction, a negative number, Null).
  void MakeLongest(Argument& argument) {
    const std::uint8_t choice = input_.Byte();
    const std::uint8_t value = input_.Byte();
    argument.known = true;
    switch (choice % 6) {
      case 0:
        argument.value->vt = VT_I4;
        argument.value->lVal = value;
        argument.longest = value;
        break;
      case 1:
        argument.value->vt = VT_R8;
        argument.value->dblVal = value * 16.0;
        argument.longest = std::uint64_t{value} * 16;
        break;
      case 2:
        argument.value->vt = VT_R8;
        argument.value->dblVal = 1e300;
        argument.longest = UINT64_MAX;
        break;
      case 3:
        argument.value->vt = VT_R8;
        argument.value->dblVal = value + 0.5;
        argument.longestError = 5;
        break;
      case 4:
        argument.value->vt = VT_I2;
        argument.value->iVal = static_cast<SHORT>(-1 - value);
        argument.longestError = 5;
        break;
      default:
        argument.value->vt = VT_NULL;
        argument.longestError = 13;
        break;
    }
  }

  // Makes the argument of `parameter`: of a known shape, or now and then a
  // random variant (which the model does not know); a known argument is at
  // times passed through a variable, as scripts pass them.
  void MakeArgument(const MemberInfo& row, std::size_t parameter, VARIANT& cell, Argument& argument) {
    const std::string_view name = row.parameters[parameter].name;
    const std::uint8_t shape = input_.Byte();
    if (name == "Text") {
      MakeText(argument);
    } else if (name == "Encoding") {
      MakeEncoding(argument, true);
    } else if (name == "Bytes") {
      MakeBytes(argument, false);
    } else if (name == "Key" || name == "Message") {
      MakeBytes(argument, true);
    } else if (name == "Path") {
      MakePath(argument);
    } else if (name == "Paths") {
      MakePaths(argument);
    } else if (name == "Longest") {
      MakeLongest(argument);
    } else {
      argument.value->vt = VT_BOOL;
      argument.boolean = input_.Byte() % 2 == 0;
      argument.value->boolVal = argument.boolean ? VARIANT_TRUE : VARIANT_FALSE;
      argument.known = true;
    }
    if (shape % 8 == 6 && argument.value->vt != VT_ERROR) {
      // By reference to a variable that holds it.
      cell = *argument.value;
      argument.value->vt = VT_BYREF | VT_VARIANT;
      argument.value->pvarVal = &cell;
    }
  }

  void Call(const MemberInfo& row) {
    const std::size_t count = row.parameters.size();
    Arguments arguments;
    arguments.Make(input_, count);
    // An optional last argument left out: rgvarg holds the others, last first.
    std::size_t passed = count;
    if (count > 0 && row.parameters[count - 1].defaultText != nullptr && input_.Byte() % 4 == 0) {
      --passed;
    }
    std::array<VARIANT, Arguments::kMost> cells{};
    std::array<Argument, Arguments::kMost> given{};
    for (std::size_t p = 0; p < count; ++p) {
      VariantInit(&cells[p]);
      if (p >= passed) {
        given[p].known = true;
        given[p].leftOut = true;
        continue;
      }
      given[p].value = &arguments.Values()[passed - 1 - p];
      if (input_.Byte() % 8 == 7) {
        continue;  // the random variant, which the model does not know
      }
      // A known argument in place of the random one.
      VariantClear(given[p].value);
      MakeArgument(row, p, cells[p], given[p]);
    }

    DISPPARAMS params{};
    params.cArgs = static_cast<UINT>(passed);
    params.rgvarg = arguments.Values();
    DISPID putId = DISPID_PROPERTYPUT;
    WORD flags = DISPATCH_METHOD;
    if (row.kind == MemberKind::PropertyGet) {
      flags = DISPATCH_PROPERTYGET;
    } else if (row.kind == MemberKind::PropertyPut) {
      flags = DISPATCH_PROPERTYPUT;
      params.cNamedArgs = 1;
      params.rgdispidNamedArgs = &putId;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const Model before = model_;
    const HRESULT hr = object_->Invoke(row.dispid, IID_NULL, 0, flags, &params, &result, &exception, &argumentError);
    const std::string where = std::string(row.name) + " (status " + Hex(hr) + ")";

    static constexpr HRESULT kDocumented[] = {S_OK,
                                              DISP_E_EXCEPTION,
                                              DISP_E_TYPEMISMATCH,
                                              DISP_E_OVERFLOW,
                                              DISP_E_PARAMNOTFOUND,
                                              DISP_E_PARAMNOTOPTIONAL,
                                              DISP_E_BADVARTYPE};
    Require(std::find(std::begin(kDocumented), std::end(kDocumented), hr) != std::end(kDocumented),
            where + ": a status that IDispatch does not document here");
    int error = 0;
    if (hr == DISP_E_EXCEPTION) {
      for (const int number : kDocumentedErrors) {
        if (exception.scode == StatusOf(number)) {
          error = number;
        }
      }
      Require(error != 0, where + ": an undocumented error " + Hex(exception.scode));
      RequireEqual(AsciiOf(exception.bstrSource), "CorvantaMD5.Digest", where + ": the source");
      Require(SysStringLen(exception.bstrDescription) > 0, where + ": no description");
    }
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);

    bool allKnown = true;
    for (std::size_t p = 0; p < count; ++p) {
      allKnown = allKnown && given[p].known;
    }
    if (hr == S_OK) {
      Succeeded(row, given, allKnown, result, where);
    } else {
      if (allKnown) {
        const Expectation expected = Expect(row, given);
        if (expected.outcome.kind != Outcome::Unknown) {
          RequireEqual(hr == DISP_E_EXCEPTION ? error : -1,
                       expected.outcome.kind == Outcome::Error ? expected.outcome.error : 0,
                       where + ": the error the model expects");
        }
      }
      // Nothing changed.
      model_ = before;
    }
    VariantClear(&result);
    RequireState(where);
    for (VARIANT& cell : cells) {
      VariantClear(&cell);
    }
  }

  struct Expectation {
    Outcome outcome;                            // the result's bytes (a digest), or the error
    std::vector<std::optional<Bytes>> digests;  // of HashFiles
  };

  // What the model expects of a call whose arguments it knows; it changes
  // the model as the call would.
  Expectation Expect(const MemberInfo& row, std::array<Argument, Arguments::kMost>& a) {
    const std::string_view name = row.name;
    Expectation e;
    if (name == "HashText") {
      if (a[1].encoding == Encoding::Unknown) {
        e.outcome = Outcome::Failing(5);
      } else {
        const Outcome bytes = TextBytes(*a[0].text, a[1].encoding);
        e.outcome = bytes.kind == Outcome::Known ? Outcome::Of(DigestBytesOf(bytes.bytes)) : bytes;
      }
    } else if (name == "HashBytes") {
      e.outcome = a[0].bytes.kind == Outcome::Known ? Outcome::Of(DigestBytesOf(a[0].bytes.bytes)) : a[0].bytes;
    } else if (name == "HashFile") {
      e.outcome =
          a[0].file->contents ? Outcome::Of(DigestBytesOf(*a[0].file->contents)) : Outcome::Failing(a[0].file->error);
    } else if (name == "Reset") {
      model_.Reset();
      e.outcome = Outcome::Of({});
    } else if (name == "Update") {
      e.outcome = a[0].bytes;
      if (a[0].bytes.kind == Outcome::Known) {
        model_.AddBytes(a[0].bytes.bytes);
      }
    } else if (name == "UpdateText") {
      if (a[1].encoding == Encoding::Unknown) {
        e.outcome = Outcome::Failing(5);
      } else if (a[0].text->oddByte && a[1].encoding != Encoding::Utf16Le) {
        e.outcome = Outcome::Failing(5);
      } else if (model_.AddText(*a[0].text, a[1].encoding)) {
        e.outcome = Outcome::Of({});
      } else {
        model_.lost = true;  // a text of Windows-1252 that iconv cannot tell
      }
    } else if (name == "Finish") {
      const bool lost = model_.lost;
      e.outcome = Outcome::Of(model_.Finish());
      if (lost) {
        e.outcome = Outcome::NotKnown();
      }
    } else if (name == "Hmac") {
      if (a[2].encoding == Encoding::Unknown) {
        e.outcome = Outcome::Failing(5);
        return e;
      }
      const auto part = [&](const Argument& argument) {
        return argument.text ? TextBytes(*argument.text, a[2].encoding) : argument.bytes;
      };
      const Outcome key = part(a[0]);
      const Outcome message = part(a[1]);
      if (key.kind != Outcome::Known) {
        e.outcome = key;
      } else if (message.kind != Outcome::Known) {
        e.outcome = message;
      } else {
        e.outcome = Outcome::Of(ReferenceHmacOf(key.bytes, message.bytes));
      }
    } else if (name == "HashFiles" || name == "HashFilesUpTo") {
      const bool upTo = name == "HashFilesUpTo";
      if (upTo && a[1].longestError != 0) {
        e.outcome = Outcome::Failing(a[1].longestError);
        return e;
      }
      e.outcome = Outcome::Of({});
      for (const KnownFile* file : a[0].files) {
        const bool taken = file->contents && (!upTo || file->contents->size() <= a[1].longest);
        e.digests.push_back(taken ? std::optional<Bytes>(DigestBytesOf(*file->contents)) : std::nullopt);
      }
    } else if (row.kind == MemberKind::PropertyPut) {
      model_.uppercase = a[0].boolean;
      e.outcome = Outcome::Of({});
    } else {
      e.outcome = Outcome::Of({});  // the read-outs, checked with the state
    }
    return e;
  }

  static bool ReturnsDigest(std::string_view name) {
    return name == "HashText" || name == "HashBytes" || name == "HashFile" || name == "Finish" || name == "Hmac";
  }

  void Succeeded(const MemberInfo& row, std::array<Argument, Arguments::kMost>& given, bool allKnown,
                 const VARIANT& result, const std::string& where) {
    const std::string_view name = row.name;
    std::optional<Expectation> expected;
    if (allKnown) {
      expected = Expect(row, given);
      Require(expected->outcome.kind != Outcome::Error,
              where + ": succeeded where the model expects error " + std::to_string(expected->outcome.error));
    } else if (name == "Update" || name == "UpdateText") {
      model_.lost = true;
    } else if (name == "Finish") {
      model_.Reset();
    } else if (row.kind == MemberKind::PropertyPut) {
      VARIANT_BOOL upper = VARIANT_FALSE;
      RequireEqual(object_->get_Uppercase(&upper), S_OK, "get_Uppercase");
      model_.uppercase = upper != VARIANT_FALSE;
    }
    if (ReturnsDigest(name)) {
      Require(result.vt == VT_BSTR, where + ": no text");
      const std::string text = AsciiOf(result.bstrVal);
      Require(text.size() == 32, where + ": a digest of " + std::to_string(text.size()) + " characters");
      const Bytes digest = BytesOfHex(text);
      RequireEqual(text, model_.Hex(digest), where + ": the digest's case");
      if (expected && expected->outcome.kind == Outcome::Known) {
        RequireEqual(text, model_.Hex(expected->outcome.bytes), where + ": against the reference");
      }
      model_.last = digest;
    }
    if ((name == "HashFiles" || name == "HashFilesUpTo") && expected) {
      Require(result.vt == (VT_ARRAY | VT_VARIANT), where + ": no array of variants");
      RequireEqual(result.parray->rgsabound[0].cElements, expected->digests.size(), where + ": its length");
      const auto* elements = static_cast<const VARIANT*>(result.parray->pvData);
      for (std::size_t i = 0; i < expected->digests.size(); ++i) {
        const std::string at = where + ": element " + std::to_string(i);
        if (expected->digests[i]) {
          Require(elements[i].vt == VT_BSTR, at + " is no digest");
          RequireEqual(AsciiOf(elements[i].bstrVal), model_.Hex(*expected->digests[i]), at);
        } else {
          RequireEqual(elements[i].vt, VT_NULL, at + " is not Null");
        }
      }
    }
    if (name == "TotalBytes" && !model_.lost) {
      Require(result.vt == VT_R8 && result.dblVal == model_.TotalBytes(),
              where + ": " + std::to_string(result.dblVal) + " against " + std::to_string(model_.TotalBytes()));
    }
  }

  // The read-outs as the model has them.
  void RequireState(const std::string& where) {
    VARIANT_BOOL upper = VARIANT_FALSE;
    RequireEqual(object_->get_Uppercase(&upper), S_OK, "get_Uppercase");
    Require((upper != VARIANT_FALSE) == model_.uppercase, where + ": Uppercase");
    BSTR base64 = nullptr;
    RequireEqual(object_->get_Base64(&base64), S_OK, "get_Base64");
    RequireEqual(AsciiOf(base64), model_.last ? Base64Of(*model_.last) : "", where + ": Base64");
    SysFreeString(base64);
    VARIANT bytes;
    VariantInit(&bytes);
    RequireEqual(object_->get_Bytes(&bytes), S_OK, "get_Bytes");
    if (model_.last) {
      Require(
          bytes.vt == (VT_ARRAY | VT_UI1) && bytes.parray->rgsabound[0].cElements == 16 &&
              std::equal(model_.last->begin(), model_.last->end(), static_cast<std::uint8_t*>(bytes.parray->pvData)),
          where + ": Bytes");
    } else {
      RequireEqual(bytes.vt, VT_EMPTY, where + ": Bytes before any digest");
    }
    VariantClear(&bytes);
    if (!model_.lost) {
      double total = -1;
      RequireEqual(object_->get_TotalBytes(&total), S_OK, "get_TotalBytes");
      Require(total == model_.TotalBytes(),
              where + ": TotalBytes " + std::to_string(total) + " against " + std::to_string(model_.TotalBytes()));
    }
  }

  FuzzInput& input_;
  IDigest* object_;
  Model model_;
};

}  // namespace
}  // namespace corvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvanta::fuzz::FuzzInput input(data, size);
  corvanta::fuzz::Session session(input);
  session.Run();
  return 0;
}
