// Window frames: the border and title bar that the window system puts around a top-level
// window, and the outer bounds of windows, frame included. The rules live here and know no
// window system: what frame a window's client size is reckoned with before the window is
// shown (the one announced for its kind), putting windows by their outer bounds, correcting
// them once where the window system framed them otherwise and kept what it was asked, and
// bringing a window up maximised. Each window system answers through its own back end
// (FrameBackend.h): X11, Win32, and the plain one that takes what Qt reports (Wayland,
// offscreen). Nothing here waits for an answer: a frame asked for comes in its own time,
// and whatever was reckoned with another frame meanwhile is put right when it comes.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

// Starts finding out the frame that windows of this kind (these window flags) will get,
// before the first of them is made, so that it is known when one is. The window system
// answers in its own time, or never.
void AskFrameEarly(Qt::WindowFlags AKind);

// The window system's part in frames ends: called as the application ends, before Qt lets go
// of the window system.
void EndFrames();

// The outer bounds of a top-level window on the screen, frame included: through its frame
// keeper where it has one, else with the frame reported or announced for it.
QRect OuterBounds(const QWidget *AWindow);
// The client width a window needs for the window manager to show its whole title in bold
// beside the frame's buttons.
int ClientWidthForTitle(const QWidget *AWindow);

// A window manager runs that maximises windows. Where none runs (bare X, some kiosks and
// remote sessions) or the one that runs cannot maximise, a window that is to start
// maximised covers the screen's available area itself.
bool WindowManagerMaximises();

// Keeps the outer bounds that the program gives a window. The client area goes inside the
// frame reckoned with: the one reported for this window once the window system has
// reported one, before that the one announced for its kind (the frame of the kind, as soon
// as the window system has told it; until then the frame last seen on any window). A frame
// announced while the window is not shown yet moves and sizes it at once for that frame.
// When the frame reported differs from the one assumed, the window is corrected once, so
// that its outer bounds are the ones given: only where the window system kept what it was
// asked for (a size or place a tiling window manager, placement rules or the player chose
// stays), and only once Qt's idea of the window's place and size agrees with the window
// system's, since a correction is reckoned from, and carries, what Qt has.
class TFrameKeeper : public QObject {
public:
  explicit TFrameKeeper(QWidget *AWindow);
  ~TFrameKeeper() override;

  // The keeper of a window; null for a window without one.
  static TFrameKeeper *Of(const QWidget *AWindow);

  // The frame the window's client size is reckoned with.
  QMargins Frame() const;
  QSize OuterSize() const;
  QRect OuterBounds() const;
  // The place of the window's frame's top-left corner, and putting it there.
  QPoint OuterPlace() const;
  void MoveOuterTo(QPoint APlace);
  // The client area on the screen.
  QRect ClientBounds() const;
  // The client area the window has within these outer bounds.
  QRect ClientWithin(const QRect &AOuter) const { return AOuter.marginsRemoved(Frame()); }

  // Gives the window this outer size, or size and place (the frame's top-left corner), and
  // keeps them.
  void SetOuterSize(QSize AOuter);
  void SetOuterBounds(const QRect &AOuter);
  // The place kept from now on; none leaves the window where the window system puts it.
  void KeepPlace(std::optional<QPoint> APlace) { FPlace = APlace; }

  // Brings the window up maximised, with these outer bounds for when it is restored. Where
  // nobody maximises, the window covers its screen's available area itself. A window
  // manager that keeps only part of the maximised state a new window asks for (Window Maker
  // keeps the horizontal half) is asked once more once the window is up; one that still
  // does not maximise within a while is given up on, and the window covers the area itself.
  // Neither happens once the program or the player has chosen another state.
  void StartMaximised(const QRect &ARestored);
  // Maximised by the window manager, or covering the area itself where nobody maximises.
  bool Maximised() const;
  // Runs whenever the window has come to be maximised at its full size.
  std::function<void()> OnMaximised;

  // The window system said something about the window's frame, place or size: the frame it
  // reports is recorded, and the outer bounds corrected once where they must be.
  void FrameNews();
  // The frame of the window's kind has become known.
  void FrameAnnounced();

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  void CorrectOnce();
  void MaximiseNews(bool AProgramChoseState);
  QRect Area() const;
  bool CoversArea(const QRect &AOuter) const;

  QWidget *FWindow;
  QSize FOuter;
  // The place kept, and the place the window was last put at (what it has until shown).
  std::optional<QPoint> FPlace;
  std::optional<QPoint> FPut;
  // The frame the window's client bounds were last reckoned with before it was framed.
  std::optional<QMargins> FAssumed;
  // The frame last reported for the window.
  std::optional<QMargins> FReported;
  bool FSizeCorrected = false;
  bool FPlaceCorrected = false;
  // Corrected only after the window was seen maximised (the restored bounds of a window
  // that starts maximised).
  bool FAwaitMaximised = false;

  // Bringing the window up maximised (StartMaximised).
  bool FMaximising = false;
  bool FCovers = false;        // covering the area itself
  bool FMaximisedSeen = false; // maximised at its full size at least once
  bool FAskedAgain = false;
  bool FStateChosen = false; // another state was asked for since: nothing more to do
};
