// SPDX-License-Identifier: MIT
// Objects share nothing: many threads, each creating objects of its own
// through the class object, compute digests at the same time, make members
// fail (each thread keeps its own error information), release their
// objects, and the module's count of objects and locks stays right. The
// ThreadSanitizer build runs these tests to prove that no member touches
// data that another object or thread can reach.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "component/com_support.h"
#include "component/dispatch_arguments.h"
#include "component/runtime/runtime_error.h"
#include "engine/digest_object.h"
#include "operations/standard_file_digest.h"
#include "operations/string_digest.h"
#include "support/descriptor_limit.h"
#include "support/file_outcomes.h"
#include "support/temp_directory.h"

namespace corvanta {
namespace {

using testing::CreateMd5;
using testing::Ref;
using testing::TakeErrorInfo;

constexpr int kThreads = 16;
constexpr int kRounds = 30;

struct Case {
  std::string text;
  const char* digest;
};

const Case kCases[] = {
    {"", "E9800998D41D8CD9"},
    {"abc", "D6963F7D90015098"},
    {"message digest", "525A2F31F96B697D"},
    {std::string(120, 'a'), "C75FF5055F61C0CC"},
};

// Runs `work(thread, failures)` on kThreads threads that all start at once.
template <typename Work>
int OnManyThreads(Work work) {
  std::atomic<int> failures{0};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      work(t, failures);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  return failures.load();
}

TEST(Concurrency, DigestObjectsOnManyThreads) {
  const int failures = OnManyThreads([](int t, std::atomic<int>& failed) {
    for (int round = 0; round < kRounds; ++round) {
      const Case& c = kCases[static_cast<std::size_t>(round + t) % std::size(kCases)];
      DigestObject object;
      const std::basic_string<OLECHAR> text(c.text.begin(), c.text.end());
      failed += !(MD5(object, text) == c.digest);
      // The same bytes step by step, in pieces of 7.
      object.MD5Init();
      const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
      for (std::size_t at = 0; at < bytes.size(); at += 7) {
        const auto piece = static_cast<std::int32_t>(std::min<std::size_t>(7, bytes.size() - at));
        object.MD5Update(piece, ByteArray(bytes.data() + at, 0, static_cast<std::uint32_t>(piece)));
      }
      object.MD5Final();
      failed += !(object.GetValues() == c.digest);
    }
  });
  EXPECT_EQ(failures, 0);
}

TEST(Concurrency, ObjectsOfTheClassObjectOnManyThreads) {
  // A file that every thread digests with objects of its own.
  const std::string path = ::testing::TempDir() + "corvanta-concurrency-abc";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("abc", file);
  std::fclose(file);

  // An object alive for the whole test keeps the module loaded.
  Ref<_MD5> keeper;
  ASSERT_NO_FATAL_FAILURE(CreateMd5(keeper));

  const int failures = OnManyThreads([&](int t, std::atomic<int>& failed) {
    Ref<IClassFactory> factory;
    if (DllGetClassObject(CLSID_MD5, IID_IClassFactory, factory.OutVoid()) != S_OK) {
      ++failed;
      return;
    }
    failed += factory->LockServer(TRUE) != S_OK;
    for (int round = 0; round < kRounds; ++round) {
      const Case& c = kCases[static_cast<std::size_t>(round + t) % std::size(kCases)];
      Ref<_MD5> object;
      if (factory->CreateInstance(nullptr, IID__MD5, object.OutVoid()) != S_OK) {
        ++failed;
        continue;
      }
      testing::Text text(c.text);
      testing::Text result;
      failed += object->MD5(text.Ref(), result.Out()) != S_OK || result.Ascii() != c.digest;

      // A member that fails leaves this thread's error information.
      SAFEARRAY* none = nullptr;
      LONG three = 3;
      failed += object->MD5Update(&three, &none) != StatusOfError(ErrorNumber::SubscriptOutOfRange);
      failed += TakeErrorInfo().second != "Subscript out of range";

      testing::Text name(path);
      failed += object->Md5_File(name.Ref(), result.Out()) != S_OK || result.Ascii() != "D6963F7D90015098";

      // The same text by dispatch.
      testing::Variant argument;
      testing::Variant::String(argument, c.text);
      DISPPARAMS parameters{&argument.value, nullptr, 1, 0};
      testing::Variant value;
      failed += object->Invoke(0x60030004, IID_NULL, 0, DISPATCH_METHOD, &parameters, &value.value, nullptr, nullptr) !=
                    S_OK ||
                value.value.vt != VT_BSTR || testing::AsciiOf(value.value.bstrVal) != c.digest;
    }
    failed += factory->LockServer(FALSE) != S_OK;
  });
  EXPECT_EQ(failures, 0);
  std::remove(path.c_str());

  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "an object is still alive";
  keeper.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "every object and lock is gone";
}

// With room for only three open files in the whole process, threads that
// digest many files each at once all get every digest: a digest that finds
// no file left to open, with none of its own open, waits for another
// thread's file to close rather than failing.
TEST(Concurrency, ManyFilesOnManyThreadsWithFewFilesLeftToOpen) {
  if (!testing::DescriptorLimit::kTestable) {
    GTEST_SKIP() << testing::DescriptorLimit::kNotTestable;
  }
  testing::TempDirectory dir;
  std::vector<Utf16Text> paths;
  std::vector<Md5Bytes> expected;
  for (int i = 0; i < 40; ++i) {
    std::string name = "f";
    name += std::to_string(i);
    const auto path = dir.Write(name, std::string(static_cast<std::size_t>(i) * 300, 'x'));
    paths.push_back(testing::PathText(path));
    expected.push_back(StandardFileDigest(paths.back()));
  }
  const std::vector<TextView> views(paths.begin(), paths.end());
  const testing::DescriptorLimit limit(3);
  const int failures = OnManyThreads([&](int t, std::atomic<int>& failed) {
    for (int round = 0; round < 3; ++round) {
      const auto outcomes = testing::CollectedFileDigests(views);
      for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (!outcomes[i].digest || *outcomes[i].digest != expected[i]) {
          ++failed;
        }
      }
      try {
        const std::size_t one = static_cast<std::size_t>(t + round) % paths.size();
        if (StandardFileDigest(paths[one]) != expected[one]) {
          ++failed;
        }
      } catch (const RuntimeError&) {
        ++failed;
      }
    }
  });
  EXPECT_EQ(failures, 0);
}

// Each thread digests a long file, which its digest reads ahead on a
// reader thread of its own, and reads it again into a ring of its own only
// in part: the readers share nothing, each hands its chunks over in order
// and ends with its digest.
TEST(Concurrency, LongFilesReadAheadOnManyThreads) {
  testing::TempDirectory dir;
  std::string bytes(static_cast<std::size_t>(kReadAheadMinBytes) + 1, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 7 + 3) % 251);
  }
  const Utf16Text path = testing::PathText(dir.Write("long", bytes));
  StandardMd5 context;
  context.Update({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  const Md5Bytes expected = context.Finish();
  const int failures = OnManyThreads([&](int t, std::atomic<int>& failed) {
    try {
      if (StandardFileDigest(path) != expected) {
        ++failed;
      }
      FileChunks file(path, 4096, 3);
      for (int i = 0; i < t; ++i) {
        const auto chunk = file.Next();
        if (chunk.size() != 4096 ||
            chunk[0] != static_cast<std::uint8_t>((static_cast<std::size_t>(i) * 4096 * 7 + 3) % 251)) {
          ++failed;
        }
      }
    } catch (const RuntimeError&) {
      ++failed;
    }
  });
  EXPECT_EQ(failures, 0);
}

// An optional text left out binds to its default text as a whole BSTR (its
// length too) on every call, also when many threads bind the same default
// for the first time at once, and when the text is too long to be kept.
TEST(Concurrency, DefaultTextsBindWholeOnEveryThread) {
  static const std::basic_string<OLECHAR> kShort = {'w', 'i', 'n', 'd', 'o', 'w', 's', '-', '1', '2', '5', '2'};
  static const std::basic_string<OLECHAR> kLong(40, OLECHAR{'x'});
  std::latch start(kThreads);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int call = 0; call < 200; ++call) {
        for (const std::basic_string<OLECHAR>* text : {&kShort, &kLong}) {
          BoundArgument argument;
          if (argument.BindDefault(text->c_str()) != S_OK || argument.Text() == nullptr) {
            ++wrong;
            continue;
          }
          const BSTR bound = *argument.Text();
          if (SysStringLen(bound) != text->size() || std::basic_string<OLECHAR>(bound, SysStringLen(bound)) != *text ||
              bound[text->size()] != 0) {
            ++wrong;
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace corvanta
