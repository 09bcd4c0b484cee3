#include "elements/solenoid/solenoid_article.h"

#include <algorithm>
#include <vector>

#include "elements/solenoid/address_directory.h"

namespace taviro {

SolenoidArticle::SolenoidArticle(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : TrackElement(owner, x, y, scale, kind) {
  LabelShown = LabelGroup();
}

SolenoidArticle::~SolenoidArticle() {
  // A queued command dies with its element; the directory and the last-switched
  // reference must not point at it either. TrackElement's destructor then takes its
  // feedback contact out of the registry.
  CurrentSwitchQueue().RemoveCommandsOf(this);
  CurrentAddressDirectory().Forget(*this);
}

int8_t SolenoidArticle::Resolve(int position) const {
  if (position == kCurrentPosition || position == -1) return setPosition;
  return static_cast<int8_t>(position);
}

void SolenoidArticle::QueueCommands(uint32_t dueTick, int8_t position, uint8_t command, uint16_t address,
                                    uint8_t redrawMode) {
  // A damaged record may hold 0 or 200 impulses: never fewer than one command, never a flood.
  const int count = std::clamp<int>(impulseCount, 1, kMaxImpulses);
  SwitchQueue& queue = CurrentSwitchQueue();
  queue.Append({command, address, this, position, redrawMode, dueTick});
  for (int i = 1; i < count; ++i)
    queue.Append({command, address, this, position, kRedrawNone, dueTick});
}

// --- the operations added here ---

int SolenoidArticle::PositionFromKeyword(const QString& /*keyword*/, QString& errorText) const {
  errorText =
      QString::asprintf("\n\rMagnetartikel %d kann nicht automatisch gestellt werden!", decoderAddress);
  return -1;
}

void SolenoidArticle::SetPosition(uint16_t /*address*/, int position, uint32_t dueTick, bool sendNow) {
  const int8_t p = Resolve(position);
  if (p == sentPosition && p == setPosition) return;
  setPosition = p;
  if (sendNow) Switch(dueTick, p, kRedrawAddress);
}

void SolenoidArticle::AdvancePosition(int16_t /*direction*/) {
  const int count = PositionCount();
  if (count <= 0) return;
  const int next = (setPosition + 1) % count;
  setPosition = static_cast<int8_t>(next < 0 ? next + count : next);
}

bool SolenoidArticle::IsInPosition(uint16_t /*address*/, int position) const {
  return Resolve(position) == sentPosition;
}

// --- overrides ---

void SolenoidArticle::SetRoutePosition(int16_t entry, int16_t mode) {
  TrackElement::SetRoutePosition(entry, mode);
  // A route calls this twice, once per pass; the commands of the first pass are
  // still waiting in the queue then and are not queued a second time.
  if (sentPosition != setPosition && !Queued(decoderAddress, setPosition))
    Switch(0, kCurrentPosition, kRedrawNone);
}

bool SolenoidArticle::Queued(uint16_t address, int8_t position) const {
  const std::vector<SwitchCommand>& commands = CurrentSwitchQueue().Commands();
  for (auto it = commands.rbegin(); it != commands.rend(); ++it)
    if (it->element == this && it->address == address) return it->position == position;
  return false;
}

void SolenoidArticle::FlashWhite(platform::DeviceContext* dc) {
  const uint8_t old = State;
  State = kStateFlash;
  RedrawOn(dc);
  State = old;
}

void SolenoidArticle::ShowState(platform::DeviceContext* dc, uint8_t state) {
  if (state == kStateNormal) {
    if (shownPosition != sentPosition) {
      FlashWhite(dc);
      shownPosition = sentPosition;
    }
  } else if (state == kStateLocked) {
    // Entered from a non-branching end, the article takes the position that joins
    // the end it was entered by to the end the route leaves by.
    const int e = EntryDirection;
    const int x = ExitDirection(static_cast<int16_t>(e));
    if (x >= 0 && x <= 3) {
      for (int i = 0; i < PositionCount() - 1; ++i) {
        const int back = ExitDirection(static_cast<int16_t>((x + 2) % 4));
        const bool leadsBack = back >= 0 && back <= 3 && (back + 2) % 4 == e;
        if (!leadsBack) AdvancePosition(static_cast<int16_t>(e));
      }
    }
    if (shownPosition != setPosition) {
      FlashWhite(dc);
      shownPosition = setPosition;
    }
  }
  // A route shown and then dropped gives the article back its state from before
  // (an occupied turnout stays red); a route set keeps it green.
  if (state != kStateNormal) {
    SavedState = State;
    State = state;
  } else {
    State = SavedState == kStateLocked || SavedState == kStateHighlighted ? kStateNormal : SavedState;
  }
  RedrawOn(dc);
  Mark = kMarkNone;
}

bool SolenoidArticle::AllPathsTried() {
  // The ways out depend on setPosition, so the question steps through the positions
  // and puts the position back.
  const int8_t saved = setPosition;
  const int16_t e = EntryDirection;
  bool all = true;
  const int paths = PathCount(e);
  for (int i = 0; i < paths && all; ++i) {
    const int x = ExitDirection(e);
    const Element* neighbour = (x >= 0 && x <= 3) ? Link(x) : nullptr;
    if (!neighbour || !neighbour->TriedExits[static_cast<size_t>(x)]) {
      all = false;
    } else {
      AdvancePosition(e);
    }
  }
  setPosition = saved;
  return all;
}

void SolenoidArticle::BeginTrials(int16_t entry) {
  TrackElement::BeginTrials(entry);
  // Entered at the branching end: the basic position is tried first.
  if (PathCount(entry) > 1) setPosition = basicPosition;
}

void SolenoidArticle::SyncPosition() {
  if (setPosition == basicPosition) return;
  setPosition = basicPosition;
  Switch(0, kCurrentPosition, kRedrawElement);
}

void SolenoidArticle::Operate(unsigned keys) {
  // The base asks whether to release the route lock (not TrackElement's occupancy toggle).
  if (IsRouteLocked()) Element::Operate(keys);
  if (IsRouteLocked()) return;
  const platform::Point p =
      ClickPoint.value_or(platform::Point{X + (InsetX + Width) / 2, Y + (InsetY + Height) / 2});
  // A click point serves one operation; one without a point acts on the centre.
  ClickPoint.reset();
  PositionForClick(p.x, p.y);
  Switch(0, kCurrentPosition, kRedrawNone);
  // The picture changes at the click; the commands follow from the queue.
  if (CurrentAddressDirectory().List(decoderAddress).size() > 1) {
    ConfirmPositionForAddress();
  } else {
    ConfirmPosition();
  }
}

void SolenoidArticle::OperateAt(unsigned keys, platform::Point point) {
  ClickPoint = point;
  Operate(keys);
}

void SolenoidArticle::RegisterContacts() {
  TrackElement::RegisterContacts();
  CurrentAddressDirectory().Add(*this);
}

void SolenoidArticle::UnregisterContacts() {
  TrackElement::UnregisterContacts();
  CurrentAddressDirectory().Remove(*this);
}

void SolenoidArticle::SetStoredPosition(char which, uint16_t /*address*/, int8_t value) {
  const int8_t v = Resolve(value);
  switch (which) {
    case 'A':
    case 'a':
      shownPosition = v;
      break;
    case 'R':
    case 'r':
      sentPosition = v;
      break;
    case 'S':
    case 's':
      setPosition = v;
      break;
    default:
      break;
  }
}

void SolenoidArticle::SwitchCompleted() {
  justSwitched = 1;
  CurrentAddressDirectory().SetLastSwitched(this);
}

void SolenoidArticle::RepaintFrameNow() {
  if (Owner) Owner->InvalidateElement(*this, kInvalidateUpdateNow);
}

void SolenoidArticle::ConfirmPosition() {
  // The old picture is painted once in white, which erases it, then the new one.
  const uint8_t old = State;
  State = kStateFlash;
  RepaintFrameNow();
  State = old;
  SetStoredPosition('A', decoderAddress, static_cast<int8_t>(kCurrentPosition));
  RepaintFrameNow();
}

void SolenoidArticle::ConfirmPositionForAddress() {
  // One physical article, one command: the other pictures only follow.
  const int8_t p = setPosition;
  const uint16_t address = decoderAddress;
  const std::vector<SolenoidArticle*> list = CurrentAddressDirectory().List(address);
  bool self = false;
  for (SolenoidArticle* e : list) {
    if (e == this) self = true;
    e->SetPosition(address, p, 0, false);
    e->SetStoredPosition('R', address, p);
    e->ConfirmPosition();
  }
  // An article outside the directory (address 0 or above 512) still shows its own change.
  if (!self) ConfirmPosition();
}

void SolenoidArticle::DrawLabels(platform::DeviceContext& dc) {
  if (LabelShown != 0 && decoderAddress != 0) DrawNumber(dc, decoderAddress, LabelRecord);
}

// --- the parameter dialogs' part ---

void SolenoidArticle::ApplyParameters(const ArticleParameters& parameters) {
  // Erased with its label now and repainted later: the label's width may change.
  if (Owner) Owner->InvalidateElement(*this, kInvalidateErase | kInvalidateBounds);
  const uint16_t address = std::min<uint16_t>(parameters.decoderAddress, AddressDirectory::kMaxAddress);
  const bool onPage = InPalette == 0;
  if (address != decoderAddress && onPage) UnregisterContacts();
  const bool moved = address != decoderAddress;
  decoderAddress = address;
  impulseCount = static_cast<uint8_t>(std::clamp<int>(parameters.impulseCount, 1, kMaxImpulses));
  basicPosition = parameters.basicPosition;
  if (moved && onPage) RegisterContacts();
  InvalidateSelf();
}

void SolenoidArticle::FitOneCell(int16_t scale) {
  Width = Height = scale;
  InsetX = InsetY = 0;
  Layout();
}

void SolenoidArticle::RescaleOneCell(int16_t newScale) {
  SolenoidArticle::Rescale(newScale);
  if (newScale > 0) FitOneCell(newScale);
}

void SolenoidArticle::PrepareAsPicture() {
  Mark = kMarkNone;
  LabelShown = 0;
  InPalette = 1;
  setPosition = shownPosition = basicPosition;
}

void SolenoidArticle::PictureClicked(platform::Point point) {
  PositionForClick(point.x, point.y);
  shownPosition = setPosition;
  Redraw();
}

void SolenoidArticle::CopyArticleFields(const SolenoidArticle& other) {
  decoderAddress = other.decoderAddress;
  impulseCount = other.impulseCount;
  setPosition = other.setPosition;
  basicPosition = other.basicPosition;
  shownPosition = other.shownPosition;
  sentPosition = other.sentPosition;
  ArticleReserved = other.ArticleReserved;
}

// --- the record ---

void SolenoidArticle::Write(platform::OutStream& out) const {
  TrackElement::Write(out);
  out.PutWord(decoderAddress);
  out.PutByte(impulseCount);
  out.PutByte(static_cast<uint8_t>(setPosition));
  out.PutByte(static_cast<uint8_t>(basicPosition));
  out.PutBytes(ArticleReserved.data(), static_cast<int>(ArticleReserved.size()));
}

bool SolenoidArticle::Read(platform::InStream& in) {
  const bool ok = TrackElement::Read(in);
  decoderAddress = in.GetWord();
  impulseCount = in.GetByte();
  setPosition = static_cast<int8_t>(in.GetByte());
  basicPosition = static_cast<int8_t>(in.GetByte());
  for (auto& b : ArticleReserved)
    b = in.GetByte();
  // The program takes the layout to be where the file says; reading sends nothing.
  shownPosition = sentPosition = setPosition;
  justSwitched = 0;
  return ok && in.Ok();
}

}  // namespace taviro
