// Calls from a second single-threaded apartment through a pointer that the
// platform marshalled from the type library: texts, written-back
// arguments, byte arrays and failure statuses arrive. (Wine does not carry
// the error information across; Windows does, so only the status is
// required here.)
#include <gtest/gtest.h>

#include <string>

#include "client_support.h"

namespace corvanta::client {
namespace {

// A thread of its own apartment that creates an MD5 object, hands it out
// marshalled in a stream, and serves calls until it is told to quit.
class OwningApartment {
 public:
  OwningApartment() {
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
  HRESULT Unmarshal(Ref<_MD5>& proxy) {
    IStream* stream = stream_;
    stream_ = nullptr;
    return CoGetInterfaceAndReleaseStream(stream, IID__MD5, proxy.OutVoid());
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
    Ref<_MD5> object;
    if (SUCCEEDED(status_)) {
      status_ = CreateMd5(object);
    }
    if (SUCCEEDED(status_)) {
      object_ = object.Get();
      status_ = CoMarshalInterThreadInterfaceInStream(IID__MD5, object.Get(), &stream_);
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

  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  HRESULT status_ = E_FAIL;
  IStream* stream_ = nullptr;
  const void* object_ = nullptr;
};

TEST(SecondApartment, CallsThroughTheMarshalledPointer) {
  OwningApartment owner;
  ASSERT_EQ(owner.status(), S_OK);
  Ref<_MD5> proxy;
  ASSERT_EQ(owner.Unmarshal(proxy), S_OK);
  EXPECT_NE(static_cast<const void*>(proxy.Get()), owner.object()) << "a proxy, not the object itself";

  Bstr text(L"abc");
  Bstr digest;
  ASSERT_EQ(proxy->MD5(text.InOut(), digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "D6963F7D90015098");
  EXPECT_EQ(text.Text(), L"abc");
  Bstr registerA;
  ASSERT_EQ(proxy->get_RegisterA(registerA.Out()), S_OK);
  EXPECT_EQ(Ascii(registerA), "-1739587184");

  LONG value = 1;
  LONG bits = 33;
  LONG result = 0;
  ASSERT_EQ(proxy->LongLeftRotate(&value, &bits, &result), S_OK);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(bits, 1);

  ASSERT_EQ(proxy->MD5Init(), S_OK);
  ByteSafeArray bytes(BytesOf("abc"));
  LONG length = 3;
  ASSERT_EQ(proxy->MD5Update(&length, bytes.InOut()), S_OK);
  EXPECT_EQ(length, 3);
  ASSERT_EQ(proxy->MD5Final(), S_OK);
  Bstr values;
  ASSERT_EQ(proxy->GetValues(values.Out()), S_OK);
  EXPECT_EQ(Ascii(values), "D6963F7D90015098");
}

TEST(SecondApartment, FailureStatusesArrive) {
  OwningApartment owner;
  ASSERT_EQ(owner.status(), S_OK);
  Ref<_MD5> proxy;
  ASSERT_EQ(owner.Unmarshal(proxy), S_OK);

  const std::wstring letters(32768, L'a');
  Bstr text(letters.c_str(), static_cast<UINT>(letters.size()));
  Bstr digest;
  EXPECT_EQ(proxy->MD5(text.InOut(), digest.Out()), RuntimeErrorStatus(6));
  EXPECT_EQ(digest.Get(), nullptr);

  ByteSafeArray three(BytesOf("abc"));
  LONG length = 4;
  EXPECT_EQ(proxy->MD5Update(&length, three.InOut()), RuntimeErrorStatus(9));
}

}  // namespace
}  // namespace corvanta::client
