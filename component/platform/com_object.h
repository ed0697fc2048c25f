// SPDX-License-Identifier: MIT
// The IUnknown plumbing that every object of the component shares:
// QueryInterface over a list of interfaces, reference counting, and what
// the module is told while the object lives.
//
//   class Thing final : public ComObject<Thing, ModuleCounts,
//                                        Exposes<IThing, IID_IThing>,
//                                        Exposes<IOther, IID_IOther>> { ... };
//
// The first interface listed also answers IID_IUnknown, so that every
// IUnknown pointer to the object is the same one.
#pragma once

#include <atomic>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include "linux/unknown.h"
#endif

namespace corvanta {

// The system's interface declarations leave their destructors implicit and
// public. Interfaces and objects derive from them only through the two
// templates below, whose destructors are protected: an interface pointer
// is never deleted, and an object is deleted only by its own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An interface declared on top of a system interface, for example
// `struct _MD5 : InterfaceBase<IDispatch>`; the layout is the base's.
template <typename Base>
struct InterfaceBase : Base {
 protected:
  InterfaceBase() = default;
  InterfaceBase(const InterfaceBase&) = default;
  InterfaceBase& operator=(const InterfaceBase&) = default;
  ~InterfaceBase() = default;
};

// The interface `I`, handed out for each of `Ids` (its own IID and those
// of the interfaces it extends, IUnknown apart).
template <typename I, const IID&... Ids>
struct Exposes {
  using Interface = I;
  static bool Answers(REFIID riid) { return (IsEqualIID(riid, Ids) || ...); }
};

// Objects of the platform layer, which the module does not count.
struct NotCounted {
  static void ObjectCreated() noexcept {}
  static void ObjectDestroyed() noexcept {}
};

// The interface of `object` that answers `riid`, or null.
template <typename First, typename... Rest, typename Object>
void* FindInterface(Object* object, REFIID riid) {
  if (IsEqualIID(riid, IID_IUnknown) || First::Answers(riid)) {
    return static_cast<typename First::Interface*>(object);
  }
  void* found = nullptr;
  static_cast<void>(
      ((Rest::Answers(riid) && (found = static_cast<typename Rest::Interface*>(object)) != nullptr) || ...));
  return found;
}

// QueryInterface for `object`: its interface that answers `riid`, with a
// reference added through the object's own AddRef.
template <typename... Entries, typename Object>
HRESULT QueryInterfaceOf(Object* object, REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) {
    return E_POINTER;
  }
  *ppvObject = FindInterface<Entries...>(object, riid);
  if (*ppvObject == nullptr) {
    return E_NOINTERFACE;
  }
  object->AddRef();
  return S_OK;
}

// An object on the heap: made with one reference by Create, deleted by
// the Release that takes its last one. `Counts` (ObjectCreated and
// ObjectDestroyed) hears of its construction and destruction.
template <typename Derived, typename Counts, typename... Entries>
class ComObject : public Entries::Interface... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  // Makes a new object and hands out its interface `riid`; E_NOINTERFACE
  // (and no object) for an interface it does not have.
  static HRESULT Create(REFIID riid, void** object) noexcept {
    if (object == nullptr) {
      return E_POINTER;
    }
    *object = nullptr;
    auto* created = new (std::nothrow) Derived();
    if (created == nullptr) {
      return E_OUTOFMEMORY;
    }
    const HRESULT hr = created->QueryInterface(riid, object);
    created->Release();
    return hr;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
    return QueryInterfaceOf<Entries...>(this, riid, ppvObject);
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete static_cast<Derived*>(this);
    }
    return left;
  }

 protected:
  ComObject() noexcept { Counts::ObjectCreated(); }
  ~ComObject() { Counts::ObjectDestroyed(); }

 private:
  std::atomic<ULONG> references_{1};
};

// The one object of its kind, alive as long as the module: every reference
// handed out counts with `Counts` until it is released.
template <typename Counts, typename... Entries>
class StaticComObject : public Entries::Interface... {
 public:
  StaticComObject(const StaticComObject&) = delete;
  StaticComObject& operator=(const StaticComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
    return QueryInterfaceOf<Entries...>(this, riid, ppvObject);
  }

  // The counts are the module's; the object itself holds no count.
  ULONG STDMETHODCALLTYPE AddRef() override {
    Counts::ObjectCreated();
    return 2;
  }

  ULONG STDMETHODCALLTYPE Release() override {
    Counts::ObjectDestroyed();
    return 1;
  }

 protected:
  constexpr StaticComObject() noexcept = default;
  ~StaticComObject() = default;
};

#pragma GCC diagnostic pop

}  // namespace corvanta
