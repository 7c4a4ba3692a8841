// What a window system tells the frame keeper (Frames.h): the frame a kind of window will
// get, the frame a shown window has, when to look again, and where a top-level window's
// client area and frame are. One back end per window system, each in a file of its own:
// FramesX11.cpp, FramesWin32.cpp, FramesWeb.cpp (the browser), and FramesPlain.cpp for the
// rest (Wayland, offscreen), where Qt's own figures are all there is. The build picks the files; NewFrameBackend, in
// the file of the build's window system, picks the back end for the platform Qt runs on.
// A back end answers the four questions below that have no answer here (AskFrame,
// ReportedFrame, Watch, Forget); the rest are Qt's own figures and requests
// (FrameBackend.cpp), which it replaces where its window system says otherwise. Only the
// run's frames (TFrames) and the frame keeper use this.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QScreen;
class QWidget;
class QWindow;

class TFrameBackend : public QObject {
public:
  // Finds out the frame a window of this kind (its window flags) on this screen will get
  // when it is neither maximised nor minimised, and calls AAnswer with it: at once where the
  // window system can tell at once, later where it must be asked, never where it cannot
  // tell. Never waits.
  virtual void AskFrame(Qt::WindowFlags AKind, QScreen *AScreen, std::function<void(QMargins)> AAnswer) = 0;
  // The frame the window system reports for a shown window now; nothing while it reports
  // none that can be right (the window manager has not taken the window on yet).
  virtual std::optional<QMargins> ReportedFrame(const QWidget *AWindow) = 0;
  // From now until Forget, calls ANews (from the event loop, after Qt has taken the news in)
  // whenever the window system says something about the shown window's frame, place or size
  // that Qt's own events for the widget do not carry.
  virtual void Watch(QWidget *AWindow, std::function<void()> ANews) = 0;
  virtual void Forget(const QWidget *AWindow) = 0;

  // Qt's idea of the shown window's place and size is the window system's now: a correction,
  // reckoned from what Qt has, carries nothing the window has left.
  virtual bool QtAgrees(const QWidget *) { return true; }
  // Somebody maximises windows.
  virtual bool Maximises() { return true; }

  // A top-level window's client area on the screen, the place of its frame's top-left corner
  // (with the frame given), and putting the frame's corner there. Qt's own figures and
  // requests, where they are the window system's.
  virtual QRect ClientBounds(const QWidget *AWindow);
  virtual QPoint OuterPlace(const QWidget *AWindow, const QMargins &AFrame);
  virtual void MoveOuterTo(QWidget *AWindow, QPoint APlace, const QMargins &AFrame);
  // Asks the window system to put a shown window's frame's top-left corner here, as the
  // conventions of the window system have it; where it has none, as MoveOuterTo.
  virtual void PutFrameAt(QWidget *AWindow, QPoint APlace, const QMargins &AFrame);
  // Corrects a shown window's client area: its place on the screen, or its size, or both,
  // leaving what is not given as the window system has it. Qt's own request carries place
  // and size as Qt last heard of them, which a window manager that is still busy with the
  // window (restoring it, moving it to another monitor) would take for new; where Qt's
  // requests are all there is, they are what is sent.
  virtual void CorrectClient(QWidget *AWindow, std::optional<QPoint> APlace, std::optional<QSize> ASize);

protected:
  // A window of this kind on this screen, made for the window system and never shown, handed
  // to ARead while it lives: where a window system gives a kind of window its frame as soon
  // as such a window is made, the frame is read from it.
  static void WithStandIn(Qt::WindowFlags AKind, QScreen *AScreen, const std::function<void(QWindow &)> &ARead);
};

// The back end for the window system Qt runs on (defined by the build's window system).
std::unique_ptr<TFrameBackend> NewFrameBackend();
// What Qt reports, for the window systems without a back end of their own (FramesPlain.cpp).
std::unique_ptr<TFrameBackend> NewPlainFrameBackend();
