// SPDX-License-Identifier: MIT
// Basic types and status codes of the platform, with its 32-bit widths.
#pragma once

#include <cstdint>

#if defined(CORVANTA_BUILDING_MODULE)
// Gives the platform's names fixed-width types, so LONG stays 32 bits even where the compiler's
// long has 64, and status codes whose sign tells failure from success. MakeHresult builds the
// failure codes; SUCCEEDED and FAILED read them back.
#define CORVANTA_EXPORT __attribute__((visibility("default")))
#else
#define CORVANTA_EXPORT
#endif

#define WINAPI
// C linkage keeps the exported name unmangled, so two such functions cannot overload one name.
#define STDAPI extern "C" CORVANTA_EXPORT HRESULT
#define STDAPI_(type) extern "C" CORVANTA_EXPORT type
#define STDMETHODCALLTYPE

// A literal in the platform's character type.
#define OLESTR(str) u##str

using BYTE = std::uint8_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
using MEMBERID = std::int32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;
using WCHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using PVOID = void*;
using LPVOID = void*;
using DATE = double;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// All bits are set, so a bitwise complement gives VARIANT_FALSE; the complement of TRUE is -2,
// still nonzero.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Failure codes have the top bit set and exceed the signed range, so the cast makes them negative:
// 0x80004005 becomes -2147467259.
constexpr HRESULT MakeHresult(std::uint32_t value) { return static_cast<HRESULT>(value); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeHresult(0x80004002);
constexpr HRESULT E_POINTER = MakeHresult(0x80004003);
constexpr HRESULT E_ABORT = MakeHresult(0x80004004);
constexpr HRESULT E_FAIL = MakeHresult(0x80004005);
constexpr HRESULT E_UNEXPECTED = MakeHresult(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = MakeHresult(0x80070005);
constexpr HRESULT E_HANDLE = MakeHresult(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057);

// Tests only the sign, so S_FALSE, which is 1, counts as success although it differs from S_OK.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
