// SPDX-License-Identifier: MIT
// The C++ declaration of the dual interface IDigest of
// CorvantaMD5Digest.idl: IDispatch followed by the members in the IDL's
// order, from slot 7 on, a property's get before its put. Parameters are
// passed by value as the IDL declares them ([in]); a result is the last
// parameter, a pointer to its place. tests/component/interface_slots_test.cpp
// calls every row of the member table through the slot that the row names
// and fails when this order is not the IDL's.
#pragma once

#include "component/platform/com_object.h"
#include "component/platform/platform.h"

struct IDigest : corvanta::InterfaceBase<IDispatch> {
  virtual HRESULT STDMETHODCALLTYPE HashText(BSTR Text, BSTR Encoding, BSTR* result) = 0;                 // slot 7
  virtual HRESULT STDMETHODCALLTYPE HashBytes(VARIANT Bytes, BSTR* result) = 0;                           // slot 8
  virtual HRESULT STDMETHODCALLTYPE HashFile(BSTR Path, BSTR* result) = 0;                                // slot 9
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;                                                          // slot 10
  virtual HRESULT STDMETHODCALLTYPE Update(VARIANT Bytes) = 0;                                            // slot 11
  virtual HRESULT STDMETHODCALLTYPE UpdateText(BSTR Text, BSTR Encoding) = 0;                             // slot 12
  virtual HRESULT STDMETHODCALLTYPE Finish(BSTR* result) = 0;                                             // slot 13
  virtual HRESULT STDMETHODCALLTYPE Hmac(VARIANT Key, VARIANT Message, BSTR Encoding, BSTR* result) = 0;  // slot 14
  virtual HRESULT STDMETHODCALLTYPE get_Bytes(VARIANT* result) = 0;                                       // slot 15
  virtual HRESULT STDMETHODCALLTYPE get_Base64(BSTR* result) = 0;                                         // slot 16
  virtual HRESULT STDMETHODCALLTYPE get_Uppercase(VARIANT_BOOL* result) = 0;                              // slot 17
  virtual HRESULT STDMETHODCALLTYPE put_Uppercase(VARIANT_BOOL value) = 0;                                // slot 18
  virtual HRESULT STDMETHODCALLTYPE get_TotalBytes(double* result) = 0;                                   // slot 19
  virtual HRESULT STDMETHODCALLTYPE HashFiles(VARIANT Paths, VARIANT* result) = 0;                        // slot 20

 protected:
  IDigest() = default;
  IDigest(const IDigest&) = default;
  IDigest& operator=(const IDigest&) = default;
  ~IDigest() = default;
};
