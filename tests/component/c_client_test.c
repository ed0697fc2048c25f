// SPDX-License-Identifier: MIT
/* A client written in C that knows only what a client of the component is
 * given: the module's exports, the GUIDs, the vtable slots and the DISPIDs.
 * It loads the module named on its command line, creates an MD5 object,
 * calls every member through the vtable and through Invoke (named
 * arguments too), and reads the error of a text that is too long. Every
 * structure below is declared here, with the platform's layouts and 32-bit
 * LONG and HRESULT. */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>

#include "corvanta_guids.h"

// Drives the component purely through its binary interface and counts what passes and fails. Load
// fills the function pointers that everything after it calls, so it has to succeed first. main
// then registers the module, follows the ProgID to the class object and creates one MD5 object,
// which it hands to each group of calls in turn: by vtable slot, by DISPID, with named arguments,
// and with a text that overflows. The groups that read the digest registers begin with MD5Init,
// since the object keeps its state between them. At the end everything is released and
// unregistered, and the failure count decides the exit code.
typedef int32_t HRESULT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef struct {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;
typedef struct SAFEARRAY SAFEARRAY;
typedef struct VARIANT VARIANT;
// The two-pointer record sets the size of the union. With 64-bit pointers it takes 16 bytes, and
// with the 8 bytes of vt and the reserved words a VARIANT is 24 bytes. Arrays of arguments are
// stepped through by that size, so it must match the module's.
struct VARIANT {
  uint16_t vt;
  uint16_t wReserved1, wReserved2, wReserved3;
  union {
    int64_t llVal;
    LONG lVal;
    BSTR bstrVal;
    SAFEARRAY* parray;
    VARIANT* pvarVal;
    void* byref;
    void* record[2];
  } u;
};
typedef struct {
  VARIANT* rgvarg;
  int32_t* rgdispidNamedArgs;
  uint32_t cArgs;
  uint32_t cNamedArgs;
} DISPPARAMS;
// The callee fills this in when Invoke returns DISP_E_EXCEPTION. The strings it puts here then
// belong to the caller, who frees them.
typedef struct {
  uint16_t wCode;
  uint16_t wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  uint32_t dwHelpContext;
  void* pvReserved;
  void* pfnDeferredFillIn;
  HRESULT scode;
} EXCEPINFO;

// VT_ARRAY and VT_BYREF are flags added to an element type: VT_BYREF | VT_VARIANT is 0x400C.
enum { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_VARIANT = 12, VT_UI1 = 17, VT_ARRAY = 0x2000, VT_BYREF = 0x4000 };
enum { DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2 };
#define S_OK 0
#define S_FALSE 1
// HRESULT is signed, so the codes with the top bit set are cast to it and compare equal to what
// the calls return.
#define DISP_E_EXCEPTION ((HRESULT)0x80020009u)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004u)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111u)
// The low word is the runtime error number, 6 for overflow.
#define RUNTIME_OVERFLOW ((HRESULT)0x800A0006u)

static const GUID CLSID_MD5 = CORVANTA_CLSID_MD5_INITIALISER;
static const GUID IID__MD5 = CORVANTA_IID_MD5_INITIALISER;
static const GUID IID_IClassFactory = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
static const GUID FOREIGN_CLSID = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

/* An interface pointer points to a pointer to the table of slots. */
typedef void (*Slot)(void);
typedef struct {
  const Slot* vtbl;
} Interface;

// A Slot has no usable signature of its own and must be cast to the matching type below before it
// is called. The object itself is the first argument, and the members' own arguments are passed by
// address, so that a member can write back to them.
typedef ULONG (*ReleaseSlot)(Interface*);
typedef HRESULT (*CreateInstanceSlot)(Interface*, Interface*, const GUID*, void**);
typedef HRESULT (*TextSlot)(Interface*, BSTR*);
typedef HRESULT (*TextToTextSlot)(Interface*, BSTR*, BSTR*);
typedef HRESULT (*VoidSlot)(Interface*);
typedef HRESULT (*UpdateSlot)(Interface*, LONG*, SAFEARRAY**);
typedef HRESULT (*RotateSlot)(Interface*, LONG*, LONG*, LONG*);
typedef HRESULT (*InvokeSlot)(Interface*, int32_t, const GUID*, ULONG, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                              uint32_t*);
typedef HRESULT (*GetIDsOfNamesSlot)(Interface*, const GUID*, OLECHAR**, uint32_t, ULONG, int32_t*);

/* The exports. */
static HRESULT (*DllGetClassObject)(const GUID*, const GUID*, void**);
static HRESULT (*DllCanUnloadNow)(void);
static HRESULT (*DllRegisterServer)(void);
static HRESULT (*DllUnregisterServer)(void);
static BSTR (*SysAllocStringLen)(const OLECHAR*, uint32_t);
static void (*SysFreeString)(BSTR);
static uint32_t (*SysStringLen)(BSTR);
static SAFEARRAY* (*SafeArrayCreateVector)(uint16_t, LONG, ULONG);
static HRESULT (*SafeArrayAccessData)(SAFEARRAY*, void**);
static HRESULT (*SafeArrayUnaccessData)(SAFEARRAY*);
static HRESULT (*SafeArrayDestroy)(SAFEARRAY*);
static void (*VariantInit)(VARIANT*);
static HRESULT (*VariantClear)(VARIANT*);
static HRESULT (*GetErrorInfo)(ULONG, Interface**);
static HRESULT (*CLSIDFromProgID)(const OLECHAR*, GUID*);

static int failures = 0;
static int passes = 0;

// Only failures are printed. The condition is worked out by the caller beforehand, so the calls
// inside it run whatever the outcome, and the test goes on after a failure.
static void Check(int condition, const char* what) {
  if (condition) {
    ++passes;
  } else {
    ++failures;
    printf("FAILED: %s\n", what);
  }
}

static BSTR Ascii(const char* text) {
  OLECHAR wide[256];
  size_t n = strlen(text);
  for (size_t i = 0; i < n; ++i) {
    // The cast through unsigned char keeps a byte above 0x7F from being sign-extended into a
    // different unit.
    wide[i] = (OLECHAR)(unsigned char)text[i];
  }
  return SysAllocStringLen(wide, (uint32_t)n);
}

/* Whether a BSTR holds exactly the ASCII text; frees it. */
static int TakeEquals(BSTR text, const char* expected) {
  size_t n = strlen(expected);
  // The null test comes first, so neither SysStringLen nor the loop reads a null text. A different
  // length also skips the loop, which keeps the index within both strings.
  int same = text != NULL && SysStringLen(text) == n;
  for (size_t i = 0; same && i < n; ++i) {
    same = text[i] == (OLECHAR)(unsigned char)expected[i];
  }
  SysFreeString(text);
  return same;
}

static int SameGuid(const GUID* a, const GUID* b) { return memcmp(a, b, sizeof(GUID)) == 0; }

// Slots count from 0. IUnknown takes 0 to 2, with Release last, and IDispatch takes 3 to 6, so the
// MD5 members start at 7. A class factory has CreateInstance at 3 instead.
static Slot SlotOf(Interface* object, int slot) { return object->vtbl[slot]; }

static void Release(Interface* object) { ((ReleaseSlot)SlotOf(object, 2))(object); }

// The caller owns the array and frees it, either with SafeArrayDestroy or by clearing the VARIANT
// that holds it.
static SAFEARRAY* ByteArray(const char* bytes, ULONG count) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, count);
  void* data = NULL;
  SafeArrayAccessData(array, &data);
  memcpy(data, bytes, count);
  SafeArrayUnaccessData(array);
  return array;
}

static int Load(const char* path) {
  // RTLD_LOCAL keeps the module's symbols out of the global scope, so each export is looked up
  // through this handle.
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == NULL) {
    printf("cannot load %s: %s\n", path, dlerror());
    return 0;
  }
  /* Function pointers are read out of dlsym's object pointer as POSIX allows. */
#define BIND(name)                         \
  *(void**)(&name) = dlsym(module, #name); \
  Check(name != NULL, "export " #name)
  // A missing export is counted and the binding goes on, so one run reports all that are missing.
  BIND(DllGetClassObject);
  BIND(DllCanUnloadNow);
  BIND(DllRegisterServer);
  BIND(DllUnregisterServer);
  BIND(SysAllocStringLen);
  BIND(SysFreeString);
  BIND(SysStringLen);
  BIND(SafeArrayCreateVector);
  BIND(SafeArrayAccessData);
  BIND(SafeArrayUnaccessData);
  BIND(SafeArrayDestroy);
  BIND(VariantInit);
  BIND(VariantClear);
  BIND(GetErrorInfo);
  BIND(CLSIDFromProgID);
#undef BIND
  // Nothing has been checked before Load, so a count of zero means that every export was found.
  return failures == 0;
}

static void CallThroughVtable(Interface* md5, const char* abcFile) {
  BSTR text = NULL;
  ((VoidSlot)SlotOf(md5, 14))(md5); /* MD5Init */
  // After MD5Init the registers hold MD5's standard starting values, shown as signed 32-bit
  // decimals: 0xEFCDAB89, for instance, reads as -271733879. The text is compared only if the call
  // succeeded.
  Check(((TextSlot)SlotOf(md5, 7))(md5, &text) == S_OK && TakeEquals(text, "1732584193"), "slot 7 RegisterA");
  Check(((TextSlot)SlotOf(md5, 8))(md5, &text) == S_OK && TakeEquals(text, "-271733879"), "slot 8 RegisterB");
  Check(((TextSlot)SlotOf(md5, 9))(md5, &text) == S_OK && TakeEquals(text, "-1732584194"), "slot 9 RegisterC");
  Check(((TextSlot)SlotOf(md5, 10))(md5, &text) == S_OK && TakeEquals(text, "271733878"), "slot 10 RegisterD");

  BSTR source = Ascii("abc");
  // The MD5 of "abc" is 900150983cd24fb0d6963f7d28e17f72. The text expected here is its third
  // group of eight digits followed by its first, in upper case: D6963F7D, then 90015098.
  Check(((TextToTextSlot)SlotOf(md5, 11))(md5, &source, &text) == S_OK && TakeEquals(text, "D6963F7D90015098"),
        "slot 11 MD5");
  Check(TakeEquals(source, "abc"), "MD5 leaves its argument");

  BSTR file = Ascii(abcFile);
  Check(((TextToTextSlot)SlotOf(md5, 12))(md5, &file, &text) == S_OK && TakeEquals(text, "D6963F7D90015098"),
        "slot 12 Md5_File");
  SysFreeString(file);

  // The same digest built step by step. The order matters: Init, Update, Final, and only then
  // GetValues.
  Check(((VoidSlot)SlotOf(md5, 14))(md5) == S_OK, "slot 14 MD5Init");
  LONG length = 3;
  SAFEARRAY* bytes = ByteArray("abc", 3);
  Check(((UpdateSlot)SlotOf(md5, 16))(md5, &length, &bytes) == S_OK, "slot 16 MD5Update");
  // MD5Update only borrows the array, so it is still the caller's to destroy.
  SafeArrayDestroy(bytes);
  Check(((VoidSlot)SlotOf(md5, 15))(md5) == S_OK, "slot 15 MD5Final");
  Check(((TextSlot)SlotOf(md5, 13))(md5, &text) == S_OK && TakeEquals(text, "D6963F7D90015098"), "slot 13 GetValues");

  // Rotating 32 bits by 33 is the same as rotating by 1, so 1 becomes 2. The member also changes
  // its arguments: value receives the result and bits the reduced count, 33 - 32 = 1.
  LONG value = 1, bits = 33, rotated = 0;
  Check(((RotateSlot)SlotOf(md5, 17))(md5, &value, &bits, &rotated) == S_OK && rotated == 2 && value == 2 && bits == 1,
        "slot 17 LongLeftRotate writes back");
}

static HRESULT Invoke(Interface* md5, int32_t dispid, uint16_t flags, VARIANT* argumentsLastFirst, uint32_t count,
                      VARIANT* result, EXCEPINFO* exception) {
  DISPPARAMS parameters = {argumentsLastFirst, NULL, count, 0};
  uint32_t argumentError = 0;
  // This overwrites the result without freeing what it held, so a string from an earlier call must
  // have been taken by ResultIs before the same VARIANT is used again.
  VariantInit(result);
  return ((InvokeSlot)SlotOf(md5, 6))(md5, dispid, &IID_NULL, 0, flags, &parameters, result, exception, &argumentError);
}

/* A by-reference VARIANT, the way a script passes a variable. */
static VARIANT RefTo(VARIANT* variable) {
  // The variable is pointed to and not copied: what the callee writes shows up in it, and it must
  // outlive the reference.
  VARIANT reference;
  memset(&reference, 0, sizeof reference);
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.u.pvarVal = variable;
  return reference;
}

static int ResultIs(VARIANT* result, const char* expected) {
  int same = result->vt == VT_BSTR && TakeEquals(result->u.bstrVal, expected);
  // TakeEquals has already freed the string. Marking the result empty keeps a later clear from
  // freeing it again.
  result->vt = VT_EMPTY;
  return same;
}

static void CallThroughInvoke(Interface* md5, const char* abcFile) {
  VARIANT result;
  EXCEPINFO exception;
  memset(&exception, 0, sizeof exception);

  Check(Invoke(md5, 0x60030009, DISPATCH_METHOD, NULL, 0, &result, &exception) == S_OK, "Invoke MD5Init");
  Check(Invoke(md5, 0x68030003, DISPATCH_PROPERTYGET, NULL, 0, &result, &exception) == S_OK &&
            ResultIs(&result, "1732584193"),
        "Invoke RegisterA");
  Check(Invoke(md5, 0x68030002, DISPATCH_PROPERTYGET, NULL, 0, &result, &exception) == S_OK &&
            ResultIs(&result, "-271733879"),
        "Invoke RegisterB");
  Check(Invoke(md5, 0x68030001, DISPATCH_PROPERTYGET, NULL, 0, &result, &exception) == S_OK &&
            ResultIs(&result, "-1732584194"),
        "Invoke RegisterC");
  // Both flags are set together, as late-bound callers do when they cannot tell a property read
  // from a call without arguments.
  Check(Invoke(md5, 0x68030000, DISPATCH_PROPERTYGET | DISPATCH_METHOD, NULL, 0, &result, &exception) == S_OK &&
            ResultIs(&result, "271733878"),
        "Invoke RegisterD");

  VARIANT variable;
  VariantInit(&variable);
  variable.vt = VT_BSTR;
  variable.u.bstrVal = Ascii("abc");
  VARIANT reference = RefTo(&variable);
  Check(Invoke(md5, 0x60030004, DISPATCH_METHOD, &reference, 1, &result, &exception) == S_OK &&
            ResultIs(&result, "D6963F7D90015098"),
        "Invoke MD5 with a variable");
  // This check also frees the string, which is why the variable gets a new one before its next
  // use.
  Check(variable.vt == VT_BSTR && TakeEquals(variable.u.bstrVal, "abc"), "Invoke MD5 leaves the variable");

  variable.vt = VT_BSTR;
  // The reference made above still points at this variable, so the new string reaches Md5_File
  // without a new reference.
  variable.u.bstrVal = Ascii(abcFile);
  Check(Invoke(md5, 0x60030005, DISPATCH_METHOD, &reference, 1, &result, &exception) == S_OK &&
            ResultIs(&result, "D6963F7D90015098"),
        "Invoke Md5_File");
  VariantClear(&variable);

  Check(Invoke(md5, 0x60030009, DISPATCH_METHOD, NULL, 0, &result, &exception) == S_OK, "Invoke MD5Init again");
  VARIANT length, buffer;
  VariantInit(&length);
  VariantInit(&buffer);
  length.vt = VT_I4;
  length.u.lVal = 3;
  // The VARIANT owns the array from here on, and VariantClear below destroys it.
  buffer.vt = VT_ARRAY | VT_UI1;
  buffer.u.parray = ByteArray("abc", 3);
  VARIANT update[2];
  update[0] = RefTo(&buffer); /* InputBuffer, the last argument, comes first */
  update[1] = RefTo(&length);
  Check(Invoke(md5, 0x6003000B, DISPATCH_METHOD, update, 2, &result, &exception) == S_OK, "Invoke MD5Update");
  Check(length.vt == VT_I4 && length.u.lVal == 3, "Invoke MD5Update leaves InputLen");
  VariantClear(&buffer);
  Check(Invoke(md5, 0x6003000A, DISPATCH_METHOD, NULL, 0, &result, &exception) == S_OK, "Invoke MD5Final");
  Check(Invoke(md5, 0x60030007, DISPATCH_METHOD, NULL, 0, &result, &exception) == S_OK &&
            ResultIs(&result, "D6963F7D90015098"),
        "Invoke GetValues");

  VARIANT value, bits;
  VariantInit(&value);
  VariantInit(&bits);
  value.vt = VT_I4;
  value.u.lVal = 1;
  bits.vt = VT_I4;
  bits.u.lVal = 33;
  VARIANT rotate[2];
  // Positional arguments run from last to first, so Bits comes before value.
  rotate[0] = RefTo(&bits);
  rotate[1] = RefTo(&value);
  Check(Invoke(md5, 0x60030012, DISPATCH_METHOD, rotate, 2, &result, &exception) == S_OK && result.vt == VT_I4 &&
            result.u.lVal == 2,
        "Invoke LongLeftRotate returns 2");
  Check(value.vt == VT_I4 && value.u.lVal == 2 && bits.vt == VT_I4 && bits.u.lVal == 1,
        "Invoke LongLeftRotate writes back value 2 and Bits 1");
}

/* Keyword arguments as Python or PowerShell pass them: the parameters' DISPIDs
 * from GetIDsOfNames, the named arguments first in rgvarg. */
static void CallWithNamedArguments(Interface* md5) {
  // The first name is the member and the rest are its parameters. Bits is asked for before value,
  // yet gets 1 and value gets 0: the ids follow the parameters' positions and not the order of the
  // question.
  OLECHAR member[] = u"LongLeftRotate", bitsName[] = u"Bits", valueName[] = u"value";
  OLECHAR* names[] = {member, bitsName, valueName};
  int32_t ids[3] = {0, 0, 0};
  Check(((GetIDsOfNamesSlot)SlotOf(md5, 5))(md5, &IID_NULL, names, 3, 0, ids) == S_OK && ids[0] == 0x60030012 &&
            ids[1] == 1 && ids[2] == 0,
        "GetIDsOfNames of LongLeftRotate, Bits and value");

  VARIANT value, bits, result;
  VariantInit(&value);
  VariantInit(&bits);
  VariantInit(&result);
  value.vt = VT_I4;
  value.u.lVal = 1;
  bits.vt = VT_I4;
  bits.u.lVal = 33;
  VARIANT arguments[2];
  arguments[0] = RefTo(&value); /* named value first, then named Bits */
  arguments[1] = RefTo(&bits);
  // Entry i names the parameter that arguments[i] holds. Here ids[2] is value and ids[1] is Bits,
  // matching the order above.
  int32_t named[2] = {ids[2], ids[1]};
  DISPPARAMS parameters = {arguments, named, 2, 2};
  EXCEPINFO exception;
  memset(&exception, 0, sizeof exception);
  // 99 is no index into the two arguments, so the 1 expected further down can only have been
  // written by a call.
  uint32_t argumentError = 99;
  HRESULT hr = ((InvokeSlot)SlotOf(md5, 6))(md5, 0x60030012, &IID_NULL, 0, DISPATCH_METHOD, &parameters, &result,
                                            &exception, &argumentError);
  Check(hr == S_OK && result.vt == VT_I4 && result.u.lVal == 2, "Invoke LongLeftRotate(value:=1, Bits:=33)");
  Check(value.u.lVal == 2 && bits.u.lVal == 1, "the named arguments get value 2 and Bits 1 back");

  // Both entries now name parameter 0, and the error index must point at the second of them.
  named[1] = ids[2]; /* value twice */
  hr = ((InvokeSlot)SlotOf(md5, 6))(md5, 0x60030012, &IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, &exception,
                                    &argumentError);
  Check(hr == DISP_E_PARAMNOTFOUND && argumentError == 1, "a parameter named twice is refused, naming the second");
}

static void ReadOverflow(Interface* md5) {
  // One more than the 32,767 bytes that a single MD5Update takes. The letters are ASCII, so each
  // converts to one byte.
  enum { kLength = 32768 };
  OLECHAR* letters = malloc(kLength * sizeof(OLECHAR));
  for (int i = 0; i < kLength; ++i) {
    letters[i] = u'a';
  }
  BSTR source = SysAllocStringLen(letters, kLength);
  free(letters);

  BSTR text = NULL;
  HRESULT hr = ((TextToTextSlot)SlotOf(md5, 11))(md5, &source, &text);
  Check(hr == RUNTIME_OVERFLOW, "a 32,768-byte MD5 fails with 0x800A0006");
  Check(text == NULL, "the failed MD5 delivers no text");
  Interface* info = NULL;
  // GetErrorInfo hands the error object over to the caller, who has to release it.
  Check(GetErrorInfo(0, &info) == S_OK && info != NULL, "error information is left");
  if (info != NULL) {
    BSTR description = NULL, where = NULL;
    ((TextSlot)SlotOf(info, 4))(info, &where);       /* IErrorInfo::GetSource */
    ((TextSlot)SlotOf(info, 5))(info, &description); /* IErrorInfo::GetDescription */
    Check(TakeEquals(description, "Overflow"), "description Overflow");
    Check(TakeEquals(where, "CorvantaMD5.MD5"), "source CorvantaMD5.MD5");
    Release(info);
  }

  VARIANT argument, result;
  VariantInit(&argument);
  argument.vt = VT_BSTR;
  // The argument takes over source and is passed by value this time. VariantClear frees the string
  // at the end.
  argument.u.bstrVal = source;
  EXCEPINFO exception;
  memset(&exception, 0, sizeof exception);
  hr = Invoke(md5, 0x60030004, DISPATCH_METHOD, &argument, 1, &result, &exception);
  // Invoke does not return the member's own code: it returns DISP_E_EXCEPTION and puts that code
  // in scode.
  Check(hr == DISP_E_EXCEPTION && exception.scode == RUNTIME_OVERFLOW, "Invoke reports 0x800A0006");
  Check(TakeEquals(exception.bstrDescription, "Overflow"), "Invoke's exception description");
  Check(TakeEquals(exception.bstrSource, "CorvantaMD5.MD5"), "Invoke's exception source");
  Check(result.vt == VT_EMPTY, "Invoke delivers no result");
  VariantClear(&argument);
  GetErrorInfo(0, &info);
  if (info != NULL) {
    Release(info);
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    printf("usage: %s MODULE FILE-HOLDING-abc\n", argv[0]);
    return 2;
  }
  if (!Load(argv[1])) {
    printf("%d passed, %d failed\n", passes, failures);
    return 1;
  }
  Check(DllCanUnloadNow() == S_OK, "unloadable before any object");
  Interface* factory = NULL;
  // The factory pointer must also stay null, so that a caller who ignores the error has nothing to
  // call.
  Check(DllGetClassObject(&FOREIGN_CLSID, &IID_IClassFactory, (void**)&factory) == CLASS_E_CLASSNOTAVAILABLE &&
            factory == NULL,
        "a foreign CLSID has no class object");

  Check(DllRegisterServer() == S_OK, "DllRegisterServer");
  GUID found;
  memset(&found, 0, sizeof found);
  // The CLSID found here, and not the constant, is used to get the class object below, so the path
  // from the ProgID to a living object is followed as a client would follow it.
  Check(CLSIDFromProgID(u"CorvantaMD5.MD5", &found) == S_OK && SameGuid(&found, &CLSID_MD5),
        "the ProgID leads to the CLSID");

  Interface* md5 = NULL;
  Check(DllGetClassObject(&found, &IID_IClassFactory, (void**)&factory) == S_OK && factory != NULL, "class object");
  if (factory != NULL) {
    Check(((CreateInstanceSlot)SlotOf(factory, 3))(factory, NULL, &IID__MD5, (void**)&md5) == S_OK && md5 != NULL,
          "CreateInstance");
    // The factory goes first, so that the S_FALSE checked next is owed to the MD5 object alone.
    Release(factory);
  }
  if (md5 != NULL) {
    Check(DllCanUnloadNow() == S_FALSE, "not unloadable while an object lives");
    CallThroughVtable(md5, argv[2]);
    CallThroughInvoke(md5, argv[2]);
    CallWithNamedArguments(md5);
    ReadOverflow(md5);

    // All in lower case, since member names are matched without regard to case.
    OLECHAR name[] = u"longleftrotate";
    OLECHAR* names[] = {name};
    int32_t dispid = 0;
    Check(((GetIDsOfNamesSlot)SlotOf(md5, 5))(md5, &IID_NULL, names, 1, 0, &dispid) == S_OK && dispid == 0x60030012,
          "GetIDsOfNames");
    Release(md5);
  }
  Check(DllCanUnloadNow() == S_OK, "unloadable after the last release");

  // Undoes the registration made above, and the lookup after it shows that the ProgID went with
  // it.
  Check(DllUnregisterServer() == S_OK, "DllUnregisterServer");
  Check(CLSIDFromProgID(u"CorvantaMD5.MD5", &found) != S_OK, "the ProgID is gone");

  printf("%d passed, %d failed\n", passes, failures);
  // 0 means that every check passed and 1 that at least one failed; 2 is kept for a wrong command
  // line.
  return failures == 0 ? 0 : 1;
}
