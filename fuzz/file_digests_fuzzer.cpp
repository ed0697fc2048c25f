// SPDX-License-Identifier: MIT
// Fuzzing of HashFiles of the class Digest: a set of files generated from
// the input (random sizes around the block and buffer edges, random
// contents) and paths that fail (missing, in a missing folder, a folder, a
// pipe, a file that may not be read, the empty path, a path with a NUL),
// in random order with repeats, passed as an array of texts or of variants
// of a random lower bound. Each element of the result must be what
// HashFile gives that path alone: its digest, OpenSSL's digest of the
// file's bytes; or Null where HashFile fails, with one of the documented
// numbers. The result must have the argument's bounds, and HashFiles must
// leave the last digest as it was. HashFilesUpTo of the same paths, with a
// most number of bytes around the files' sizes, must give HashFiles'
// element for each file of at most that many bytes and Null for the rest.
//
// Input: a count of files, each file's size and contents, then a count of
// paths and the choice of each, then the most number of bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "component/digest_interface.h"
#include "component/exports.h"
#include "component/identifiers.h"
#include "component/platform/platform.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/new_digest.h"
#include "fuzz/reference_digest.h"
#include "fuzz/reference_text.h"

namespace corvanta::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The error numbers that HashFile documents for a path.
constexpr HRESULT kFileErrors[] = {
    static_cast<HRESULT>(0x800A0035),  // 53
    static_cast<HRESULT>(0x800A0039),  // 57
    static_cast<HRESULT>(0x800A0043),  // 67
    static_cast<HRESULT>(0x800A0046),  // 70
    static_cast<HRESULT>(0x800A004B),  // 75
};

// The folder of one process's files, removed when it ends.
struct Folder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("corvanta-files-fuzz-" + std::to_string(getpid()));
  Folder() {
    std::filesystem::create_directories(path);
    mkfifo((path / "fifo").c_str(), 0600);
    std::ofstream(path / "locked") << "abc";
    chmod((path / "locked").c_str(), 0);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

using Text = std::basic_string<OLECHAR>;

Text TextOf(const std::string& path) { return {path.begin(), path.end()}; }

BSTR Alloc(const Text& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

std::string AsciiOf(BSTR text) {
  std::string out;
  for (UINT i = 0; text != nullptr && i < SysStringLen(text); ++i) {
    out.push_back(static_cast<char>(text[i]));
  }
  return out;
}

std::size_t SizeOf(FuzzInput& input) {
  static constexpr std::size_t kEdges[] = {0, 1, 55, 56, 63, 64, 65, 4095, 4096, 65535, 65536, 65537, 200000};
  const std::uint8_t choice = input.Byte();
  return choice < 128 ? choice : choice < 192 ? input.Uint16() % 9000 : kEdges[choice % std::size(kEdges)];
}

class Session {
 public:
  explicit Session(FuzzInput& input) : input_(input), object_(NewDigest()) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    object_->Release();
    RequireEqual(DllCanUnloadNow(), S_OK, "DllCanUnloadNow once the object is released");
  }

  void Run() {
    const std::filesystem::path& folder = TheFolder().path;
    // The files, each with its bytes.
    const std::size_t fileCount = 1 + input_.Byte() % 12;
    for (std::size_t i = 0; i < fileCount; ++i) {
      Bytes bytes(SizeOf(input_));
      const std::uint8_t seed = input_.Byte();
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = static_cast<std::uint8_t>(seed + k * 131 + (k >> 9));
      }
      const std::filesystem::path path = folder / ("file-" + std::to_string(i));
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      files_.push_back(TextOf(path.string()));
      sizes_.push_back(bytes.size());
      contents_.push_back(ReferenceBytesOf(bytes.data(), bytes.size()));
    }
    const Text failing[] = {
        TextOf((folder / "missing").string()),
        TextOf((folder / "no-folder" / "file").string()),
        TextOf(folder.string()),
        TextOf((folder / "fifo").string()),
        TextOf((folder / "locked").string()),
        Text(),
        TextOf((folder / "file-0").string()) + OLECHAR{0} + OLECHAR{'x'},
    };

    // The paths: files and failing paths, in any order.
    std::vector<Text> paths;
    std::vector<int> fileOf;  // the file's index, or -1
    const std::size_t pathCount = input_.Byte() % 40;
    for (std::size_t i = 0; i < pathCount; ++i) {
      const std::uint8_t choice = input_.Byte();
      if (choice % 3 != 0) {
        const std::size_t file = choice / 3 % files_.size();
        paths.push_back(files_[file]);
        fileOf.push_back(static_cast<int>(file));
      } else {
        paths.push_back(failing[choice / 3 % std::size(failing)]);
        fileOf.push_back(-1);
      }
    }
    const bool variants = input_.Byte() % 2 == 0;
    const LONG lowerBound = static_cast<LONG>(input_.Byte() % 9) - 4;

    // A last digest that HashFiles must leave.
    BSTR last = nullptr;
    BSTR abcText = Alloc(TextOf("abc"));
    BSTR utf8 = Alloc(TextOf("utf-8"));
    RequireEqual(object_->HashText(abcText, utf8, &last), S_OK, "HashText");
    SysFreeString(abcText);
    SysFreeString(utf8);
    SysFreeString(last);

    VARIANT argument;
    VariantInit(&argument);
    SAFEARRAY* array =
        SafeArrayCreateVector(variants ? VT_VARIANT : VT_BSTR, lowerBound, static_cast<ULONG>(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (variants) {
        static_cast<VARIANT*>(array->pvData)[i].vt = VT_BSTR;
        static_cast<VARIANT*>(array->pvData)[i].bstrVal = Alloc(paths[i]);
      } else {
        static_cast<BSTR*>(array->pvData)[i] = Alloc(paths[i]);
      }
    }
    argument.vt = static_cast<VARTYPE>(VT_ARRAY | (variants ? VT_VARIANT : VT_BSTR));
    argument.parray = array;
    VARIANT result;
    VariantInit(&result);
    RequireEqual(object_->HashFiles(argument, &result), S_OK, "HashFiles");
    BSTR base64 = nullptr;
    RequireEqual(object_->get_Base64(&base64), S_OK, "get_Base64");
    RequireEqual(AsciiOf(base64), "kAFQmDzST7DWlj99KOF/cg==", "the last digest after HashFiles");
    SysFreeString(base64);
    Require(result.vt == (VT_ARRAY | VT_VARIANT), "HashFiles gives an array of variants");
    RequireEqual(result.parray->cDims, 1, "its dimensions");
    RequireEqual(result.parray->rgsabound[0].lLbound, lowerBound, "its lower bound");
    RequireEqual(result.parray->rgsabound[0].cElements, static_cast<long long>(paths.size()), "its length");
    const auto* elements = static_cast<const VARIANT*>(result.parray->pvData);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const std::string where = "element " + std::to_string(i) + (fileOf[i] >= 0 ? " (a file)" : " (failing)");
      BSTR path = Alloc(paths[i]);
      BSTR alone = nullptr;
      const HRESULT hr = object_->HashFile(path, &alone);
      SysFreeString(path);
      if (hr == S_OK) {
        Require(elements[i].vt == VT_BSTR, where + ": Null where HashFile digests the file");
        RequireEqual(AsciiOf(elements[i].bstrVal), AsciiOf(alone), where + ": against HashFile");
      } else {
        Require(std::find(std::begin(kFileErrors), std::end(kFileErrors), hr) != std::end(kFileErrors),
                where + ": HashFile fails with an undocumented status");
        RequireEqual(elements[i].vt, VT_NULL, where + ": a digest where HashFile fails");
      }
      if (fileOf[i] >= 0) {
        RequireEqual(hr, S_OK, where + ": HashFile of a file");
        const auto& digest = contents_[static_cast<std::size_t>(fileOf[i])];
        RequireEqual(AsciiOf(alone), HexOf(Bytes(digest.begin(), digest.end())), where + ": against OpenSSL");
      } else if (geteuid() != 0 || paths[i] != failing[4]) {
        Require(hr != S_OK, where + ": HashFile of a failing path succeeds");
      }
      SysFreeString(alone);
    }
    RequireUpTo(argument, result, fileOf);
    VariantClear(&result);
    VariantClear(&argument);
  }

 private:
  // HashFilesUpTo of `argument` against HashFiles' `all`: the same element
  // for a file of at most the most bytes, Null for a longer one and for a
  // failing path.
  void RequireUpTo(const VARIANT& argument, const VARIANT& all, const std::vector<int>& fileOf) {
    const std::size_t around = sizes_[input_.Byte() % sizes_.size()];
    const std::uint8_t offset = input_.Byte() % 3;
    const double longest = offset == 0 ? static_cast<double>(around) - (around > 0 ? 1 : 0)
                                       : static_cast<double>(around) + (offset == 1 ? 0 : 1);
    IDigest2* upTo = nullptr;
    RequireEqual(object_->QueryInterface(IID_IDigest2, reinterpret_cast<void**>(&upTo)), S_OK, "IDigest2");
    VARIANT most;
    VariantInit(&most);
    most.vt = VT_R8;
    most.dblVal = longest;
    VARIANT result;
    VariantInit(&result);
    RequireEqual(upTo->HashFilesUpTo(argument, most, &result), S_OK, "HashFilesUpTo");
    upTo->Release();
    Require(result.vt == (VT_ARRAY | VT_VARIANT), "HashFilesUpTo gives an array of variants");
    RequireEqual(result.parray->rgsabound[0].lLbound, all.parray->rgsabound[0].lLbound, "its lower bound");
    RequireEqual(result.parray->rgsabound[0].cElements, all.parray->rgsabound[0].cElements, "its length");
    const auto* elements = static_cast<const VARIANT*>(result.parray->pvData);
    const auto* allElements = static_cast<const VARIANT*>(all.parray->pvData);
    for (std::size_t i = 0; i < fileOf.size(); ++i) {
      const std::string where = "HashFilesUpTo(" + std::to_string(longest) + ") element " + std::to_string(i);
      const bool taken = fileOf[i] >= 0 && static_cast<double>(sizes_[static_cast<std::size_t>(fileOf[i])]) <= longest;
      if (taken) {
        Require(elements[i].vt == VT_BSTR, where + ": Null for a file within the most bytes");
        RequireEqual(AsciiOf(elements[i].bstrVal), AsciiOf(allElements[i].bstrVal), where + ": against HashFiles");
      } else if (fileOf[i] >= 0) {
        RequireEqual(elements[i].vt, VT_NULL, where + ": a digest of a longer file");
      } else if (elements[i].vt != VT_NULL) {
        // A path that fails for others (the file that may not be read, as
        // root) is a file all the same: what HashFiles gave, when in.
        Require(elements[i].vt == VT_BSTR && allElements[i].vt == VT_BSTR, where + ": neither Null nor a digest");
        RequireEqual(AsciiOf(elements[i].bstrVal), AsciiOf(allElements[i].bstrVal), where + ": against HashFiles");
      }
    }
    VariantClear(&result);
  }

  FuzzInput& input_;
  IDigest* object_;
  std::vector<Text> files_;
  std::vector<std::size_t> sizes_;
  std::vector<std::array<std::uint8_t, 16>> contents_;
};

}  // namespace
}  // namespace corvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvanta::fuzz::FuzzInput input(data, size);
  corvanta::fuzz::Session session(input);
  session.Run();
  return 0;
}
