// The identifiers that clients bind to: the type library, the interface
// _MD5, the class MD5 and its ProgID.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

// {D74C825E-DC67-46CB-96B2-FE61DADE7FED}
inline constexpr GUID LIBID_CorvantaMD5 = {
    0xD74C825E, 0xDC67, 0x46CB, {0x96, 0xB2, 0xFE, 0x61, 0xDA, 0xDE, 0x7F, 0xED}};
// {1D70A896-8A3F-40ED-A090-3F98E996CEBB}
inline constexpr IID IID__MD5 = {0x1D70A896, 0x8A3F, 0x40ED, {0xA0, 0x90, 0x3F, 0x98, 0xE9, 0x96, 0xCE, 0xBB}};
// {B80A2882-1861-4030-98B5-08898D17558E}
inline constexpr CLSID CLSID_MD5 = {0xB80A2882, 0x1861, 0x4030, {0x98, 0xB5, 0x08, 0x89, 0x8D, 0x17, 0x55, 0x8E}};
// {00020424-0000-0000-C000-000000000046}, the platform's marshaller for
// interfaces described by a type library.
inline constexpr CLSID CLSID_AutomationMarshaller = {
    0x00020424, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr OLECHAR kLibraryName[] = OLESTR("CorvantaMD5");
inline constexpr OLECHAR kInterfaceName[] = OLESTR("_MD5");
inline constexpr OLECHAR kProgId[] = OLESTR("CorvantaMD5.MD5");
// The source named in the error information of a failing member.
inline constexpr OLECHAR kErrorSource[] = OLESTR("CorvantaMD5.MD5");
inline constexpr OLECHAR kVersionText[] = OLESTR("1.0");
inline constexpr unsigned short kLibraryMajorVersion = 1;
inline constexpr unsigned short kLibraryMinorVersion = 0;

}  // namespace corvanta
