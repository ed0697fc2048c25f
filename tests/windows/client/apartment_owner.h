// SPDX-License-Identifier: MIT
// A thread of its own single-threaded apartment that creates an object,
// hands it out marshalled in a stream, and serves calls until it is told
// to quit: the calling apartment gets a proxy that the platform builds
// from the interface's registered type library.
#pragma once

#include "client_support.h"

namespace corvanta::client {

template <typename Interface>
class OwningApartment {
 public:
  using Create = HRESULT (*)(Ref<Interface>&);

  OwningApartment(Create create, const IID& iid) : create_(create), iid_(iid) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &OwningApartment::Run, this, 0, &threadId_);
    if (thread_ != nullptr) {
      WaitForSingleObject(ready_, INFINITE);
    }
  }
  OwningApartment(const OwningApartment&) = delete;
  OwningApartment& operator=(const OwningApartment&) = delete;
  ~OwningApartment() {
    if (thread_ != nullptr) {
      PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
    CloseHandle(ready_);
  }

  HRESULT status() const { return status_; }
  // The object's own address in its apartment.
  const void* object() const { return object_; }

  // The pointer for the calling apartment; only once.
  HRESULT Unmarshal(Ref<Interface>& proxy) {
    IStream* stream = stream_;
    stream_ = nullptr;
    return CoGetInterfaceAndReleaseStream(stream, iid_, proxy.OutVoid());
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<OwningApartment*>(self)->Serve();
    return 0;
  }

  void Serve() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
    status_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Ref<Interface> object;
    if (SUCCEEDED(status_)) {
      status_ = create_(object);
    }
    if (SUCCEEDED(status_)) {
      object_ = object.Get();
      status_ = CoMarshalInterThreadInterfaceInStream(iid_, object.Get(), &stream_);
    }
    SetEvent(ready_);
    if (SUCCEEDED(status_)) {
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
      }
    }
    object.Reset();
    CoUninitialize();
  }

  Create create_;
  IID iid_;
  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  HRESULT status_ = E_FAIL;
  IStream* stream_ = nullptr;
  const void* object_ = nullptr;
};

}  // namespace corvanta::client
