#pragma once
// A track-diagram page (record type 2500): the stored fields of its window, its
// drawing window's record with the elements, and the file operations of the page.
// Links between elements are not stored; taking a read page over rebuilds them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "diagrams/model/diagram_client_record.h"
#include "diagrams/model/page_host.h"
#include "elements/element_owner.h"
#include "platform/stream.h"
#include "shared/dialogs/model/file_document.h"

namespace taviro {

inline constexpr uint16_t kDiagramWindowStreamType = 2500;

inline constexpr char kPageMagic[] = "TVR_File";
inline constexpr char kPageVersion[] = "01.10";
inline constexpr char kPageEndMarker[] = "TVR_End_of_File";
inline constexpr char kPagePattern[] = "*.tvr";
inline const QString kPageFilter = QStringLiteral("Gleisbilddateien (Windows)");
inline const QString kNewPageTitle = QStringLiteral("Unbenanntes Gleisbild ");

// Window flags and style bits of the stored window record.
inline constexpr uint8_t kWindowFlagFromResource = 2;
inline constexpr uint8_t kWindowFlagAutoCreate = 4;
inline constexpr uint8_t kWindowFlagMdiChild = 8;
inline constexpr uint32_t kStyleMinimised = 0x20000000;
inline constexpr uint32_t kStyleMaximised = 0x01000000;
// Child, visible, clipping, caption, system menu, sizing frame, minimise and maximise boxes.
inline constexpr uint32_t kPageWindowStyle = 0x56CF0000;
// "Place it where the window manager likes" for position and size.
inline constexpr int16_t kDefaultPlacement = static_cast<int16_t>(0x8000);

class PageDocument : public dialogs::FileDocument, public platform::Streamable {
 public:
  explicit PageDocument(PageHost* host = nullptr);
  ~PageDocument() override;

  // The window's drawing client: elements taken over are made for it.
  void SetElementOwner(ElementOwner* owner) { owner_ = owner; }
  ElementOwner* Owner() const { return owner_; }
  PageHost* Host() const { return host_; }
  ElementList& Elements() { return *client.elements; }
  const ElementList& Elements() const { return *client.elements; }

  // Fills this fresh page from one that was read: geometry, names, fonts, and a
  // clone of every element, connected to its neighbours as on the page.
  void TakeOver(const dialogs::FileDocument& loaded, const QString& name, const QByteArray& version) override;
  // The same for a page that was just read and is discarded afterwards: its elements
  // move over instead of being cloned, and read is left without them.
  void TakeOverRead(PageDocument& read, const QString& name, const QByteArray& version);
  // Unsaved edits are asked about; otherwise the operating state may be saved to
  // the page's file, keeping the previous file as ".SAV".
  bool CanClose() override;
  bool SaveTo(const QString& name, const QString& backupExtension) override;
  bool CanWrite() const override;
  void WriteRecord(platform::OutStream& out) const override;

  // The largest right and bottom edge of the elements (scroll ranges).
  platform::Point Extent() const;

  uint16_t StreamType() const override { return kDiagramWindowStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // --- the stored window fields ---
  uint8_t flags = kWindowFlagAutoCreate | kWindowFlagMdiChild;
  uint16_t childOrder = 0;
  uint32_t style = kPageWindowStyle;
  int16_t x = kDefaultPlacement;  // restored position and size
  int16_t y = kDefaultPlacement;
  int16_t width = kDefaultPlacement;
  int16_t height = kDefaultPlacement;
  uint16_t id = 0;
  int16_t gridSize = 20;
  std::array<uint8_t, 10> reserve;
  DiagramClientRecord client;

  // --- window state, not stored apart from the style bits ---
  bool minimised = false;
  bool maximised = false;
  int tool = 0;

 private:
  void TakeOverPage(const PageDocument& read, const QString& name,
                    const std::function<std::vector<std::unique_ptr<Element>>()>& elements);

  PageHost* host_;
  ElementOwner* owner_ = nullptr;
};

}  // namespace taviro
