#pragma once
// SolenoidArticle: the base of every element switched through one solenoid-decoder
// address (turnouts, double slips, signals, relays). It adds the address, the count
// of impulses and four position bytes to TrackElement, and turns a request for a
// position into timed commands on the switch queue (record type 2611).
//
// The four positions are kept apart on purpose: setPosition is what the program
// wants, shownPosition what the page draws, sentPosition what the interface was last
// told. A route shows its positions at once while the commands trickle out.
#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "elements/solenoid/switch_queue.h"
#include "elements/tracks/track_element.h"

namespace taviro {

inline constexpr uint16_t kSolenoidArticleStreamType = 2611;
// A position byte of 255 (-1) passed to an operation means the current setPosition.
inline constexpr int kCurrentPosition = 255;
inline constexpr int kMaxImpulses = 10;

// The command bytes of the interface's two outputs of an address.
inline constexpr uint8_t kCommandGreen = comlink::protocol::kSwitchGreen;
inline constexpr uint8_t kCommandRed = comlink::protocol::kSwitchRed;

// What the parameter dialogs edit, as plain data.
struct ArticleParameters {
  uint16_t decoderAddress = 0;
  uint8_t impulseCount = 1;
  int8_t basicPosition = 0;
  friend bool operator==(const ArticleParameters&, const ArticleParameters&) = default;
};

class SolenoidArticle : public TrackElement {
 public:
  SolenoidArticle(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                  uint8_t kind = 0);
  // Removes the element's queued commands and its directory entry first.
  ~SolenoidArticle() override;

  // --- overrides of the element base and of TrackElement ---
  void SetRoutePosition(int16_t entry, int16_t mode) override;
  void ShowState(platform::DeviceContext* dc, uint8_t state) override;
  void UndoTrialPosition() override { setPosition = sentPosition; }
  bool AllPathsTried() override;
  void BeginTrials(int16_t entry) override;
  bool IsRouteLocked() const override { return State == kStateLocked && OnSearchPath == 0; }
  bool IsConnectable() const override { return false; }
  void OnInterfaceOpened() override { Switch(0, kCurrentPosition, kRedrawNone); }
  void SyncPosition() override;
  void Operate(unsigned keys) override;
  void RegisterContacts() override;
  void UnregisterContacts() override;
  void SetStoredPosition(char which, uint16_t address, int8_t value) override;
  void SwitchCompleted() override;
  void ConfirmPosition() override;
  void ConfirmPositionForAddress() override;
  void DrawLabels(platform::DeviceContext& dc) override;

  // --- operations added here, in their fixed order after TrackElement's ---
  // The position an automation keyword names, or -1 with the reason in errorText.
  virtual int PositionFromKeyword(const QString& keyword, QString& errorText) const;  // 64
  // Wants the position; with sendNow the commands are queued, due at dueTick.
  virtual void SetPosition(uint16_t address, int position, uint32_t dueTick, bool sendNow);  // 65
  // setPosition := the next position, cyclically; the entry direction is for the
  // classes with two drives.
  virtual void AdvancePosition(int16_t direction);                  // 66
  virtual bool IsInPosition(uint16_t address, int position) const;  // 67
  // Queues the commands for one position change; the switchable classes define it.
  virtual void Switch(uint32_t /*dueTick*/, int /*position*/, uint8_t /*redrawMode*/) {}  // 68
  // Chooses the next position for a click at (x, y).
  virtual void PositionForClick(int /*x*/, int /*y*/) { AdvancePosition(EntryDirection); }  // 69

  uint16_t StreamType() const override { return kSolenoidArticleStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // --- non-virtual operations ---
  // The page window tells where the right button was released, then operates.
  void OperateAt(unsigned keys, platform::Point point);
  // The parameter dialogs' part: the values, and taking changed ones over (the element
  // leaves and rejoins the directory around a change of address and is repainted).
  ArticleParameters Parameters() const { return {decoderAddress, impulseCount, basicPosition}; }
  void ApplyParameters(const ArticleParameters& parameters);
  // The corner the parameter dialog is placed from: two element heights above.
  platform::Point DialogAnchor() const { return {X, Y - 2 * Height}; }
  // Prepares a copy for the dialog's picture: no mark or label, shown in the basic position.
  void PrepareAsPicture();
  // A click on that picture chooses the next position and shows it.
  void PictureClicked(platform::Point point);
  // The basic position the picture now shows (taken over when the dialog closes with OK).
  int8_t PicturePosition() const { return shownPosition; }
  // setPosition, or the given position when it is not 255 (-1).
  int8_t Resolve(int position) const;
  // The last command queued for this element at `address` establishes `position`.
  bool Queued(uint16_t address, int8_t position) const;

  // --- fields added here, in declaration order ---
  uint16_t decoderAddress = 0;
  uint8_t impulseCount = 1;
  int8_t setPosition = 0;
  int8_t basicPosition = 0;
  int8_t shownPosition = 0;  // not stored
  int8_t sentPosition = 0;   // not stored
  uint8_t justSwitched = 0;  // not stored
  std::array<uint8_t, 4> ArticleReserved{255, 255, 255, 255};
  // Where the right button was released on the element, for the next Operate only.
  std::optional<platform::Point> ClickPoint;

 protected:
  // The common pattern of Switch: one command with the redraw mode, then
  // impulseCount - 1 identical ones without redraw, all due at dueTick.
  void QueueCommands(uint32_t dueTick, int8_t position, uint8_t command, uint16_t address,
                     uint8_t redrawMode);
  // Draws the element once in white (erasing its old picture) on dc or through the owner.
  void FlashWhite(platform::DeviceContext* dc);
  // Asks the owner to repaint the element's frame at once (message 1074, parameter 2).
  void RepaintFrameNow();
  // Copies the article fields of another (for Clone of the derived classes).
  void CopyArticleFields(const SolenoidArticle& other);
  // For the articles one cell square that sit on a track piece (the relay, the
  // uncoupler): the cell takes the scale, without inset, and the label follows.
  void FitOneCell(int16_t scale);
  // Their Rescale: the base's, then the cell again for a positive scale.
  void RescaleOneCell(int16_t newScale);
};

}  // namespace taviro
