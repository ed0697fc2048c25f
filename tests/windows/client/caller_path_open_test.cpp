// SPDX-License-Identifier: MIT
// Every open of a caller's path by the module, in HashFile, HashFiles and
// Md5_File alike, asks CreateFileW for a quality of service of
// identification only (SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION), so
// that the server of a named pipe that the path names may learn who the
// caller is but never act as it. Wine's pipe servers may impersonate every
// client whatever it asked for, so the flags cannot be seen from a server
// there: the test watches the module's own calls of CreateFileW instead,
// through its slot in the module's import table, pointed at a recorder
// while the test runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_support.h"
#include "digest_support.h"

namespace corvanta::client {
namespace {

// What one call of CreateFileW was given.
struct OpenCall {
  std::wstring path;
  DWORD flags;
};

using CreateFileFunction = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);

CreateFileFunction systemCreateFile = nullptr;
std::vector<OpenCall>* recordedCalls = nullptr;

HANDLE WINAPI RecordingCreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile) {
  if (recordedCalls != nullptr) {
    recordedCalls->push_back({name == nullptr ? L"" : name, flags});
  }
  return systemCreateFile(name, access, share, security, disposition, flags, templateFile);
}

// The slot of `module`'s import table that holds `function`, or null.
void** ImportSlotOf(HMODULE module, void* function) {
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) {
    return nullptr;
  }
  for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk); slot->u1.Function != 0; ++slot) {
      if (reinterpret_cast<void*>(slot->u1.Function) == function) {
        return reinterpret_cast<void**>(&slot->u1.Function);
      }
    }
  }
  return nullptr;
}

// The module's calls of CreateFileW, recorded while this lives.
class CreateFileRecorder {
 public:
  CreateFileRecorder() {
    module_ = GetModuleHandleW(ModulePath().c_str());
    void* function = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateFileW"));
    if (module_ == nullptr || function == nullptr) {
      return;
    }
    slot_ = ImportSlotOf(module_, function);
    if (slot_ == nullptr) {
      return;
    }
    systemCreateFile = reinterpret_cast<CreateFileFunction>(function);
    recordedCalls = &calls_;
    Point(reinterpret_cast<void*>(&RecordingCreateFile));
  }
  ~CreateFileRecorder() {
    if (slot_ != nullptr) {
      Point(reinterpret_cast<void*>(systemCreateFile));
      recordedCalls = nullptr;
    }
  }
  CreateFileRecorder(const CreateFileRecorder&) = delete;
  CreateFileRecorder& operator=(const CreateFileRecorder&) = delete;

  bool Recording() const { return slot_ != nullptr; }

  // The flags of every call for `path`, in order.
  std::vector<DWORD> FlagsFor(const std::wstring& path) const {
    std::vector<DWORD> flags;
    for (const OpenCall& call : calls_) {
      if (call.path == path) {
        flags.push_back(call.flags);
      }
    }
    return flags;
  }

 private:
  void Point(void* target) {
    DWORD before = 0;
    if (VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &before)) {
      *slot_ = target;
      VirtualProtect(slot_, sizeof *slot_, before, &before);
    }
  }

  HMODULE module_ = nullptr;
  void** slot_ = nullptr;
  std::vector<OpenCall> calls_;
};

// A named pipe of the platform with one instance for each of `instances`
// opens, which a client may open and the module must refuse.
class PipeServer {
 public:
  PipeServer(const std::wstring& name, int instances) : name_(L"\\\\.\\pipe\\" + name) {
    for (int i = 0; i < instances; ++i) {
      handles_.push_back(CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                          static_cast<DWORD>(instances), 4096, 4096, 0, nullptr));
    }
  }
  ~PipeServer() {
    for (HANDLE handle : handles_) {
      if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
      }
    }
  }
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;

  bool Made() const {
    return !handles_.empty() && handles_.front() != INVALID_HANDLE_VALUE && handles_.back() != INVALID_HANDLE_VALUE;
  }
  const std::wstring& Name() const { return name_; }

 private:
  std::wstring name_;
  std::vector<HANDLE> handles_;
};

constexpr DWORD kIdentificationOnly = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;

// Each open of `path` asked for identification only, and there were `opens`.
void ExpectIdentificationOnly(const CreateFileRecorder& recorder, const std::wstring& path, std::size_t opens) {
  const std::vector<DWORD> flags = recorder.FlagsFor(path);
  EXPECT_EQ(flags.size(), opens) << Ascii(path);
  for (const DWORD f : flags) {
    // The impersonation level is two bits of its own: identification, not
    // anonymous, impersonation or delegation.
    EXPECT_EQ(f & (SECURITY_SQOS_PRESENT | SECURITY_DELEGATION), kIdentificationOnly)
        << Ascii(path) << " opened with flags 0x" << std::hex << f;
  }
}

TEST(CallerPathOpen, EveryOpenOfACallersPathAsksForIdentificationOnly) {
  Ref<IDigest> digest;
  ASSERT_EQ(CreateDigest(digest), S_OK);
  Ref<_MD5> md5;
  ASSERT_EQ(CreateMd5(md5), S_OK);
  ScratchFolder folder;
  const std::wstring abc = folder.Write(L"abc.bin", "abc");
  const std::wstring a = folder.Write(L"a.bin", "a");
  PipeServer pipe(L"corvanta-open-flags-" + std::to_wstring(GetCurrentProcessId()), 4);
  ASSERT_TRUE(pipe.Made());

  const CreateFileRecorder recorder;
  ASSERT_TRUE(recorder.Recording()) << "the module imports no CreateFileW of kernel32";

  Bstr path(abc.c_str());
  Bstr result;
  EXPECT_EQ(digest->HashFile(path.Get(), result.Out()), S_OK);
  EXPECT_EQ(Ascii(result), "900150983cd24fb0d6963f7d28e17f72");
  Bstr pipePath(pipe.Name().c_str());
  EXPECT_EQ(digest->HashFile(pipePath.Get(), result.Out()), RuntimeErrorStatus(75));
  TakeErrorInfo();

  const Variant paths = TextArrayVariant({a, pipe.Name(), abc});
  Variant digests;
  ASSERT_EQ(digest->HashFiles(paths.Get(), digests.Out()), S_OK);

  Bstr md5Path(abc.c_str());
  EXPECT_EQ(md5->Md5_File(md5Path.InOut(), result.Out()), S_OK);
  EXPECT_EQ(Ascii(result), "D6963F7D90015098");
  Bstr md5Pipe(pipe.Name().c_str());
  EXPECT_EQ(md5->Md5_File(md5Pipe.InOut(), result.Out()), S_OK);
  EXPECT_EQ(Ascii(result), "");

  ExpectIdentificationOnly(recorder, abc, 3);
  ExpectIdentificationOnly(recorder, a, 1);
  ExpectIdentificationOnly(recorder, pipe.Name(), 3);
}

}  // namespace
}  // namespace corvanta::client
