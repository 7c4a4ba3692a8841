// Window frames: the border and title bar that the window system puts around a top-level
// window, known before the window is shown and read once it is; the outer bounds of a
// window, frame included; and whether anybody maximises windows. Every rule about frames
// lives here. The X11 answer asks the window manager; the plain one (Wayland, offscreen)
// takes what Qt reports.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// The frame a window of this kind (its window flags) will get when it is neither maximised
// nor minimised, known before it is shown: the window manager's answer, asked once per
// kind in a run, or else the frame that a window of the kind was last seen with. Zero
// where no window manager frames windows. Until a window manager that does not announce
// frames has framed a window of the kind, the frame last seen on any window stands in.
QMargins AnnouncedFrame(const QWidget *AWindow);

// The frame the window system reports for a shown window now; nothing while it reports
// none that can be right (the window manager has not taken the window on yet). Asks the
// window system and records nothing.
std::optional<QMargins> ReportedFrame(const QWidget *AWindow);

// Neither maximised, minimised nor full screen: the state whose frame is known by kind.
bool InNormalState(const QWidget *AWindow);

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
// reported one (recorded as the reports come, for the window and its kind), before that
// the one announced for its kind. When the frame reported differs from the one assumed,
// the client size is corrected once, and the window moved back to its place where the
// program chose one, so that the outer bounds are the ones given; only where the window
// system kept what it was asked for (a size or place a tiling window manager, placement
// rules or the player chose stays), and only once Qt's idea of the window's place and size
// agrees with the window system's, since a correction is reckoned from, and carries, what
// Qt has.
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
  // The outer bounds of a window that starts maximised, for when it is restored: set now,
  // inside the frame announced, so the window manager's own restore brings them back, and
  // corrected only once the window has been maximised and restored.
  void SetRestoredBounds(const QRect &AOuter);

  // The window system said something about the window's frame, place or size: the frame it
  // reports is recorded, and the outer bounds corrected once where they must be.
  void FrameNews();

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  void CorrectOnce();
  void LookAgain();

  QWidget *FWindow;
  QSize FOuter;
  std::optional<QPoint> FPlace;
  // The frame reckoned with before the window was framed, asked once.
  mutable std::optional<QMargins> FAssumed;
  // The frame last reported for the window.
  std::optional<QMargins> FReported;
  int FLooksAgain = 0;
  bool FSizeCorrected = false;
  bool FPlaceCorrected = false;
  // Corrected only after the window was seen maximised (SetRestoredBounds).
  bool FAwaitMaximised = false;
};
