// SPDX-License-Identifier: MIT
// The C++ declaration of the dual interface _MD5 of CorvantaMD5.idl:
// IDispatch followed by the members in the IDL's order, from slot 7 on.
// Every named parameter is passed by reference; a result is the last
// parameter, a pointer to its place. tests/component/interface_slots_test.cpp
// calls every row of the member table through the slot that the row names
// and fails when this order is not the IDL's.
#pragma once

#include "component/platform/com_object.h"
#include "component/platform/platform.h"

struct _MD5 : corvanta::InterfaceBase<IDispatch> {
  virtual HRESULT STDMETHODCALLTYPE get_RegisterA(BSTR* result) = 0;                            // slot 7
  virtual HRESULT STDMETHODCALLTYPE get_RegisterB(BSTR* result) = 0;                            // slot 8
  virtual HRESULT STDMETHODCALLTYPE get_RegisterC(BSTR* result) = 0;                            // slot 9
  virtual HRESULT STDMETHODCALLTYPE get_RegisterD(BSTR* result) = 0;                            // slot 10
  virtual HRESULT STDMETHODCALLTYPE MD5(BSTR* SourceString, BSTR* result) = 0;                  // slot 11
  virtual HRESULT STDMETHODCALLTYPE Md5_File(BSTR* InFile, BSTR* result) = 0;                   // slot 12
  virtual HRESULT STDMETHODCALLTYPE GetValues(BSTR* result) = 0;                                // slot 13
  virtual HRESULT STDMETHODCALLTYPE MD5Init() = 0;                                              // slot 14
  virtual HRESULT STDMETHODCALLTYPE MD5Final() = 0;                                             // slot 15
  virtual HRESULT STDMETHODCALLTYPE MD5Update(LONG* InputLen, SAFEARRAY** InputBuffer) = 0;     // slot 16
  virtual HRESULT STDMETHODCALLTYPE LongLeftRotate(LONG* value, LONG* Bits, LONG* result) = 0;  // slot 17

 protected:
  _MD5() = default;
  _MD5(const _MD5&) = default;
  _MD5& operator=(const _MD5&) = default;
  ~_MD5() = default;
};
