// Window frames: the border and title bar that the window system puts around a top-level
// window, and the outer bounds of windows, frame included. The rules live here and know no
// window system: what frame a window's client size is reckoned with before the window is
// shown (the one announced for its kind), putting windows by their outer bounds, and
// correcting them where the window system framed them otherwise and kept what it was asked.
// Each window system answers through its own back end (FrameBackend.h): X11, Win32, and the
// plain one that takes what Qt reports (Wayland, offscreen). Nothing here waits for an
// answer: a frame asked for comes in its own time, and whatever was reckoned with another
// frame meanwhile is put right when it comes. Bringing the main window up maximised is the
// maximiser's (Maximiser.h), which follows the keeper's news.
#pragma once

#include <QHash>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QScreen;
class QWidget;
class TFrameBackend;

// A frame is a few pixels at the sides and a title bar at the top. Anything negative or
// larger was measured while the window manager was still making the frame (openbox starts
// each frame at 1 x 1).
inline constexpr int MaxFrameMargin = 100;

// What the run knows of window frames, and the window system's back end that tells it. The
// application object owns it from its start, and it ends before Qt lets go of the window
// system. The window system is asked once per kind of window (its window flags), and a
// frame seen on a shown window in the normal state is kept for the next window of its kind;
// the frame last seen on any window stands in for a kind not known yet.
class TFrames : public QObject {
public:
  // With the back end of the window system Qt runs on; made by the application object,
  // whose child it is.
  explicit TFrames(QObject *AOwner);
  // With the back end given (a test's).
  TFrames(QObject *AOwner, std::unique_ptr<TFrameBackend> ABackend);
  ~TFrames() override;

  // The frames of the running application.
  static TFrames &OfApplication();

  // Starts finding out the frame that windows of this kind will get, before the first of
  // them is shown, so that it is known when one is: where the window system can tell at
  // once, before this returns; else in its own time, or never. Each kind is asked once.
  void AskFrame(Qt::WindowFlags AKind, QScreen *AScreen);

  // The frame a window of its kind will get, as far as the run knows now.
  QMargins AnnouncedFrame(const QWidget *AWindow) const;
  // The frame the window system reports for a shown window now; nothing while it reports
  // none that can be right.
  std::optional<QMargins> ReportedFrame(const QWidget *AWindow) const;
  // The frame of a window without a keeper: the one reported, else the one announced.
  QMargins CurrentFrame(const QWidget *AWindow) const;
  // A window manager runs that maximises windows. Where none runs (bare X, some kiosks and
  // remote sessions) or the one that runs cannot maximise, a window that is to start
  // maximised covers the screen's available area itself.
  bool WindowManagerMaximises() const;

  // A frame reported for a shown window: the last seen on any window, and for its kind in
  // the normal state.
  void RecordFrame(const QWidget *AWindow, const QMargins &AFrame);

  TFrameBackend &Backend() const { return *FBackend; }

private:
  void Announce(int AKind);

  std::unique_ptr<TFrameBackend> FBackend;
  QHash<int, QMargins> FByKind;
  QSet<int> FAsked;
  std::optional<QMargins> FLastSeen;
};

// The outer bounds of a top-level window on the screen, frame included: through its frame
// keeper where it has one, else with the frame reported or announced for it.
QRect OuterBounds(const QWidget *AWindow);
// The client width a window needs for the window manager to show its whole title in bold
// beside the frame's buttons, with the frame known now.
int ClientWidthForTitle(const QWidget *AWindow);

// Keeps the outer bounds that the program gives a window. The client area goes inside the
// frame reckoned with: the one reported for this window once the window system has
// reported one, before that the one the window was put with, and before that the one
// announced for its kind (the frame of the kind, as soon as the window system has told it;
// until then the frame last seen on any window). A frame announced while the window is not
// shown yet moves and sizes it at once for that frame.
// When the frame reported differs from the one a size or place was reckoned with, that size
// or place is corrected, so that the outer bounds are the ones given: only where the window
// system kept what it was asked for (a size or place a tiling window manager, placement
// rules or the player chose stays), and only once Qt's idea of the window's place and size
// agrees with the window system's, since a correction is reckoned from what Qt has. A
// correction is reckoned with the frame reported then, which may not be the window's yet (a
// window manager that moves a window it restores before it tells the restored window's
// frame): it is done once the window stands where it put it with that frame reported, and
// reckoned once more where another frame is reported by then.
class TFrameKeeper : public QObject {
public:
  // Keeps the window's bounds with the application's frames, or the ones given; a child of
  // the window.
  explicit TFrameKeeper(QWidget *AWindow);
  TFrameKeeper(QWidget *AWindow, TFrames &AFrames);
  ~TFrameKeeper() override;

  // The keeper of a window; null for a window without one.
  static TFrameKeeper *Of(const QWidget *AWindow);

  QWidget *Window() const { return FWindow; }
  TFrames &Frames() const { return *FFrames; }

  // The frame the window's client size is reckoned with.
  QMargins Frame() const;
  QSize OuterSize() const;
  QRect OuterBounds() const;
  // The place of the window's frame's top-left corner.
  QPoint OuterPlace() const;
  // The client area on the screen.
  QRect ClientBounds() const;
  // The client area the window has within these outer bounds.
  QRect ClientWithin(const QRect &AOuter) const { return AOuter.marginsRemoved(Frame()); }

  // Puts the window's frame's top-left corner here.
  void MoveOuterTo(QPoint APlace);
  // Gives the window this outer size, or size and place (the frame's top-left corner), and
  // keeps them.
  void SetOuterSize(QSize AOuter);
  void SetOuterBounds(const QRect &AOuter);
  // The place kept from now on, where the window was last put with it; none leaves the
  // window where the window system puts it.
  void KeepPlace(std::optional<QPoint> APlace);
  // Gives a window that is to be shown maximised these outer bounds for when it is
  // restored. A window manager passes through other bounds, and may pass through the normal
  // state, while it maximises a window, so they are kept only from ReleaseRestoredBounds on.
  void SetRestoredBounds(const QRect &AOuter);
  // The window has been maximised at its full size, or restored by the program before it
  // ever was: the bounds for when it is restored are kept from now on.
  void ReleaseRestoredBounds();

  // Runs after the keeper has taken in each piece of news of the window: Qt's events that
  // tell of its place, size, state, activation and screen, and the window system's own
  // news. AProgramChoseState: the news is a change of state that the program (or the player
  // through it) made, not the window system.
  std::function<void(bool AProgramChoseState)> OnNews;

  // The frame of the window's kind has become known (the run's frames tell).
  void FrameAnnounced();

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  // Where the frame the client size is reckoned with comes from.
  enum class TFrameSource {
    Announced, // the kind's, as the run knows it now
    Assumed,   // the one the window was put with before the window system framed it
    Reported,  // the window system's for this window
  };
  // How far keeping one of the window's size and place has come.
  enum class TStage {
    Free,      // nothing given to keep: the window system's choice stands
    Held,      // given for the restored window: kept once released (ReleaseRestoredBounds)
    Asked,     // asked for with a frame reckoned with: until the window system has it as
               // asked (then corrected where it framed otherwise) or right
    Corrected, // corrected with the frame reported then: until it stands as corrected, and
               // so right or (with another frame reported by then) corrected once more
    Kept,      // as given, frame and all: nothing more to do
  };
  struct TKeeping {
    TStage Stage = TStage::Free;
    QMargins Reckoned; // the frame the last request was reckoned with
  };
  // Where a size or a place stands now against what was given.
  enum class TStanding {
    Settled,   // as given with the frame reported, and as the last request was reckoned
    Right,     // as given with the frame reported, but not as the last request was reckoned
    AsAsked,   // as the last request was reckoned, with another frame than the one reported
    AtFrame,   // the client area where the frame was to go (places only)
    Elsewhere, // none of these: the window system has not got round to it, or chose otherwise
  };

  // What a keeping calls for once it has moved on.
  enum class TAction {
    Nothing,
    Correct,   // a correction with the frame reported
    WaitForQt, // a correction, once Qt's idea of the window is the window system's
  };

  void News(bool AProgramChoseState);
  // Takes in the frame reported, and moves each keeping on by where the window stands.
  void Keep();
  TAction Advance(TKeeping &AKeeping, TStanding AStanding);
  TStanding SizeStanding() const;
  TStanding PlaceStanding() const;
  // Takes the frame reckoned with now as the one the window is put with (until a frame is
  // reported for it), and returns it.
  QMargins AssumeFrame();

  QWidget *FWindow;
  QPointer<TFrames> FFrames;
  TFrameSource FFrameSource = TFrameSource::Announced;
  QMargins FFrame; // Assumed, Reported
  QSize FOuter;    // the outer size given
  QPoint FPlace;   // the place kept (FPlaceKeeping not Free)
  // The place the window was last put at: what it has until shown.
  std::optional<QPoint> FPut;
  TKeeping FSizeKeeping;
  TKeeping FPlaceKeeping;
};
