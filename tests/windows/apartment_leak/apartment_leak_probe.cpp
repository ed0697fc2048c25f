// SPDX-License-Identifier: MIT
// Measures what calls leave in memory, directly and across apartments:
// the registered MD5 object and a do-nothing object of the same interface
// (DoNothingReference.idl, whose type library this program carries and
// registers while it runs) live in the main single-threaded apartment,
// which pumps messages. Each member is called there directly, then from a
// thread of the multithreaded apartment through the proxy that the
// platform builds from each type library. Before and after a run of calls
// the program counts the busy bytes of every heap and the working set.
//
//   apartment_leak_probe.exe [CALLS]
//
// Prints a table of the bytes that one call leaves, and exits with 1 when
// a call of the component leaves more on the heaps than the same call of
// the do-nothing object (by kMarginBytes), or when a call fails. What the
// platform's marshalling keeps, it keeps for both objects alike. The
// figures found under Wine are in README.md beside this file.
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "component/identifiers.h"
#include "component/md5_interface.h"

namespace {

using corvanta::CLSID_MD5;
using corvanta::IID__MD5;

// The identifiers of DoNothingReference.idl.
constexpr GUID kDoNothingLibrary = {0x111B0A43, 0xA4CF, 0x4AD9, {0x91, 0xFE, 0x89, 0x42, 0x6C, 0xA9, 0x4F, 0xAD}};
constexpr IID kDoNothingInterface = {0x7496A118, 0x8C87, 0x4FA4, {0x8A, 0x67, 0x61, 0x53, 0x3C, 0x9F, 0x1A, 0xFA}};
#if defined(_WIN64)
constexpr SYSKIND kSystemKind = SYS_WIN64;
#else
constexpr SYSKIND kSystemKind = SYS_WIN32;
#endif

// More per call than the do-nothing object's is the component's own.
constexpr double kMarginBytes = 8.0;
constexpr int kWarmUpCalls = 500;
constexpr UINT kLongestText = 32767;
constexpr HRESULT kOverflow = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 6);

// The members of _MD5 doing nothing: texts come back as one constant, the
// arguments stay as they came.
class DoNothing final : public _MD5 {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kDoNothingInterface)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&count_)); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE get_RegisterA(BSTR* result) override { return Constant(result); }
  HRESULT STDMETHODCALLTYPE get_RegisterB(BSTR* result) override { return Constant(result); }
  HRESULT STDMETHODCALLTYPE get_RegisterC(BSTR* result) override { return Constant(result); }
  HRESULT STDMETHODCALLTYPE get_RegisterD(BSTR* result) override { return Constant(result); }
  // Fails, as MD5 does, for a text longer than any it digests; it reports
  // nothing more.
  HRESULT STDMETHODCALLTYPE MD5(BSTR* text, BSTR* result) override {
    if (SysStringLen(*text) > kLongestText) {
      *result = nullptr;
      return kOverflow;
    }
    return Constant(result);
  }
  HRESULT STDMETHODCALLTYPE Md5_File(BSTR*, BSTR* result) override { return Constant(result); }
  HRESULT STDMETHODCALLTYPE GetValues(BSTR* result) override { return Constant(result); }
  HRESULT STDMETHODCALLTYPE MD5Init() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MD5Final() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MD5Update(LONG*, SAFEARRAY**) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LongLeftRotate(LONG*, LONG*, LONG* result) override {
    *result = 0;
    return S_OK;
  }

 private:
  static HRESULT Constant(BSTR* result) {
    *result = SysAllocString(L"D6963F7D90015098");
    return *result == nullptr ? E_OUTOFMEMORY : S_OK;
  }

  LONG count_ = 1;
};

// The busy bytes of every heap of the process.
double HeapBytesInUse() {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  double total = 0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!HeapLock(heaps[i])) {
      continue;
    }
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
        total += static_cast<double>(entry.cbData);
      }
    }
    HeapUnlock(heaps[i]);
  }
  return total;
}

// The process's resident bytes (its working set).
double ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
    return 0;
  }
  return static_cast<double>(counters.WorkingSetSize);
}

// The arguments that the calls share; each call frees what it is handed.
struct Arguments {
  BSTR text = nullptr;
  BSTR longText = nullptr;
  BSTR path = nullptr;
  SAFEARRAY* bytes = nullptr;
};

using Call = HRESULT (*)(_MD5* object, Arguments& arguments);

// Calls a member whose result is a text, and frees the text.
template <typename Body>
HRESULT FreeingTheResult(Body&& body) {
  BSTR result = nullptr;
  const HRESULT status = body(&result);
  SysFreeString(result);
  return status;
}

struct Member {
  const char* name;
  Call call;
};

const Member kMembers[] = {
    {"MD5", [](_MD5* o, Arguments& a) { return FreeingTheResult([&](BSTR* r) { return o->MD5(&a.text, r); }); }},
    {"MD5 (error 6)",
     [](_MD5* o, Arguments& a) {
       return FreeingTheResult([&](BSTR* r) { return o->MD5(&a.longText, r) == kOverflow ? S_OK : E_FAIL; });
     }},
    {"Md5_File",
     [](_MD5* o, Arguments& a) { return FreeingTheResult([&](BSTR* r) { return o->Md5_File(&a.path, r); }); }},
    {"MD5Update",
     [](_MD5* o, Arguments& a) {
       LONG length = 3;
       return o->MD5Update(&length, &a.bytes);
     }},
    {"GetValues", [](_MD5* o, Arguments&) { return FreeingTheResult([&](BSTR* r) { return o->GetValues(r); }); }},
    {"LongLeftRotate",
     [](_MD5* o, Arguments&) {
       LONG value = 1;
       LONG bits = 3;
       LONG result = 0;
       return o->LongLeftRotate(&value, &bits, &result);
     }},
};

constexpr std::size_t kMemberCount = sizeof kMembers / sizeof kMembers[0];

// The bytes that one call leaves on the heaps and in the working set.
struct Growth {
  double heap = 0;
  double residentBytes = 0;
  bool failed = false;
};
using Growths = std::array<Growth, kMemberCount>;

Growth Measure(_MD5* object, const Member& member, Arguments& arguments, int calls) {
  Growth growth;
  for (int i = 0; i < kWarmUpCalls; ++i) {
    growth.failed |= FAILED(member.call(object, arguments));
  }
  const double heap = HeapBytesInUse();
  const double residentBytes = ResidentBytes();
  for (int i = 0; i < calls; ++i) {
    growth.failed |= FAILED(member.call(object, arguments));
  }
  growth.heap = (HeapBytesInUse() - heap) / calls;
  growth.residentBytes = (ResidentBytes() - residentBytes) / calls;
  return growth;
}

// Every member, one after the other, on fresh arguments.
Growths MeasureMembers(_MD5* object, const std::wstring& file, int calls) {
  Arguments arguments;
  arguments.text = SysAllocString(L"abc");
  arguments.longText = SysAllocStringLen(nullptr, kLongestText + 1);
  for (UINT i = 0; i <= kLongestText; ++i) {
    arguments.longText[i] = L'a';
  }
  arguments.path = SysAllocString(file.c_str());
  SAFEARRAYBOUND bound{3, 0};
  arguments.bytes = SafeArrayCreate(VT_UI1, 1, &bound);
  object->MD5Init();
  Growths growths;
  for (std::size_t i = 0; i < kMemberCount; ++i) {
    growths[i] = Measure(object, kMembers[i], arguments, calls);
  }
  SysFreeString(arguments.text);
  SysFreeString(arguments.longText);
  SysFreeString(arguments.path);
  SafeArrayDestroy(arguments.bytes);
  return growths;
}

// The growth of the do-nothing object and of the component, called the
// same way.
struct Pair {
  Growths ofReference;
  Growths ofComponent;
};

struct Run {
  IStream* reference = nullptr;
  IStream* component = nullptr;
  std::wstring file;
  int calls = 0;
  bool unmarshalled = false;
  Pair proxied;
};

DWORD WINAPI CallFromTheMultithreadedApartment(void* parameter) {
  Run& run = *static_cast<Run*>(parameter);
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    return 0;
  }
  _MD5* reference = nullptr;
  _MD5* component = nullptr;
  if (SUCCEEDED(
          CoGetInterfaceAndReleaseStream(run.reference, kDoNothingInterface, reinterpret_cast<void**>(&reference))) &&
      SUCCEEDED(CoGetInterfaceAndReleaseStream(run.component, IID__MD5, reinterpret_cast<void**>(&component)))) {
    run.unmarshalled = true;
    run.proxied.ofReference = MeasureMembers(reference, run.file, run.calls);
    run.proxied.ofComponent = MeasureMembers(component, run.file, run.calls);
  }
  if (reference != nullptr) {
    reference->Release();
  }
  if (component != nullptr) {
    component->Release();
  }
  CoUninitialize();
  return 0;
}

// Prints the table and counts the members for which a call of the
// component leaves more than the same call of the do-nothing object.
int Report(const Pair& direct, const Pair& proxied, int calls) {
  std::printf(
      "bytes that one call leaves, over %d calls of each member: on the heaps (their busy blocks), and\n"
      "resident (the working set); through a proxy from the MTA to the objects in the main STA, and directly\n"
      "in that STA\n",
      calls);
  std::printf("%-15s %11s %11s %11s %11s %11s %11s %11s %11s\n", "", "do-nothing", "component", "do-nothing",
              "component", "do-nothing", "component", "do-nothing", "component");
  std::printf("%-15s %11s %11s %11s %11s %11s %11s %11s %11s\n", "member", "direct heap", "direct heap", "direct RSS",
              "direct RSS", "proxy heap", "proxy heap", "proxy RSS", "proxy RSS");
  int failures = 0;
  for (std::size_t i = 0; i < kMemberCount; ++i) {
    const bool more = direct.ofComponent[i].heap > direct.ofReference[i].heap + kMarginBytes ||
                      proxied.ofComponent[i].heap > proxied.ofReference[i].heap + kMarginBytes;
    const bool failed = direct.ofReference[i].failed || direct.ofComponent[i].failed || proxied.ofReference[i].failed ||
                        proxied.ofComponent[i].failed;
    std::printf("%-15s %11.1f %11.1f %11.1f %11.1f %11.1f %11.1f %11.1f %11.1f%s%s\n", kMembers[i].name,
                direct.ofReference[i].heap, direct.ofComponent[i].heap, direct.ofReference[i].residentBytes,
                direct.ofComponent[i].residentBytes, proxied.ofReference[i].heap, proxied.ofComponent[i].heap,
                proxied.ofReference[i].residentBytes, proxied.ofComponent[i].residentBytes,
                more ? "  MORE THAN THE DO-NOTHING OBJECT" : "", failed ? "  A CALL FAILED" : "");
    failures += more || failed ? 1 : 0;
  }
  return failures;
}

// Registers the type library that this program carries, for the life of
// the object.
class RegisteredReferenceLibrary {
 public:
  RegisteredReferenceLibrary() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ITypeLib* library = nullptr;
    if (length == 0 || length >= MAX_PATH || FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library))) {
      return;
    }
    status_ = RegisterTypeLib(library, path, nullptr);
    library->Release();
  }
  RegisteredReferenceLibrary(const RegisteredReferenceLibrary&) = delete;
  RegisteredReferenceLibrary& operator=(const RegisteredReferenceLibrary&) = delete;
  ~RegisteredReferenceLibrary() {
    if (SUCCEEDED(status_)) {
      UnRegisterTypeLib(kDoNothingLibrary, 1, 0, 0, kSystemKind);
    }
  }
  HRESULT status() const { return status_; }

 private:
  HRESULT status_ = E_FAIL;
};

// A small file for Md5_File, removed again at the end.
std::wstring SmallFile() {
  wchar_t folder[MAX_PATH];
  wchar_t name[MAX_PATH];
  if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"md5", 0, name) == 0) {
    return L"";
  }
  HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, "abc", 3, &written, nullptr);
  CloseHandle(file);
  return name;
}

int Probe(int calls) {
  const RegisteredReferenceLibrary library;
  if (FAILED(library.status())) {
    std::printf("the reference type library could not be registered: 0x%08lX\n",
                static_cast<unsigned long>(library.status()));
    return 2;
  }
  DoNothing doNothing;
  _MD5* component = nullptr;
  HRESULT status =
      CoCreateInstance(CLSID_MD5, nullptr, CLSCTX_INPROC_SERVER, IID__MD5, reinterpret_cast<void**>(&component));
  if (FAILED(status)) {
    std::printf("CoCreateInstance of the registered MD5: 0x%08lX\n", static_cast<unsigned long>(status));
    return 2;
  }
  Run run;
  run.calls = calls;
  run.file = SmallFile();
  // Both called in their own apartment, without a proxy.
  const Pair direct{MeasureMembers(&doNothing, run.file, calls), MeasureMembers(component, run.file, calls)};
  if (FAILED(CoMarshalInterThreadInterfaceInStream(kDoNothingInterface, &doNothing, &run.reference)) ||
      FAILED(CoMarshalInterThreadInterfaceInStream(IID__MD5, component, &run.component))) {
    std::printf("marshalling failed\n");
    component->Release();
    return 2;
  }
  HANDLE thread = CreateThread(nullptr, 0, &CallFromTheMultithreadedApartment, &run, 0, nullptr);
  if (thread == nullptr) {
    component->Release();
    return 2;
  }
  // The apartment that owns both objects serves their calls until the
  // calling thread ends.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
  CloseHandle(thread);
  component->Release();
  DeleteFileW(run.file.c_str());
  if (!run.unmarshalled) {
    std::printf("unmarshalling in the multithreaded apartment failed\n");
    return 2;
  }
  return Report(direct, run.proxied, calls) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (calls <= 0 || FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fprintf(stderr, "usage: %s [CALLS]\n", argv[0]);
    return 2;
  }
  const int result = Probe(calls);
  CoUninitialize();
  return result;
}
