#pragma once
// What the frame asks of its track-diagram pages. The page windows live in a
// target above the frame, so the frame reaches them through this interface; the
// program installs the real one at start.
#include <QString>
#include <QStringList>

namespace taviro {

class FramePages {
 public:
  virtual ~FramePages() = default;
  // "&Neu": an untitled page.
  virtual bool NewPage() = 0;
  // Opens a page file, or activates (and restores) the window already showing it.
  virtual bool OpenPage(const QString& fileName, bool quiet) = 0;
  // Restores a page of the last run from its "File%d" text (quiet: a missing file
  // is skipped without a message). maximise tells whether it asks to be maximised.
  virtual bool RestorePage(const QString& stateText, bool& maximise) = 0;
  // Maximises the page window last restored with a maximise wish.
  virtual void MaximiseRestored() = 0;
  // The "File%d" texts of every page window with a file name, in the frame's order.
  virtual QStringList StateTexts() = 0;
  // The close query of every page (unsaved edits, the operating state); when all
  // agree, the "File%d" texts are taken and the windows closed. False, with every
  // window still open, when one refused.
  virtual bool CloseAll(QStringList& stateTexts) = 0;
  // "&TAV-Datei importieren...": asks for a DOS diagram file and makes one new page
  // per DOS page; false when nothing was imported.
  virtual bool ImportDosDiagram() { return false; }
  // A command for the active page; false when no page took it.
  virtual bool Command(int id) = 0;
  // Whether the pages carry out a command at all (the rest stays greyed).
  virtual bool Handles(int id) const {
    (void)id;
    return true;
  }
  // After the port changed: every element sends its position again.
  virtual void InterfaceOpened() = 0;
  // Every page takes the editing tool (0 operate, 1 select and move, 2 insert,
  // 3 delete, 8 assign tracks to a contact).
  virtual void SetTool(int tool) = 0;
  // The modeless contact-track assignment: opened for the track whose page asked
  // for it last (nothing when none asked), and closed again.
  virtual void OpenContactDialog() = 0;
  virtual void CloseContactDialog() = 0;
  // The editing palettes "Bausteine" and "Werkzeuge", shown (beside the MDI area,
  // every page editing) and hidden together.
  virtual bool PalettesShown() const { return false; }
  virtual void ShowPalettes(bool shown) { (void)shown; }
  // Whether the system clipboard holds copied elements (Einfügen follows it).
  virtual bool ClipboardHoldsElements() const { return false; }
};

}  // namespace taviro
