#pragma once
// DOS diagram files (.tav) put together object by object from the format's tables,
// without the reader.
#include <cstdint>

#include <QByteArray>

#include "diagrams/model/dos_import.h"
#include "page_fixture.h"

namespace tavfixture {

using pagefixture::Bytes;
using namespace taviro;

// The fields of a base record; the header uses x for the version, y for the count
// minus one and height for the grid.
struct Base {
  int16_t page = 0;
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 20;
  int16_t height = 20;
  uint8_t kind = 0;
  uint8_t state = 0;
  uint8_t decoder = 0;
  uint8_t contact = 0;
  uint8_t blockBorder = 0;
};

// A .tav file laid out from the format's tables, object by object.
class Tav {
 public:
  explicit Tav(int version) : version_(version) {}

  Tav& Header(uint16_t type, int16_t count, int16_t grid) {
    b_.U16(type);
    BaseFields({0, static_cast<int16_t>(version_), static_cast<int16_t>(count - 1), 0, grid});
    return *this;
  }
  Tav& Track(const Base& f) {
    b_.U16(kDosTrackType);
    BaseFields(f);
    return *this;
  }
  Tav& Turnout(const Base& f, uint8_t set, uint8_t basic, uint8_t bSet, uint8_t bBasic, uint8_t rightHand,
               uint16_t address, uint16_t second, uint8_t impulses) {
    b_.U16(kDosTurnoutType);
    BaseFields(f);
    b_.U8(set).U8(basic);
    if (f.kind == 14 || f.kind == 15) b_.U8(bSet).U8(bBasic);
    b_.U8(rightHand);
    Word(address);
    if ((f.kind >= 8 && f.kind <= 11) || f.kind == 14 || f.kind == 15) Word(second);
    b_.U8(impulses);
    return *this;
  }
  Tav& Signal(const Base& f, uint8_t set, uint8_t basic, uint16_t address, uint16_t slow, uint8_t slowCommand,
              uint8_t impulses, uint8_t trainControl) {
    b_.U16(kDosSignalType);
    BaseFields(f);
    b_.U8(set).U8(basic);
    Word(address);
    if (f.kind == 1 || f.kind == 3 || f.kind == 5 || f.kind == 7) {
      Word(slow);
      b_.U8(slowCommand);
    }
    b_.U8(impulses);
    if (version_ == 259) b_.U8(trainControl);
    return *this;
  }
  Tav& Relay(const Base& f, uint8_t set, uint8_t basic, uint16_t address, uint8_t impulses) {
    b_.U16(kDosRelayType);
    BaseFields(f);
    b_.U8(set).U8(basic);
    Word(address);
    b_.U8(impulses);
    return *this;
  }
  Tav& Uncoupler(const Base& f, uint16_t address, uint8_t socket) {
    b_.U16(kDosUncouplerType);
    BaseFields(f);
    Word(address);
    b_.U8(socket);
    return *this;
  }
  Tav& Turntable(const Base& f, uint16_t directionAddress, uint16_t catchMagnetAddress) {
    b_.U16(kDosTurntableType);
    BaseFields(f);
    Word(directionAddress);
    Word(catchMagnetAddress);
    return *this;
  }
  Tav& Plain(const Base& f) {
    b_.U16(kDosPlainType);
    BaseFields(f);
    return *this;
  }
  Tav& Missing() {
    b_.U16(0);
    return *this;
  }
  // The end of the objects, and no name for any of the pages the version has room for.
  Tav& End() {
    Missing();
    for (int i = 0; i < (version_ == 257 ? 2 : 8); ++i)
      Missing();
    return *this;
  }
  Tav& PageName(const QByteArray& name) {
    b_.U16(kDosPageNameType);
    BaseFields({});
    b_.Short(name).I16(1).I16(2).I16(3);
    return *this;
  }
  QByteArray Data() const { return b_.data; }

 private:
  void Word(uint16_t v) {
    if (version_ == 259)
      b_.U16(v);
    else
      b_.U8(static_cast<uint8_t>(v));
  }
  void BaseFields(const Base& f) {
    b_.I16(f.page).I16(f.x).I16(f.y).I16(f.width).I16(f.height);
    b_.U8(f.kind).U8(f.state).U8(f.decoder).U8(f.contact);
    if (version_ == 259) {
      b_.U8(f.blockBorder);
      if (f.blockBorder != 0) b_.I16(-7).U8(9).I16(-9);  // skipped by the import
    }
    b_.U8(0xEE);  // spare
  }
  int version_;
  Bytes b_;
};

// A one-page version-257 diagram: a contact track, a plain track, a slip of kind 13
// and a turnout, and the two page names, which a one-page file does not use.
inline QByteArray Version257() {
  return Tav(257)
      .Header(kDosPlainType, 4, 20)
      .Track({0, 100, 60, 20, 20, 0, 14, 3, 4})
      .Track({0, 120, 60, 20, 20, 0, 0, 0, 0})
      .Turnout({0, 140, 50, 20, 24, 13, 0, 0, 0}, 1, 0, 0, 0, 0, 77, 0, 2)
      .Turnout({0, 180, 70, 20, 20, 3, 0, 0, 0}, 1, 1, 0, 0, 1, 200, 0, 1)
      .Missing()
      .PageName("Eins")
      .Missing()
      .Data();
}

// Three pages of version 259 with page names (page 1 has none), block borders,
// 16-bit addresses and a header grid of 24.
inline QByteArray Version259() {
  Tav t(259);
  t.Header(kDosTrackType, 8, 24)
      .Track({0, 40, 30, 24, 24, 0, 0, 5, 6, 1})
      .Turnout({0, 64, 30, 24, 24, 9, 0, 0, 0}, 2, 1, 0, 0, 0, 300, 301, 1)
      .Turnout({1, 200, 100, 24, 24, 15, 0, 0, 0}, 1, 0, 0, 1, 0, 310, 311, 1)
      .Signal({1, 260, 90, 10, 24, 3, 0, 0, 0}, 1, 0, 320, 321, 34, 2, 0)
      .Signal({2, 10, 10, 24, 24, 10, 0, 0, 0}, 0, 0, 330, 0, 0, 1, 1)
      .Relay({2, 34, 10, 24, 24, 1, 0, 0, 0}, 1, 0, 340, 1)
      .Plain({2, 0, 0, 24, 24})
      .Signal({2, 60, 10, 24, 24, 12, 0, 0, 0}, 0, 0, 350, 0, 0, 1, 1)
      .Missing()
      .PageName("Bahnhof")
      .Missing()
      .PageName("Gleisharfe \x84")  // DOS code page: ä
      .Missing()
      .Missing()
      .Missing()
      .Missing()
      .Missing();
  return t.Data();
}

// Two pages of version 258 (byte addresses): a signal of kind 1, an uncoupler, and a
// turntable with the track drawn across it and the two that lead up to it.
inline QByteArray Version258() {
  Tav t(258);
  t.Header(kDosPlainType, 7, 20)
      .Track({0, 20, 40, 20, 20, 0, 0, 0, 0})
      .Signal({0, 40, 20, 8, 20, 1, 0, 0, 0}, 1, 0, 250, 251, 33, 1, 0)
      .Uncoupler({0, 60, 40, 20, 20, 2, 0, 0, 0}, 12, 34)
      .Turntable({1, 100, 100, 60, 60, 0, 0, 0, 0}, 12, 13)
      .Track({1, 120, 120, 20, 20, 0, 0, 0, 0})
      .Track({1, 80, 120, 20, 20, 0, 0, 0, 0})
      .Track({1, 160, 120, 20, 20, 0, 0, 0, 0})
      .Missing()
      .PageName("Bahnhof")
      .PageName("Drehscheibe");
  for (int i = 0; i < 6; ++i)
    t.Missing();
  return t.Data();
}

}  // namespace tavfixture
