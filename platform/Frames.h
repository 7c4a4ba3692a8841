// Window frames: the border and title bar that the window system puts around a top-level
// window, known before the window is shown and read once it is; and whether anybody
// maximises windows. The X11 answer asks the window manager; the plain one (Wayland,
// offscreen) takes what Qt reports.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <optional>

class QWidget;

// The frame a window of this kind (its window flags) will get when it is neither maximised
// nor minimised, known before it is shown: the window manager's answer, asked once per
// kind in a run, or else the frame that a window of the kind was last seen with. Zero
// where no window manager frames windows. Until a window manager that does not announce
// frames has framed a window of the kind, the frame last seen on any window stands in.
QMargins AnnouncedFrame(const QWidget *AWindow);

// The frame a shown window has now; nothing while the window system reports none that
// can be right (the window manager has not taken the window on yet). Each frame reported
// for a window that is neither maximised nor minimised is kept for its kind.
std::optional<QMargins> ReportedFrame(const QWidget *AWindow);

// Neither maximised, minimised nor full screen: the state whose frame is known by kind.
bool InNormalState(const QWidget *AWindow);

// The frame a window has: the reported one once the window is framed, else the announced.
QMargins CurrentFrame(const QWidget *AWindow);

// The outer size of a top-level window, frame included.
QSize OuterSize(const QWidget *AWindow);

// A window manager runs that maximises windows. Where none runs (bare X, some kiosks and
// remote sessions) or the one that runs cannot maximise, a window that is to start
// maximised covers the screen's available area itself.
bool WindowManagerMaximises();

// Keeps the outer bounds that the program gave a window when the window manager frames it
// otherwise than it announced: once the frame it really got is reported, the client size
// is corrected once, and the window moved back to its place where the program chose one,
// so that the outer bounds are the ones given.
class TFrameKeeper : public QObject {
public:
  explicit TFrameKeeper(QWidget *AWindow);

  // The frame the window's client size is reckoned with: the reported one once known.
  QMargins Frame() const;
  // The outer size, and the place (the frame's top-left corner) where one is chosen. Both
  // are corrected only where the window system kept what it was asked for.
  void KeepSize(QSize AOuter);
  void KeepPlace(std::optional<QPoint> APlace) { FPlace = APlace; }

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  void Check();

  QWidget *FWindow;
  QSize FOuter;
  std::optional<QPoint> FPlace;
  // The frame reckoned with before the window was framed, asked once.
  mutable std::optional<QMargins> FAssumed;
  bool FCorrected = false;
};
