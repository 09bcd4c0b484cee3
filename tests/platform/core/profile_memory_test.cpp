// What one lookup in an initialisation file costs in memory: the file is read as it
// is, not into a buffer as large as the biggest file accepted. Every allocation of
// this program is watched, so the test has a program of its own.
#include <gtest/gtest.h>

#include <cstddef>

#include <QFile>
#include <QTemporaryDir>

#include "platform/profile.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVIRO_WATCH_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIRO_WATCH_ALLOCATIONS 0
#endif
#endif
#ifndef TAVIRO_WATCH_ALLOCATIONS
#define TAVIRO_WATCH_ALLOCATIONS 1
#endif

namespace {
bool g_watching = false;
size_t g_largest = 0;

void Note(size_t size) {
  if (g_watching && size > g_largest) g_largest = size;
}
}  // namespace

#if TAVIRO_WATCH_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_realloc(void*, size_t);
void* __libc_calloc(size_t, size_t);

void* malloc(size_t size) {
  Note(size);
  return __libc_malloc(size);
}
void* realloc(void* p, size_t size) {
  Note(size);
  return __libc_realloc(p, size);
}
void* calloc(size_t n, size_t size) {
  Note(n * size);
  return __libc_calloc(n, size);
}
}
#endif

namespace platform {
namespace {

TEST(ProfileMemoryTest, ALookupTakesAboutWhatTheFileHolds) {
  if (!TAVIRO_WATCH_ALLOCATIONS) GTEST_SKIP() << "the sanitizer owns the allocator";
  QTemporaryDir dir;
  SetWindowsDirectory(dir.path());
  {
    QFile f(dir.filePath(QStringLiteral("TAVIRO.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[TAVIRO 1.00]\nTimerIntervall=110\nLastFile=/home/anna/bahn/anlage.tvr\n");
  }
  EXPECT_EQ(GetPrivateProfileInt("TAVIRO 1.00", "TimerIntervall", 0, "TAVIRO.INI"), 110);  // warm-up
  g_largest = 0;
  g_watching = true;
  const int value = GetPrivateProfileInt("TAVIRO 1.00", "TimerIntervall", 0, "TAVIRO.INI");
  g_watching = false;
  SetWindowsDirectory(QString());
  EXPECT_EQ(value, 110);
  EXPECT_GT(g_largest, 0u) << "no allocation was seen: the watch does not work";
  EXPECT_LT(g_largest, 64u * 1024u) << "one lookup allocated " << g_largest << " bytes at once";
}

}  // namespace
}  // namespace platform
