// SPDX-License-Identifier: MIT
#include "registry.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

using Name = std::u16string;

// Names are compared with ASCII letters folded to lower case.
struct NameLess {
  // Only A to Z are folded, so "CLSID" and "clsid" name the same key while "É" and "é" name two
  // different ones.
  static char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }
  bool operator()(const Name& a, const Name& b) const {
    // The folded common prefix decides first and the length only on a tie, so "App" comes before
    // "App.1". The maps need this to be one consistent order, because names that are not less than
    // each other either way count as equal. The spelling first inserted is the one that stays
    // stored.
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
      const char16_t x = Fold(a[i]);
      const char16_t y = Fold(b[i]);
      if (x != y) {
        return x < y;
      }
    }
    return a.size() < b.size();
  }
};

struct StoredValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// A key owns its subkeys, so erasing one map entry frees the whole branch below it. Any Key
// pointer is therefore good only while Lock() is held.
struct Key {
  std::map<Name, std::unique_ptr<Key>, NameLess> subkeys;
  std::map<Name, StoredValue, NameLess> values;
};

}  // namespace

// What a handle stands for: the path of its key from the root.
struct HKEY__ {
  std::vector<Name> path;
};

namespace {

// Guards the tree, not the handles. PathOf reads only the handle and its argument, so callers run
// it before they take the lock.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

// Built on first use. Callers hold Lock() for as long as they use the returned key or anything
// reached from it.
Key& Root() {
  static Key root;
  return root;
}

// The predefined handle is a number and not an allocated object, so this test has to come before
// any access to key->path.
bool IsClassesRoot(HKEY key) { return key == HKEY_CLASSES_ROOT; }

// The path of `base` followed by the components of `subKey`, split at
// backslashes; empty components are skipped.
bool PathOf(HKEY base, LPCWSTR subKey, std::vector<Name>* path) {
  if (IsClassesRoot(base)) {
    path->clear();
  } else if (base != nullptr) {
    *path = base->path;
  } else {
    return false;
  }
  // A null subkey leaves the path of the base itself, which is how the value functions address the
  // key of their handle.
  if (subKey == nullptr) {
    return true;
  }
  Name part;
  for (const WCHAR* c = subKey;; ++c) {
    if (*c == u'\\' || *c == 0) {
      // Skipping empty parts makes "\A\\B\" give the two components A and B. The terminating NUL
      // is handled like a separator so that the last part is stored too.
      if (!part.empty()) {
        path->push_back(part);
        part.clear();
      }
      if (*c == 0) {
        break;
      }
    } else {
      part.push_back(*c);
    }
  }
  return true;
}

// Walks down from the root and gives null at the first missing component; an empty path gives the
// root. The caller must hold Lock().
Key* Find(const std::vector<Name>& path) {
  Key* key = &Root();
  for (const Name& part : path) {
    const auto it = key->subkeys.find(part);
    if (it == key->subkeys.end()) {
      return nullptr;
    }
    key = it->second.get();
  }
  return key;
}

// The new handle belongs to the caller until RegCloseKey deletes it. On failure *result is left as
// it was.
LSTATUS NewHandle(std::vector<Name> path, PHKEY result) {
  auto* handle = new (std::nothrow) HKEY__{std::move(path)};
  if (handle == nullptr) {
    return ERROR_OUTOFMEMORY;
  }
  *result = handle;
  return ERROR_SUCCESS;
}

// A null name and an empty one both mean the default value.
Name ValueName(LPCWSTR name) { return name == nullptr ? Name() : Name(name); }

}  // namespace

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/, DWORD /*dwOptions*/,
                        REGSAM /*samDesired*/, const SECURITY_ATTRIBUTES* /*lpSecurityAttributes*/, PHKEY phkResult,
                        LPDWORD lpdwDisposition) {
  if (phkResult == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<Name> path;
  if (!PathOf(hKey, lpSubKey, &path)) {
    return ERROR_INVALID_HANDLE;
  }
  try {
    const std::lock_guard<std::mutex> guard(Lock());
    Key* key = &Root();
    bool created = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
      // The index operator inserts an empty slot for a missing name, so each way on from here must
      // either fill the slot or erase it.
      auto& slot = key->subkeys[path[i]];
      if (!slot) {
        // A handle's own key must still exist before keys are made below it.
        if (!IsClassesRoot(hKey) && i < hKey->path.size()) {
          // The empty slot has to go again, since Find would follow its null pointer. For a handle
          // to A\B whose A was deleted, this happens at i = 0, and no key is made.
          key->subkeys.erase(path[i]);
          return ERROR_FILE_NOT_FOUND;
        }
        slot = std::make_unique<Key>();
        created = true;
      }
      key = slot.get();
    }
    // Once one component is missing, all those below it are new as well, so the flag also tells
    // whether the last key is new.
    if (lpdwDisposition != nullptr) {
      *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return NewHandle(std::move(path), phkResult);
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/, PHKEY phkResult) {
  if (phkResult == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<Name> path;
  if (!PathOf(hKey, lpSubKey, &path)) {
    return ERROR_INVALID_HANDLE;
  }
  const std::lock_guard<std::mutex> guard(Lock());
  // The key is checked only at this moment. The handle keeps just the path, so later calls look
  // the key up again and can find it gone.
  if (Find(path) == nullptr) {
    return ERROR_FILE_NOT_FOUND;
  }
  return NewHandle(std::move(path), phkResult);
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  // Null data with size 0 is accepted and stores an empty value.
  if (lpData == nullptr && cbData != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<Name> path;
  if (!PathOf(hKey, nullptr, &path)) {
    return ERROR_INVALID_HANDLE;
  }
  try {
    const std::lock_guard<std::mutex> guard(Lock());
    Key* key = Find(path);
    if (key == nullptr) {
      return ERROR_FILE_NOT_FOUND;
    }
    // Creates the value or replaces the type and data of the existing one.
    StoredValue& value = key->values[ValueName(lpValueName)];
    value.type = dwType;
    value.data.assign(lpData, lpData + cbData);
    return ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  if (lpData != nullptr && lpcbData == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<Name> path;
  if (!PathOf(hKey, nullptr, &path)) {
    return ERROR_INVALID_HANDLE;
  }
  const std::lock_guard<std::mutex> guard(Lock());
  const Key* key = Find(path);
  if (key == nullptr) {
    return ERROR_FILE_NOT_FOUND;
  }
  const auto it = key->values.find(ValueName(lpValueName));
  if (it == key->values.end()) {
    return ERROR_FILE_NOT_FOUND;
  }
  const StoredValue& value = it->second;
  const auto size = static_cast<DWORD>(value.data.size());
  if (lpType != nullptr) {
    *lpType = value.type;
  }
  if (lpcbData == nullptr) {
    return ERROR_SUCCESS;
  }
  // The same variable brings in the room and takes out the size, so the room is saved first. With
  // room 4 and 10 stored bytes, the caller gets 10 back with ERROR_MORE_DATA and no data is
  // copied.
  const DWORD room = *lpcbData;
  *lpcbData = size;
  if (lpData == nullptr) {
    return ERROR_SUCCESS;
  }
  if (room < size) {
    return ERROR_MORE_DATA;
  }
  // An empty vector may have a null data pointer, which must not reach memcpy.
  if (size != 0) {
    std::memcpy(lpData, value.data.data(), size);
  }
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  std::vector<Name> path;
  if (!PathOf(hKey, lpSubKey, &path)) {
    return ERROR_INVALID_HANDLE;
  }
  const std::lock_guard<std::mutex> guard(Lock());
  // The test for an empty path covers a subkey of backslashes alone below the root, where there is
  // no last component to take.
  const bool wholeKey = lpSubKey != nullptr && *lpSubKey != 0 && !path.empty();
  if (!wholeKey) {
    Key* key = Find(path);
    if (key == nullptr) {
      return ERROR_FILE_NOT_FOUND;
    }
    // The key itself stays in the tree, so handles to it keep working.
    key->subkeys.clear();
    key->values.clear();
    return ERROR_SUCCESS;
  }
  // The name is copied before pop_back destroys it; the parent is then looked up by the shortened
  // path.
  const Name last = path.back();
  path.pop_back();
  Key* parent = Find(path);
  if (parent == nullptr || parent->subkeys.erase(last) == 0) {
    return ERROR_FILE_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (hKey == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  // Only handles made by NewHandle are heap objects. Closing one does not touch the key it names.
  if (!IsClassesRoot(hKey)) {
    delete hKey;
  }
  return ERROR_SUCCESS;
}
