#pragma once
// The assignment of tracks to one contact ("Kontaktgleis" dialog): the dialog's
// data, the members the user adds and removes with left clicks while it is open,
// and what OK does to them. The dialog itself is a window of the GUI, reached
// through ContactTrackDialogService; this part has no widgets.
#include <cstdint>
#include <vector>

#include "platform/gdi.h"

namespace taviro {

class Element;
class Track;
class TrackElement;
class ContactTrackEditor;

// Dialog item numbers.
inline constexpr int kContactDecoderEdit = 150;
inline constexpr int kContactDecoderSpin = 151;
inline constexpr int kContactNumberEdit = 152;
inline constexpr int kContactNumberSpin = 153;
inline constexpr int kContactBlockBorderCheck = 160;
inline constexpr int kContactToLeftRadio = 170;
inline constexpr int kContactToRightRadio = 171;
// The page tool while the dialog is open.
inline constexpr int kContactAssignTool = 8;

// The GUI's side: shows the modeless dialog for an editor and closes it again.
class ContactTrackDialogService {
 public:
  virtual ~ContactTrackDialogService() = default;
  virtual void ShowContactTrackDialog(ContactTrackEditor& editor, platform::Point position) = 0;
  virtual void CloseContactTrackDialog() = 0;
};

class ContactTrackEditor {
 public:
  struct Settings {
    uint8_t decoder = 0;  // 0..31
    uint8_t contact = 0;  // 0..16
    bool blockBorder = false;
    bool toRight = true;  // "nach rechts": toward the track's second end
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  ContactTrackEditor() = default;
  // Leaves the tracks alone: call Close() while the pages still exist.
  ~ContactTrackEditor();
  ContactTrackEditor(const ContactTrackEditor&) = delete;
  ContactTrackEditor& operator=(const ContactTrackEditor&) = delete;

  // Starts editing for `track`: the settings are the track's, the members the track
  // and every track of `page` with the same (non-zero) decoder and contact. A
  // dialog already open is closed first, its changes dropped.
  void Open(Track& track, const std::vector<Element*>& page);
  // Open, then asks the service to show the dialog beside the element.
  void OpenDialog(Track& track, const std::vector<Element*>& page, ContactTrackDialogService* service);
  bool IsOpen() const { return element_ != nullptr; }
  Track* DialogElement() const { return element_; }

  // A left click with the assignment tool: toggles a track's membership (members
  // show State 1). False for elements that cannot be contact tracks.
  bool ToggleMember(Element& element);
  bool IsMember(const Element& element) const;
  std::vector<Track*> Members() const;
  // Every track OK will touch: the members and those clicked out again.
  std::vector<Track*> Touched() const;

  // OK: every touched track takes the new settings (or loses them), is redrawn and
  // registered again; then the section's travel directions follow the choice.
  // The dialog stays open. Returns how many tracks changed.
  int Apply();
  // Ends editing: the members' display states return; OK already applied. Every
  // window whose tracks Apply changed is then told of one edit, so that its page
  // can be saved and the change undone.
  void Close();
  // A track is going away while the dialog is open.
  void Forget(const Element& element);

  Settings settings;

 private:
  struct Entry {
    Track* track;
    bool member;
    uint8_t savedState;
  };
  Entry* Find(const Element& element);
  const Entry* Find(const Element& element) const;
  void Show(Entry& entry);
  void WalkTravelDirections();
  void Changed(Track& track);

  Track* element_ = nullptr;
  ContactTrackDialogService* service_ = nullptr;
  std::vector<Entry> touched_;
  // Tracks Apply changed, whose windows Close tells.
  std::vector<Track*> changed_;
};

// The tool the pages return to when the dialog closes.
inline int ToolAfterContactDialog(bool editingToolsShown) {
  return editingToolsShown ? 1 : 0;
}

}  // namespace taviro
