/*
 * Writes and reads the binary records of the document files on top of an in-memory byte array.
 * Larger values are built from PutByte and GetByte-sized pieces in low-to-high order, and each Get
 * method mirrors a Put method, so a record must be read in the order it was written. Objects nest
 * by recursion: GetObject creates one through the registry and its Read calls back into the same
 * stream. A failure inside any nested record marks the whole stream, which makes the outer objects
 * fail as well.
 */
#include "platform/stream.h"

#include <algorithm>

namespace platform {
namespace {

// The suite's records nest a few levels (page, client, list, element); a damaged
// file must not take the reader deeper than that without end.
constexpr int kMaxObjectDepth = 32;

}  // namespace

std::unique_ptr<Streamable> TypeRegistry::Create(uint16_t type) const {
  auto it = factories_.find(type);
  // An empty factory counts as an unknown type, since calling an empty std::function would throw.
  if (it == factories_.end() || !it->second) return nullptr;
  return it->second();
}

// Low byte first: 0x1234 goes out as 34 12.
void OutStream::PutWord(uint16_t v) {
  PutByte(static_cast<uint8_t>(v & 0xFF));
  PutByte(static_cast<uint8_t>(v >> 8));
}

void OutStream::PutLong(uint32_t v) {
  PutWord(static_cast<uint16_t>(v & 0xFFFF));
  PutWord(static_cast<uint16_t>(v >> 16));
}

void OutStream::PutString(const QByteArray& text) {
  // The cut length is also the one stored, so prefix and bytes agree: a text of 300 bytes is
  // written as 255 and 255 bytes.
  const int n = static_cast<int>(std::min<qsizetype>(text.size(), 255));
  PutByte(static_cast<uint8_t>(n));
  data_.append(text.constData(), n);
}

void OutStream::PutText(const QByteArray& text) {
  const int n = static_cast<int>(std::min<qsizetype>(text.size(), 0xFFFF));
  PutWord(static_cast<uint16_t>(n));
  data_.append(text.constData(), n);
}

void OutStream::PutFixedString(const QByteArray& text, int width) {
  width = std::clamp(width, 0, 255);
  const int n = static_cast<int>(std::min<qsizetype>(text.size(), width));
  PutByte(static_cast<uint8_t>(n));
  data_.append(text.constData(), n);
  // The record takes width + 1 bytes whatever the text: "ABC" at width 8 gives the length 3, three
  // letters and five zeros.
  data_.append(width - n, '\0');
}

void OutStream::PutZeroTerminated(const QByteArray& text, int width) {
  if (width <= 0) return;
  // One byte is held back for the terminator: "ABCDE" at width 4 becomes "ABC" and a zero.
  const int n = static_cast<int>(std::min<qsizetype>(text.size(), width - 1));
  data_.append(text.constData(), n);
  data_.append(width - n, '\0');
}

// StreamType must not be 0 here, because GetObject takes that number for a missing object and
// would leave the record unread.
void OutStream::PutObject(const Streamable& object) {
  PutWord(object.StreamType());
  object.Write(*this);
}

void OutStream::PutObject(const Streamable* object) {
  if (object == nullptr) {
    PutNullObject();
    return;
  }
  PutObject(*object);
}

uint8_t InStream::GetByte() {
  if (failed_ || pos_ >= data_.size()) {
    Fail();
    return 0;
  }
  return static_cast<uint8_t>(data_.at(pos_++));
}

uint16_t InStream::GetWord() {
  if (Remaining() < 2) {
    Fail();
    return 0;
  }
  const auto lo = static_cast<uint8_t>(data_.at(pos_));
  const auto hi = static_cast<uint8_t>(data_.at(pos_ + 1));
  pos_ += 2;
  return static_cast<uint16_t>(lo | (hi << 8));
}

uint32_t InStream::GetLong() {
  // All four bytes are checked up front, so a rest of three fails without half the value being
  // consumed.
  if (Remaining() < 4) {
    Fail();
    return 0;
  }
  const uint32_t lo = GetWord();
  const uint32_t hi = GetWord();
  return lo | (hi << 16);
}

QByteArray InStream::GetBytes(int count) {
  if (count < 0 || Remaining() < count) {
    Fail();
    return {};
  }
  QByteArray bytes = data_.mid(pos_, count);
  pos_ += count;
  return bytes;
}

QByteArray InStream::GetString() {
  const int n = GetByte();
  return GetBytes(n);
}

QByteArray InStream::GetText() {
  const int n = GetWord();
  return GetBytes(n);
}

QByteArray InStream::GetFixedString(int width) {
  width = std::clamp(width, 0, 255);
  const int n = GetByte();
  // The full width is consumed whatever n says, which keeps the next field aligned.
  QByteArray field = GetBytes(width);
  // A stored length beyond the field is damage, but the bytes are all there:
  // keep what fits rather than lose the whole record.
  return field.left(std::min(n, width));
}

QByteArray InStream::GetZeroTerminated(int width) {
  QByteArray field = GetBytes(std::max(width, 0));
  const qsizetype zero = field.indexOf('\0');
  if (zero >= 0) field.truncate(zero);
  return field;
}

void InStream::Skip(int count) {
  if (count < 0 || Remaining() < count) {
    Fail();
    return;
  }
  pos_ += count;
}

// Never fails the stream: 0 can mean a zero word, too few bytes or an earlier failure.
uint16_t InStream::PeekWord() const {
  if (failed_ || data_.size() - pos_ < 2) return 0;
  const auto lo = static_cast<uint8_t>(data_.at(pos_));
  const auto hi = static_cast<uint8_t>(data_.at(pos_ + 1));
  return static_cast<uint16_t>(lo | (hi << 8));
}

std::unique_ptr<Streamable> InStream::GetObject(uint16_t* typeRead) {
  const uint16_t type = GetWord();
  if (typeRead != nullptr) *typeRead = type;
  if (failed_) return nullptr;
  // Tested before the registry, so a stream without one can still read missing objects.
  if (type == 0) return nullptr;
  if (registry_ == nullptr || depth_ >= kMaxObjectDepth) {
    Fail();
    return nullptr;
  }
  std::unique_ptr<Streamable> object = registry_->Create(type);
  if (!object) {
    Fail();
    return nullptr;
  }
  ++depth_;
  const bool read = object->Read(*this);
  --depth_;
  // A Read that returns false without failing the stream fails it here, and the partly read object
  // is destroyed.
  if (!read || failed_) {
    Fail();
    return nullptr;
  }
  return object;
}

bool InStream::CheckCount(uint32_t count, int minItemSize) {
  if (failed_) return false;
  // An item takes at least one byte, so no count can promise more items than bytes.
  const uint64_t need = static_cast<uint64_t>(count) * static_cast<uint64_t>(std::max(minItemSize, 1));
  if (need > static_cast<uint64_t>(Remaining())) {
    Fail();
    return false;
  }
  return true;
}

}  // namespace platform
