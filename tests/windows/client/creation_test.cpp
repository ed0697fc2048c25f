// SPDX-License-Identifier: MIT
// Creation through the platform by ProgID and by CLSID, the interface
// queries, the registry entries that registration wrote, and the module's
// exports and unload answer.
#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "client_support.h"
#include "corvanta_guids.h"

namespace corvanta::client {
namespace {

// The tests need this CLSID to be registered nowhere and unknown to the module. Creation through
// the platform must then fail with REGDB_E_CLASSNOTREG, and the module's own DllGetClassObject
// with CLASS_E_CLASSNOTAVAILABLE.
constexpr CLSID kOtherClass = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};

// Folds one UTF-16 unit at a time, enough for paths that differ only in the case of their letters.
// Both sides of a comparison must pass through it.
std::wstring Folded(std::wstring text) {
  for (wchar_t& c : text) {
    c = static_cast<wchar_t>(std::towlower(c));
  }
  return text;
}

// The default value (name nullptr) or a named value under HKEY_CLASSES_ROOT,
// or "(missing)".
std::string ClassesValue(const std::wstring& key, const wchar_t* name = nullptr) {
  wchar_t buffer[512] = {};
  // The size is counted in bytes, 1024 here. A text that does not fit the 512 characters with its
  // terminator makes the call fail and so reads as "(missing)", just like an absent key.
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
    return "(missing)";
  }
  return Ascii(std::wstring(buffer));
}

// The same lookup for default values that hold a path. It stays wide because Ascii would cut each
// character outside ASCII to one byte, and two different paths could then look equal.
std::wstring WideClassesValue(const std::wstring& key) {
  wchar_t buffer[512] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
    return L"(missing)";
  }
  return buffer;
}

TEST(Creation, ByProgIdAndByClsidGiveObjectsOfTheClass) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"CorvantaMD5.MD5", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_MD5));

  // Creates one object from the CLSID that the ProgID gave and one from the constant, so a fault
  // in the ProgID lookup does not hide one in creation by CLSID.
  for (const CLSID& which : {clsid, CLSID_MD5}) {
    Ref<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(which, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.OutVoid()), S_OK);
    Ref<IDispatch> dispatch;
    Ref<_MD5> md5;
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, dispatch.OutVoid()), S_OK);
    EXPECT_EQ(object->QueryInterface(IID__MD5, md5.OutVoid()), S_OK);
    // COM requires a refused query to set the out pointer to null as well as to return
    // E_NOINTERFACE, so both are checked.
    Ref<IPersist> persist;
    EXPECT_EQ(object->QueryInterface(IID_IPersist, persist.OutVoid()), E_NOINTERFACE);
    EXPECT_EQ(persist.Get(), nullptr);

    // One object: every interface leads back to the same IUnknown.
    Ref<IUnknown> identity;
    ASSERT_EQ(md5->QueryInterface(IID_IUnknown, identity.OutVoid()), S_OK);
    EXPECT_EQ(identity.Get(), object.Get());

    // The sixteen digits are the third and then the first 32-bit group of the usual digest
    // 90015098 3cd24fb0 d6963f7d 28e17f72, in upper case.
    Bstr text(L"abc");
    Bstr digest;
    ASSERT_EQ(md5->MD5(text.InOut(), digest.Out()), S_OK);
    EXPECT_EQ(Ascii(digest), "D6963F7D90015098");
  }
}

TEST(Creation, ObjectsAreIndependent) {
  Ref<_MD5> first;
  Ref<_MD5> second;
  ASSERT_EQ(CreateMd5(first), S_OK);
  ASSERT_EQ(CreateMd5(second), S_OK);
  // Only the first object is initialised. 1732584193 is 0x67452301, the starting value of MD5's
  // register A; the second object must still read 0, which it would not if the registers were
  // shared by the module.
  ASSERT_EQ(first->MD5Init(), S_OK);
  Bstr a;
  ASSERT_EQ(first->get_RegisterA(a.Out()), S_OK);
  EXPECT_EQ(Ascii(a), "1732584193");
  ASSERT_EQ(second->get_RegisterA(a.Out()), S_OK);
  EXPECT_EQ(Ascii(a), "0");
}

TEST(Creation, UnknownClassAndAggregationAreRefused) {
  Ref<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(kOtherClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.OutVoid()),
            REGDB_E_CLASSNOTREG);

  // The class object is fetched so that CreateInstance can be called on it directly. The outer
  // object is a real one and IID_IUnknown is the one interface COM allows when aggregating, so the
  // refusal can only be about aggregation itself.
  Ref<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_MD5, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.OutVoid()), S_OK);
  Ref<IUnknown> outer;
  ASSERT_EQ(CoCreateInstance(CLSID_MD5, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, outer.OutVoid()), S_OK);
  EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, object.OutVoid()), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object.Get(), nullptr);
}

TEST(Registration, ClassProgIdTypeLibraryAndInterfaceEntries) {
  // The wide first literal makes the whole concatenation wide, so the GUID macros can stay narrow
  // and also serve the comparisons with Ascii text below.
  const std::wstring clsidKey = L"CLSID\\{" CORVANTA_CLSID_MD5_TEXT "}";
  EXPECT_EQ(Folded(WideClassesValue(clsidKey + L"\\InprocServer32")), Folded(ModulePath()));
  EXPECT_EQ(ClassesValue(clsidKey + L"\\InprocServer32", L"ThreadingModel"), "Apartment");
  EXPECT_EQ(ClassesValue(clsidKey + L"\\ProgID"), "CorvantaMD5.MD5");
  EXPECT_EQ(ClassesValue(clsidKey + L"\\TypeLib"), "{" CORVANTA_LIBID_TEXT "}");
  EXPECT_EQ(ClassesValue(clsidKey + L"\\Version"), "1.0");
  EXPECT_EQ(ClassesValue(L"CorvantaMD5.MD5\\CLSID"), "{" CORVANTA_CLSID_MD5_TEXT "}");

  const std::wstring interfaceKey = L"Interface\\{" CORVANTA_IID_MD5_TEXT "}";
  EXPECT_EQ(ClassesValue(interfaceKey), "_MD5");
  // This is the class of the Automation marshaller, which builds proxies from the type library
  // named under TypeLib. Calls from another apartment depend on this entry and on the next one.
  EXPECT_EQ(ClassesValue(interfaceKey + L"\\ProxyStubClsid32"), "{00020424-0000-0000-C000-000000000046}");
  EXPECT_EQ(ClassesValue(interfaceKey + L"\\TypeLib"), "{" CORVANTA_LIBID_TEXT "}");

  const std::wstring libraryKey = L"TypeLib\\{" CORVANTA_LIBID_TEXT "}\\1.0";
  EXPECT_EQ(ClassesValue(libraryKey), "CorvantaMD5");
  // The "0" in the key is the neutral locale. The last part follows the architecture of the test
  // program, so the program and the module must be built for the same one.
  EXPECT_EQ(Folded(WideClassesValue(libraryKey + L"\\0\\" + kSystemKindKey)), Folded(ModulePath()));
  // No library flags; Wine writes the loader's "from a file" flag (8) too.
  const std::string flags = ClassesValue(libraryKey + L"\\FLAGS");
  EXPECT_TRUE(flags == "0" || flags == "8") << flags;
  Bstr path;
  ASSERT_EQ(QueryPathOfRegTypeLib(LIBID_CorvantaMD5, 1, 0, 0, path.Out()), S_OK);
  EXPECT_EQ(Folded(path.Text()), Folded(ModulePath()));
}

// The module as loaded by the platform, reached by its own exports.
class Module : public ::testing::Test {
 protected:
  using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

  // Loading the module here keeps it mapped, and the two function pointers valid, until TearDown.
  // A failed assertion skips the test body but not TearDown, which therefore checks module_ for
  // null.
  void SetUp() override {
    module_ = LoadLibraryW(ModulePath().c_str());
    ASSERT_NE(module_, nullptr);
    canUnloadNow_ = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(GetProcAddress(module_, "DllCanUnloadNow")));
    getClassObject_ =
        reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    ASSERT_NE(canUnloadNow_, nullptr);
    ASSERT_NE(getClassObject_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }

  HMODULE module_ = nullptr;
  CanUnloadNow canUnloadNow_ = nullptr;
  GetClassObject getClassObject_ = nullptr;
};

TEST_F(Module, ExportsTheFourEntryPointsUnderPlainNames) {
  for (const char* name : {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"}) {
    EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  }
  // On 32-bit x86 a stdcall function is decorated with the size of its arguments, 12 for three of
  // 4 bytes. COM looks the entry points up by their plain names, so the decorated ones must not be
  // what is exported.
  EXPECT_EQ(GetProcAddress(module_, "DllCanUnloadNow@0"), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "_DllGetClassObject@12"), nullptr);
}

TEST_F(Module, ClassObjectOnlyForTheClassMd5) {
  Ref<IClassFactory> factory;
  EXPECT_EQ(getClassObject_(kOtherClass, IID_IClassFactory, factory.OutVoid()), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory.Get(), nullptr);
  ASSERT_EQ(getClassObject_(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  Ref<_MD5> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__MD5, object.OutVoid()), S_OK);
  // An object that has hashed nothing gives sixteen zeros, which shows that the pointer from the
  // directly fetched class object works.
  Bstr values;
  ASSERT_EQ(object->GetValues(values.Out()), S_OK);
  EXPECT_EQ(Ascii(values), "0000000000000000");
}

TEST_F(Module, MayUnloadOnlyWithoutObjectsAndLocks) {
  // Lets COM drop modules that are no longer in use. The S_OK that follows is the starting point
  // of the test: an object or lock left over from an earlier test would make every later answer
  // meaningless.
  CoFreeUnusedLibraries();
  ASSERT_EQ(canUnloadNow_(), S_OK);

  Ref<IClassFactory> factory;
  ASSERT_EQ(getClassObject_(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  Ref<_MD5> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__MD5, object.OutVoid()), S_OK);
  // The class object goes first, so that only the MD5 object can be what keeps the module in use.
  factory.Reset();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "an object is alive";
  object.Reset();
  EXPECT_EQ(canUnloadNow_(), S_OK);

  ASSERT_EQ(getClassObject_(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  // The lock has to outlive the class object it was taken through. It is undone below through a
  // newly fetched one, so the count must belong to the module; left in place, it would keep the
  // module in use for the tests that follow.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a lock is held";
  ASSERT_EQ(getClassObject_(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

}  // namespace
}  // namespace corvanta::client
