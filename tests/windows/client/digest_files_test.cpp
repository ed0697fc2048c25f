// SPDX-License-Identifier: MIT
// HashFile and HashFiles of the class Digest on the files of a Wine prefix:
// files of known content, sparse files over the limit of the class MD5
// (268,435,455 bytes) and over 4 GiB, every failure with its
// number and the object's state kept, and many paths at once with missing
// files, pipes and a directory among them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client_main.h"
#include "digest_support.h"

namespace corvanta::client {
namespace {

// GoogleTest makes a new fixture for each test, so every test starts with its own folder and a new
// Digest object.
class DigestFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateDigest(object_), S_OK); }

  // The length is passed along so that a path holding a NUL reaches the object whole; the plain
  // constructor would stop at the NUL. When the call gives no text, `digest` becomes empty,
  // because Bstr reads a null BSTR as an empty string.
  HRESULT HashFile(const std::wstring& path, std::string& digest) {
    Bstr name(path.c_str(), static_cast<UINT>(path.size()));
    Bstr result;
    const HRESULT hr = object_->HashFile(name.Get(), result.Out());
    digest = Ascii(result);
    return hr;
  }

  // Records a failure and still returns, so the comparison in the caller fails too and the test
  // goes on with its next file.
  std::string DigestOf(const std::wstring& path) {
    std::string digest;
    EXPECT_EQ(HashFile(path, digest), S_OK) << Ascii(path);
    return digest;
  }

  ScratchFolder folder_;
  Ref<IDigest> object_;
};

TEST_F(DigestFiles, FilesOfKnownContent) {
  // Holds each byte value once, among them NUL, CR, LF and 0x1A, so reading the file as text or up
  // to a terminator would change the digest.
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  const struct {
    const wchar_t* name;
    std::string bytes;
    const char* digest;
  } cases[] = {
      {L"empty.bin", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {L"abc.bin", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {L"every-byte.bin", all, "e2c865db4162bed963bfaa9ef6ac18f0"},
      {L"mu\u00F1eca \u20AC.txt", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {L"\U0001F600.bin", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
  };
  // The names matter as much as the contents: U+00F1 and U+20AC are outside ASCII, and U+1F600
  // takes two UTF-16 units, so a path narrowed on the way would not find its file. Ascii(c.name)
  // serves only the failure message.
  for (const auto& c : cases) {
    EXPECT_EQ(DigestOf(folder_.Write(c.name, c.bytes)), c.digest) << Ascii(c.name);
  }
  // One chunk and a byte, over the file stream's reads.
  EXPECT_EQ(DigestOf(folder_.Write(L"a-lot.bin", std::string(256 * 1024 + 1, 'a'))),
            "0c98a26131b3826a3bd347b8cd65b0a2");
}

// Files on either side of the length from which HashFile reads ahead on
// a thread of its own (8 MiB), the longer one past its ring of 2 MiB; and
// the longer one as the lone file of HashFiles.
TEST_F(DigestFiles, LongFilesReadAhead) {
  const auto pattern = [](std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
      bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    }
    return bytes;
  };
  EXPECT_EQ(DigestOf(folder_.Write(L"under.bin", pattern((std::size_t{8} << 20) - 1))),
            "6a07a8d65f9f142a0987ee525f7117d4");
  const std::wstring longer = folder_.Write(L"over.bin", pattern((std::size_t{10} << 20) + 1));
  EXPECT_EQ(DigestOf(longer), "f06b414fd93e338f2e479f7d336ec57a");
  Variant digests;
  ASSERT_EQ(object_->HashFiles(TextArrayVariant({longer}).Get(), digests.Out()), S_OK);
  ASSERT_TRUE((digests.Type() & VT_ARRAY) != 0);
  LONG index = 0;
  Variant element;
  ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&digests.Get()), &index, element.Out()), S_OK);
  ASSERT_EQ(element.Type(), VT_BSTR);
  EXPECT_EQ(Ascii(std::wstring(V_BSTR(&element.Get()))), "f06b414fd93e338f2e479f7d336ec57a");
}

// Files that end exactly where a read ends, and just before and after it:
// a lane's read of 16 KiB (HashFiles) and the file stream's chunk of 256 KiB
// (HashFile), and an empty file, each read to its end whether the end comes
// with a short read or with the read that returns nothing.
TEST_F(DigestFiles, FilesThatEndWhereAReadEnds) {
  const struct {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {0, "d41d8cd98f00b204e9800998ecf8427e"},      {16383, "5adfef9f07ccc2744571c300a4f9218c"},
      {16384, "09b47cf07c9d0ea589e0e2aa7d0d3550"},  {16385, "8d075f723556e776f6f5dcf28e6889a7"},
      {262144, "c946b71bb69c07daf25470742c967e7c"}, {524288, "30c2557e8302a5beb290c71520d87f42"},
  };
  std::vector<std::wstring> paths;
  for (const auto& c : cases) {
    paths.push_back(folder_.Write(L"a-" + std::to_wstring(c.length) + L".bin", std::string(c.length, 'a')));
    EXPECT_EQ(DigestOf(paths.back()), c.digest) << c.length;
  }
  Variant result;
  ASSERT_EQ(object_->HashFiles(TextArrayVariant(paths, 0).Get(), result.Out()), S_OK);
  ASSERT_TRUE((result.Type() & VT_ARRAY) != 0) << "of type " << result.Type();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    LONG index = static_cast<LONG>(i);
    Variant element;
    ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&result.Get()), &index, element.Out()), S_OK);
    ASSERT_EQ(element.Type(), VT_BSTR) << cases[i].length;
    EXPECT_EQ(Ascii(std::wstring(V_BSTR(&element.Get()))), cases[i].digest) << cases[i].length;
  }
}

// Just over what the class MD5 reads, on either module.
TEST_F(DigestFiles, SparseFileOver268435455Bytes) {
  // 268435456 is 2 to the power of 28, one more than the limit named above.
  const std::wstring path = folder_.WriteSparse(L"over-2-28.bin", 268435456, "abc");
  EXPECT_EQ(DigestOf(path), "b52e15474da51d0eba1fd1c97bafb092");
  Bstr bytes;
  double total = -1;
  ASSERT_EQ(object_->get_TotalBytes(&total), S_OK);
  EXPECT_EQ(total, 0.0) << "HashFile leaves the streamed message";
}

// Just over 4 GiB, past every 32-bit count and offset, on either module.
TEST_F(DigestFiles, SparseFileOver4GiB) {
  // 4294967299 is 4 GiB and 3, so a count kept in 32 bits would wrap round to 3.
  const std::wstring path = folder_.WriteSparse(L"over-4-gib.bin", 4294967299ull, "abc");
  EXPECT_EQ(DigestOf(path), "59eb8cc802c86d3eda7e0d1912f6a9c3");
}

// A pipe of the platform, with one instance that a client may open.
class NamedPipe {
 public:
  // The name needs the prefix of the local pipe namespace. A client can open the pipe as soon as
  // it has been created, without the server waiting for one, so no second thread is needed.
  explicit NamedPipe(const std::wstring& name) : name_(L"\\\\.\\pipe\\" + name) {
    handle_ =
        CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;
  ~NamedPipe() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
  }
  // CreateNamedPipeW reports failure as INVALID_HANDLE_VALUE and not as null; the destructor makes
  // the same test.
  bool Made() const { return handle_ != INVALID_HANDLE_VALUE; }
  const std::wstring& Name() const { return name_; }

 private:
  std::wstring name_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A second process that holds a file open with no sharing at all until
// this one ends.
class UnsharedHolder {
 public:
  // Starts this same program again with an option that makes it hold the file. The two processes
  // meet through two named events, whose names carry the process ID so that test programs running
  // side by side do not disturb each other.
  explicit UnsharedHolder(const std::wstring& path) {
    const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
    const std::wstring readyName = L"Local\\corvanta-held-" + suffix;
    const std::wstring releaseName = L"Local\\corvanta-release-" + suffix;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    release_ = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(program) + L"\" " + std::wstring(kHoldUnsharedOption) + L" \"" + path +
                           L"\" " + readyName + L" " + releaseName;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. No handles are inherited; the names on the command line are what the second
    // process has to find the events by.
    if (CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
      // Waits for the ready event or the end of the process, whichever comes first, so a helper
      // that dies early costs no full minute. Only the event, at index 0, counts as held; an ended
      // process or a timeout does not.
      HANDLE both[2] = {ready_, process_.hProcess};
      held_ = WaitForMultipleObjects(2, both, FALSE, 60000) == WAIT_OBJECT_0;
    }
  }
  UnsharedHolder(const UnsharedHolder&) = delete;
  UnsharedHolder& operator=(const UnsharedHolder&) = delete;
  ~UnsharedHolder() {
    // Signals the release and then waits for the process to end, so that its hold on the file is
    // gone before the fixture's folder_ is destroyed. The wait is limited to 60 seconds, so a
    // stuck helper cannot hang the tests.
    SetEvent(release_);
    if (process_.hProcess != nullptr) {
      WaitForSingleObject(process_.hProcess, 60000);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    CloseHandle(ready_);
    CloseHandle(release_);
  }
  bool Held() const { return held_; }

 private:
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool held_ = false;
};

// Every failure of HashFile: its number, a description that names the
// file, and the object's state as it was.
TEST_F(DigestFiles, FailuresRaiseTheirNumberAndChangeNoState) {
  // The file has to exist before the second process opens it, and the process must report that it
  // holds the file before the cases run, or the case for 70 would simply succeed.
  const std::wstring held = folder_.Write(L"held.bin", "abc");
  UnsharedHolder holder(held);
  ASSERT_TRUE(holder.Held()) << "the second process did not open the file";
  NamedPipe pipe(L"corvanta-digest-" + std::to_wstring(GetCurrentProcessId()));
  ASSERT_TRUE(pipe.Made());

  struct Case {
    std::string what;
    std::wstring path;
    int number;
  };
  // The numbers are those of Visual Basic: 53 file not found, 57 device I/O error, 70 permission
  // denied, 75 path or file access error. The path with a NUL is built with an explicit length,
  // since a plain literal would end at "abc" and test an ordinary missing file.
  std::vector<Case> cases = {
      {"a missing file", folder_.PathOf(L"missing.bin"), 53},
      {"a file in a missing folder", folder_.PathOf(L"none\\missing.bin"), 53},
      {"an empty path", L"", 53},
      {"a path holding a NUL", folder_.PathOf(std::wstring(L"abc\0x", 5)), 53},
      {"a file that another program holds unshared", held, 70},
      {"a directory", folder_.Path(), 75},
      {"the device NUL", L"NUL", 75},
      // The first open takes the pipe's one instance; the second finds it busy.
      {"a named pipe", pipe.Name(), 75},
      {"a named pipe that is busy", pipe.Name(), 75},
      // Reading the start of a process's own memory fails at once.
      {"a file whose read fails", L"Z:\\proc\\self\\mem", 57},
  };
  // Included only when the program was given a FIFO. A plain blocking open of a FIFO for reading
  // waits for a writer, so this case also shows that HashFile comes back at all.
  if (!FifoPath().empty()) {
    cases.push_back({"a Unix FIFO that nothing writes to", FifoPath(), 75});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hash and the two streamed bytes give the object a history, so the snapshot differs from
    // that of a new object and a failure that resets the object is noticed.
    Bstr text(L"message digest");
    Bstr digest;
    ASSERT_EQ(object_->HashText(text.Get(), Utf8(), digest.Out()), S_OK);
    Bstr ab(L"ab");
    ASSERT_EQ(object_->Reset(), S_OK);
    ASSERT_EQ(object_->UpdateText(ab.Get(), Utf8()), S_OK);
    const DigestState before = StateOf(*object_.Get());

    std::string result = "unchanged";
    EXPECT_EQ(HashFile(c.path, result), RuntimeErrorStatus(c.number));
    EXPECT_EQ(result, "");
    // Fetched right after the failing call, because the thread holds just one error object and
    // later calls may replace or clear it.
    const ErrorInfoText info = TakeErrorInfo();
    EXPECT_EQ(info.source, "CorvantaMD5.Digest");
    // An empty path is found in any description and would prove nothing, and a path with a NUL is
    // not looked for either.
    if (!c.path.empty() && c.path.find(L'\0') == std::wstring::npos) {
      EXPECT_NE(info.description.find(Ascii(c.path)), std::string::npos) << info.description;
    }
    EXPECT_EQ(StateOf(*object_.Get()), before);
    // Finishes the message begun with "ab", which shows that the object can still be used after
    // the failure and not only that its snapshot is equal.
    Bstr rest(L"c");
    ASSERT_EQ(object_->UpdateText(rest.Get(), Utf8()), S_OK);
    ASSERT_EQ(object_->Finish(digest.Out()), S_OK);
    EXPECT_EQ(Ascii(digest), "900150983cd24fb0d6963f7d28e17f72");
  }
}

// The paths of HashFiles as an array of texts of any lower bound; the
// digests come back in an array of the same bounds, Null where HashFile
// fails.
TEST_F(DigestFiles, HashFilesKeepsTheBoundsAndNullsTheFailures) {
  NamedPipe pipe(L"corvanta-digests-" + std::to_wstring(GetCurrentProcessId()));
  ASSERT_TRUE(pipe.Made());
  const std::wstring abc = folder_.Write(L"abc.txt", "abc");
  const std::wstring empty = folder_.Write(L"empty.txt", "");
  // Runs in step with `expected` below, index by index, where nullptr stands for Null; whoever
  // adds a path must add its outcome too. abc.txt appears at both ends, so the last digest shows
  // that the failures in between did not upset the files after them.
  std::vector<std::wstring> paths = {abc, folder_.PathOf(L"missing.txt"), pipe.Name(), empty, folder_.Path(), L"NUL",
                                     abc};
  std::vector<const char*> expected = {"900150983cd24fb0d6963f7d28e17f72", nullptr, nullptr,
                                       "d41d8cd98f00b204e9800998ecf8427e", nullptr, nullptr,
                                       "900150983cd24fb0d6963f7d28e17f72"};
  if (!FifoPath().empty()) {
    paths.push_back(FifoPath());
    expected.push_back(nullptr);
  }
  Bstr ab(L"ab");
  ASSERT_EQ(object_->UpdateText(ab.Get(), Utf8()), S_OK);
  // Three lower bounds, each with both kinds of array a caller may pass: variants holding texts,
  // and plain BSTRs.
  for (const LONG lower : {0L, 1L, -3L}) {
    for (const bool asVariants : {true, false}) {
      SCOPED_TRACE("from index " + std::to_string(lower) + (asVariants ? " as variants" : " as texts"));
      Variant argument;
      if (asVariants) {
        argument = TextArrayVariant(paths, lower);
      } else {
        SAFEARRAYBOUND bound{static_cast<ULONG>(paths.size()), lower};
        SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 1, &bound);
        // SafeArrayPutElement stores a copy of the BSTR, so `path` can free its own at the end of
        // each round. The index counts from the lower bound: with -3 the first path goes to -3 and
        // not to 0.
        for (std::size_t i = 0; i < paths.size(); ++i) {
          LONG index = lower + static_cast<LONG>(i);
          Bstr path(paths[i].c_str());
          SafeArrayPutElement(array, &index, path.Get());
        }
        // Hands the finished array to the variant; from here on it is reached through `argument`
        // and is not destroyed separately.
        VARIANT* out = argument.Out();
        V_VT(out) = VT_ARRAY | VT_BSTR;
        V_ARRAY(out) = array;
      }
      Variant result;
      ASSERT_EQ(object_->HashFiles(argument.Get(), result.Out()), S_OK);
      ASSERT_TRUE((result.Type() & VT_ARRAY) != 0) << "of type " << result.Type();
      SAFEARRAY* digests = V_ARRAY(&result.Get());
      ASSERT_EQ(SafeArrayGetDim(digests), 1u);
      LONG low = 0;
      LONG high = 0;
      SafeArrayGetLBound(digests, 1, &low);
      SafeArrayGetUBound(digests, 1, &high);
      EXPECT_EQ(low, lower);
      // The upper bound is inclusive: seven paths from -3 end at -3 + 7 - 1 = 3.
      ASSERT_EQ(high, lower + static_cast<LONG>(paths.size()) - 1);
      for (std::size_t i = 0; i < paths.size(); ++i) {
        LONG index = lower + static_cast<LONG>(i);
        Variant element;
        ASSERT_EQ(SafeArrayGetElement(digests, &index, element.Out()), S_OK);
        if (expected[i] == nullptr) {
          EXPECT_EQ(element.Type(), VT_NULL) << Ascii(paths[i]);
        } else {
          ASSERT_EQ(element.Type(), VT_BSTR) << Ascii(paths[i]);
          EXPECT_EQ(Ascii(std::wstring(V_BSTR(&element.Get()))), expected[i]);
        }
      }
    }
  }
  // The two bytes streamed before the loops are still all there is after six calls.
  double total = -1;
  ASSERT_EQ(object_->get_TotalBytes(&total), S_OK);
  EXPECT_EQ(total, 2.0) << "HashFiles leaves the streamed message";

  // Upper case as HashFile gives it, and an empty array keeps its bounds.
  ASSERT_EQ(object_->put_Uppercase(VARIANT_TRUE), S_OK);
  Variant result;
  ASSERT_EQ(object_->HashFiles(TextArrayVariant({abc}, 7).Get(), result.Out()), S_OK);
  LONG index = 7;
  Variant element;
  ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&result.Get()), &index, element.Out()), S_OK);
  ASSERT_EQ(element.Type(), VT_BSTR);
  EXPECT_EQ(Ascii(std::wstring(V_BSTR(&element.Get()))), "900150983CD24FB0D6963F7D28E17F72");
  ASSERT_EQ(object_->HashFiles(TextArrayVariant({}, 4).Get(), result.Out()), S_OK);
  ASSERT_TRUE((result.Type() & VT_ARRAY) != 0);
  // With no elements from index 4 the upper bound is 4 + 0 - 1 = 3, one below the lower. That is
  // how an empty array looks, and a loop from low to high does not run.
  LONG low = 0;
  LONG high = 0;
  SafeArrayGetLBound(V_ARRAY(&result.Get()), 1, &low);
  SafeArrayGetUBound(V_ARRAY(&result.Get()), 1, &high);
  EXPECT_EQ(low, 4);
  EXPECT_EQ(high, 3);
}

// A path that cannot be read gives Null in its place, but an argument of the wrong type fails the
// whole call. One number among the texts is enough, and the result must stay empty with no partial
// array in it.
TEST_F(DigestFiles, HashFilesRefusesWhatIsNoArrayOfPaths) {
  const struct {
    const char* what;
    Variant paths;
    int number;
  } cases[] = {
      {"a number", LongVariant(5), 13},
      {"an array holding a number", VariantArrayVariant({TextVariant(L"a"), LongVariant(5)}), 13},
      {"an array of bytes", ByteArrayVariant(BytesOf("abc")), 13},
  };
  for (const auto& c : cases) {
    Variant result;
    EXPECT_EQ(object_->HashFiles(c.paths.Get(), result.Out()), RuntimeErrorStatus(c.number)) << c.what;
    EXPECT_EQ(result.Type(), VT_EMPTY) << c.what;
  }
}

}  // namespace
}  // namespace corvanta::client
