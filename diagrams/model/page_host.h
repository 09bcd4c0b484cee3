#pragma once
// What a page document needs from the signal-box frame: a window for a page, the
// tool of the open pages, and the answer whether the operating state is saved on
// closing. The frame's Qt windows implement it; tests and the converter use small
// headless ones.
namespace taviro {

class PageDocument;

class PageHost {
 public:
  virtual ~PageHost() = default;
  // Creates a page window through the frame's normal path and returns the empty
  // document it shows (owned by the window); null when no window could be made.
  virtual PageDocument* CreatePageWindow() = 0;
  // The page is filled in: the frame registers it and enables the page commands.
  virtual void PageReady(PageDocument& /*page*/) {}
  // The tool of the first page window, 0 (operating) when there is none.
  virtual int CurrentTool() const { return 0; }
  // Asked before a page closes without edits: save switch positions, occupied tracks
  // and locked routes into its file (the frame's "Weichen-/Signalstellung" setting)?
  virtual bool SaveOperatingStateOnClose() const { return false; }
  // The window copies its restored position and size, minimised and maximised state
  // and stacking order into the page before it is written.
  virtual void SyncPageState(PageDocument& /*page*/) {}
  // The hourglass while a page loads.
  virtual void SetBusy(bool /*busy*/) {}

  // Pages made with NewPage since the program started (the running number of
  // "Unbenanntes Gleisbild").
  int pagesCreated = 0;
};

}  // namespace taviro
