#pragma once
// The object stream of the suite's document files: every object is a 16-bit type
// number followed by its record; integers are little endian; a short string is a
// length byte and its bytes (legacy text stays in its code page).
//
// No exceptions: a reader that runs past the end or meets an impossible value sets
// its failed flag and from then on reads zeros; callers check Ok() once at the end
// of a record. Counts read from a file are checked against what is left of the file
// before anything is allocated. A missing object is the type number 0.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QByteArray>

namespace platform {

class OutStream;
class InStream;

// An object that can be written to and read from a stream under its type number.
class Streamable {
 public:
  virtual ~Streamable() = default;
  virtual uint16_t StreamType() const = 0;
  virtual void Write(OutStream& out) const = 0;
  // Reads the record after the type number; returns false when it is damaged.
  virtual bool Read(InStream& in) = 0;
};

// Type numbers and factories, once per program.
class TypeRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Streamable>()>;
  void Register(uint16_t type, Factory factory) { factories_[type] = std::move(factory); }
  bool Has(uint16_t type) const { return factories_.count(type) != 0; }
  std::unique_ptr<Streamable> Create(uint16_t type) const;

 private:
  std::map<uint16_t, Factory> factories_;
};

class OutStream {
 public:
  void PutByte(uint8_t v) { data_.append(static_cast<char>(v)); }
  void PutWord(uint16_t v);
  void PutInt16(int16_t v) { PutWord(static_cast<uint16_t>(v)); }
  void PutLong(uint32_t v);
  void PutInt32(int32_t v) { PutLong(static_cast<uint32_t>(v)); }
  void PutBytes(const void* bytes, int count) { data_.append(static_cast<const char*>(bytes), count); }
  void PutBytes(const QByteArray& bytes) { data_.append(bytes); }
  // Length byte and up to 255 bytes (longer text is cut).
  void PutString(const QByteArray& text);
  // A long text: 16-bit length and the bytes.
  void PutText(const QByteArray& text);
  // A text field of a fixed width: the length byte (at most width) and exactly
  // width bytes, the text padded with zeros.
  void PutFixedString(const QByteArray& text, int width);
  // width bytes: at most width - 1 bytes of text, then zeros.
  void PutZeroTerminated(const QByteArray& text, int width);
  // Type number, then the object's record.
  void PutObject(const Streamable& object);
  // The object, or the missing object (type number 0) for null.
  void PutObject(const Streamable* object);
  void PutNullObject() { PutWord(0); }
  const QByteArray& Data() const { return data_; }
  int Size() const { return data_.size(); }

 private:
  QByteArray data_;
};

class InStream {
 public:
  explicit InStream(QByteArray data, const TypeRegistry* registry = nullptr)
      : data_(std::move(data)), registry_(registry) {}
  bool Ok() const { return !failed_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  int Position() const { return pos_; }
  int Remaining() const { return failed_ ? 0 : data_.size() - pos_; }
  uint8_t GetByte();
  uint16_t GetWord();
  int16_t GetInt16() { return static_cast<int16_t>(GetWord()); }
  uint32_t GetLong();
  int32_t GetInt32() { return static_cast<int32_t>(GetLong()); }
  // count bytes; fails (and returns empty) when fewer are left.
  QByteArray GetBytes(int count);
  QByteArray GetString();  // length byte and bytes
  QByteArray GetText();    // 16-bit length and bytes
  // A field written by PutFixedString: the length byte and width bytes; the text
  // is the first length bytes (a length above width is cut to width).
  QByteArray GetFixedString(int width);
  // width bytes, cut at the first zero.
  QByteArray GetZeroTerminated(int width);
  // Passes over count bytes; fails when fewer are left.
  void Skip(int count);
  // Peeks at the next 16-bit word without consuming it.
  uint16_t PeekWord() const;
  // Reads a type number and the object's record through the registry. Fails (and
  // returns null) on an unknown type or a damaged record; typeRead is set to the
  // type number read. The missing object (type 0) gives null without failing.
  std::unique_ptr<Streamable> GetObject(uint16_t* typeRead = nullptr);
  // True when count items of at least minItemSize bytes each can still be in the
  // rest of the stream; fails the stream otherwise. Call before allocating.
  bool CheckCount(uint32_t count, int minItemSize);

 private:
  QByteArray data_;
  const TypeRegistry* registry_;
  int depth_ = 0;  // objects being read inside objects
  int pos_ = 0;
  bool failed_ = false;
};

}  // namespace platform
