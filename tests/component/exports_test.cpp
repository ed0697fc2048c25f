// SPDX-License-Identifier: MIT
// The module's exports: the class object, the unload query and
// registration.
#include <gtest/gtest.h>

#include <string>
#if !defined(_WIN32)
#include <thread>
#endif
#include <vector>

#include "component/com_support.h"
#include "component/module_path.h"
#include "corvanta_guids.h"

namespace corvanta::testing {
namespace {

// {12345678-1234-1234-0102-030405060708}
constexpr CLSID kForeignClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

// `out` starts as its own address, so finding null afterwards proves that the refusing call
// cleared it. The foreign class is asked for with an interface that the class object does have, so
// only the class can be the cause of the refusal; the next call swaps the two roles.
TEST(ClassObject, OnlyTheClassMD5HasOne) {
  void* out = &out;
  EXPECT_EQ(DllGetClassObject(kForeignClass, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  out = &out;
  EXPECT_EQ(DllGetClassObject(CLSID_MD5, IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, nullptr), E_POINTER);

  Ref<IUnknown> unknown;
  EXPECT_EQ(DllGetClassObject(CLSID_MD5, IID_IUnknown, unknown.OutVoid()), S_OK);
  EXPECT_TRUE(unknown);
}

// Two requests under different interfaces must yield one address once both are seen as IUnknown,
// the interface by which COM decides identity. The first line demands an idle module, so a
// reference leaked by an earlier test shows up here and not as a wrong result further down.
TEST(ClassObject, IsOneObjectWhoseEveryReferenceKeepsTheModule) {
  ASSERT_EQ(DllCanUnloadNow(), S_OK);
  Ref<IClassFactory> first;
  Ref<IUnknown> second;
  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, first.OutVoid()), S_OK);
  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IUnknown, second.OutVoid()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(first.Get()), second.Get());
  // Dropping one of two references must leave the module in use. A count that noted only whether
  // the class object had been handed out would already answer S_OK here.
  first.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  second.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ClassObject, CreatesIndependentObjectsAndRefusesAggregation) {
  Ref<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  Ref<IDispatch> first;
  Ref<_MD5> second;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, first.OutVoid()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__MD5, second.OutVoid()), S_OK);
  // The two objects are asked for under different interfaces, so the _MD5 pointer is cast to
  // IDispatch to compare like with like.
  EXPECT_NE(static_cast<IDispatch*>(second.Get()), first.Get());

  // The outer object is a real one and the interface asked for is IUnknown, the only one COM
  // permits when aggregating. That leaves the non-null outer pointer itself as the reason for the
  // refusal.
  Ref<IUnknown> outer;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, outer.OutVoid()), S_OK);
  void* out = &out;
  EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  out = &out;
  // The object made is not its own factory, so a creation that cannot supply the interface fails
  // and clears `out`.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// Three things hold the module in turn: the class object, an MD5 object and a server lock. They
// are given up one at a time, and S_OK may come only after the last.
TEST(Unloading, TheModuleStaysWhileAnObjectLivesOrALockIsHeld) {
  ASSERT_EQ(DllCanUnloadNow(), S_OK);
  Ref<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  Ref<_MD5> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__MD5, object.OutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);

  // An extra AddRef and Release on a living object must not change whether the module is held.
  object->AddRef();
  object->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  object.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // the lock is still held

  // The lock belongs to the module and not to the reference it was taken through, so it outlives
  // the released factory and is undone through a newly fetched one.
  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// The lock count must stop at zero. Here it goes 0, 1, 2, 1 and the module stays; if the stray
// unlock took it to -1, the same calls would end at -1 + 1 + 1 - 1 = 0 and the module would seem
// free with a lock outstanding.
TEST(Unloading, AStrayUnlockCannotCancelALockTakenLater) {
  ASSERT_EQ(DllCanUnloadNow(), S_OK);
  Ref<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);  // no lock is held
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // one lock is still held

  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// The Windows toolchain's thread model has no std::thread.
#if !defined(_WIN32)
TEST(Unloading, CountsStayExactWhenManyThreadsCreateAndReleaseAtOnce) {
  ASSERT_EQ(DllCanUnloadNow(), S_OK);
  Ref<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  std::vector<std::thread> threads;
  // Eight threads with 500 rounds each give up to 4000 creations, all through one shared factory.
  // A single lost or doubled count would show in the final queries.
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&factory] {
      for (int i = 0; i < 500; ++i) {
        IUnknown* object = nullptr;
        // The lock is taken before the object goes and dropped after it, so both counts move while
        // other threads move them too. A failed creation skips all three calls, which keeps them
        // balanced.
        if (SUCCEEDED(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)))) {
          factory->LockServer(TRUE);
          object->Release();
          factory->LockServer(FALSE);
        }
      }
    });
  }
  // The threads use `factory` by reference, so all must end before it is reset.
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // the class object itself is still held
  factory.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}
#endif

// Each char becomes one OLECHAR, which is right for ASCII only.
std::basic_string<OLECHAR> Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// The default value (or the value `name`) of HKEY_CLASSES_ROOT\<path>; "-" when absent.
std::basic_string<OLECHAR> ClassesValue(std::string_view path, const OLECHAR* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Wide(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return Wide("-");
  }
  // The zeroed buffer and a size one OLECHAR short of it keep a terminator in place even when the
  // stored string lacks one: of 1024 places at most 1023 are filled. The size counts bytes, not
  // characters.
  OLECHAR buffer[1024] = {};
  DWORD size = sizeof(buffer) - sizeof(OLECHAR);
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  // A value of another type, or one too long for the buffer, also reads as "-".
  if (status != ERROR_SUCCESS || type != REG_SZ) {
    return Wide("-");
  }
  return buffer;
}

TEST(Registration, WritesTheClassProgIdTypeLibraryAndInterfaceAndRemovesThemAgain) {
  const std::basic_string<OLECHAR> module = ModulePath();
  ASSERT_FALSE(module.empty());
  ASSERT_EQ(DllRegisterServer(), S_OK);

  CLSID found = GUID_NULL;
  ASSERT_EQ(CLSIDFromProgID(kProgId, &found), S_OK);
  EXPECT_TRUE(IsEqualCLSID(found, CLSID_MD5));
  const std::string clsid = "CLSID\\{" CORVANTA_CLSID_MD5_TEXT "}";
  EXPECT_EQ(ClassesValue(clsid + "\\InprocServer32"), module);
  EXPECT_EQ(ClassesValue(clsid + "\\InprocServer32", OLESTR("ThreadingModel")), Wide("Apartment"));
  EXPECT_EQ(ClassesValue(clsid + "\\ProgID"), Wide("CorvantaMD5.MD5"));
  EXPECT_EQ(ClassesValue(clsid + "\\TypeLib"), Wide("{" CORVANTA_LIBID_TEXT "}"));
  EXPECT_EQ(ClassesValue(clsid + "\\Version"), Wide("1.0"));
  EXPECT_EQ(ClassesValue("CorvantaMD5.MD5\\CLSID"), Wide("{" CORVANTA_CLSID_MD5_TEXT "}"));
  const std::string library = "TypeLib\\{" CORVANTA_LIBID_TEXT "}\\1.0";
  EXPECT_EQ(ClassesValue(library), Wide("CorvantaMD5"));
#if defined(_WIN64)
  // The subkey follows the pointer size of the module; a build without _WIN64, the non-Windows one
  // included, uses win32.
  EXPECT_EQ(ClassesValue(library + "\\0\\win64"), module);
#else
  EXPECT_EQ(ClassesValue(library + "\\0\\win32"), module);
#endif
  const std::string interfaceKey = "Interface\\{" CORVANTA_IID_MD5_TEXT "}";
  EXPECT_EQ(ClassesValue(interfaceKey), Wide("_MD5"));
  EXPECT_EQ(ClassesValue(interfaceKey + "\\ProxyStubClsid32"), Wide("{00020424-0000-0000-C000-000000000046}"));
  EXPECT_EQ(ClassesValue(interfaceKey + "\\TypeLib"), Wide("{" CORVANTA_LIBID_TEXT "}"));

  // Registering again is no failure.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // One call undoes both registrations: they are not counted.
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(CLSIDFromProgID(kProgId, &found), CO_E_CLASSSTRING);
  EXPECT_EQ(ClassesValue(clsid + "\\InprocServer32"), Wide("-"));
  EXPECT_EQ(ClassesValue("CorvantaMD5.MD5"), Wide("-"));
  EXPECT_EQ(ClassesValue(library), Wide("-"));
  EXPECT_EQ(ClassesValue(interfaceKey), Wide("-"));
  // Unregistering what is already gone is no failure either.
  EXPECT_EQ(DllUnregisterServer(), S_OK);
}

}  // namespace
}  // namespace corvanta::testing
