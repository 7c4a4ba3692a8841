// Bringing a window up maximised, and what is done where the window manager does not.
#include "platform/windowing/Maximiser.h"

#include "platform/windowing/Frames.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
// How long a window manager gets to maximise the window when asked again: a round trip
// or two for an idle one, and more for a loaded machine.
constexpr int MaximiseAnswerMs = 3000;
} // namespace

TMaximiser::TMaximiser(TFrameKeeper &AKeeper) : QObject(&AKeeper), FKeeper(AKeeper), FWindow(AKeeper.Window()) {
  AKeeper.OnNews = [this](bool AProgramChoseState) { News(AProgramChoseState); };
}

void TMaximiser::Start(const QRect &ARestored) {
  if (FKeeper.Frames().WindowManagerMaximises()) {
    // The restored bounds are set before the window is shown, so that the window manager's
    // own restore brings them back. Setting them later, once the window is up, would end its
    // maximised state wherever the window manager passes through a moment without it while
    // taking the window on.
    FState = TState::Asked;
    FKeeper.SetRestoredBounds(ARestored);
    FWindow->setWindowState(Qt::WindowMaximized);
  } else {
    // Nobody maximises here: the window covers the screen's available area itself, frame
    // included, as a maximised window would.
    FState = TState::Covering;
    FKeeper.SetOuterBounds(Area());
  }
}

bool TMaximiser::Maximised() const { return FWindow->isMaximized() || FState == TState::Covering; }

void TMaximiser::News(bool AProgramChoseState) {
  if (FState == TState::Idle || !FWindow->isVisible())
    return;
  // Maximised, and as large as that makes it: a window manager may report the state before
  // the size, or drop the state for a moment while it takes the window on. A window that
  // covers the area itself takes what it gets (a tiling window manager's tile).
  if (Maximised() && (FState == TState::Covering || CoversArea(FKeeper.OuterBounds())))
    Step(TEvent::MaximisedInFull);
  else if (!FWindow->isMaximized())
    Step(AProgramChoseState ? TEvent::OtherChosen : TEvent::NotMaximised);
}

void TMaximiser::Step(TEvent AEvent) {
  switch (AEvent) {
  case TEvent::MaximisedInFull:
    if (FState != TState::Covering) {
      FState = TState::Seen;
      FKeeper.ReleaseRestoredBounds();
    }
    if (OnMaximised)
      OnMaximised();
    break;
  case TEvent::OtherChosen:
    // Restored by the program or the player, not left unmaximised: its bounds now are the
    // restored ones, kept from here on also where it was never maximised.
    if (FState != TState::Asked && FState != TState::AskedAgain)
      break;
    FState = TState::Chosen;
    FKeeper.ReleaseRestoredBounds();
    break;
  case TEvent::NotMaximised:
    if (FState != TState::Asked)
      break;
    // The window manager took the window on without the whole maximised state it was shown
    // with. Asked once more now that the window is up, it maximises (Window Maker does); one
    // that still does not is given up on after a while.
    FState = TState::AskedAgain;
    FWindow->setWindowState(FWindow->windowState() | Qt::WindowMaximized);
    QTimer::singleShot(MaximiseAnswerMs, this, [this] { Step(TEvent::AnswerTimeUp); });
    break;
  case TEvent::AnswerTimeUp:
    // One that has the state by now is still sizing the window.
    if (FState != TState::AskedAgain || FWindow->isMaximized())
      break;
    FState = TState::Covering;
    FKeeper.SetOuterBounds(Area());
    break;
  }
}

QRect TMaximiser::Area() const {
  const QScreen *screen = FWindow->screen();
  return screen ? screen->availableGeometry() : QRect();
}

bool TMaximiser::CoversArea(const QRect &AOuter) const {
  // As a maximised window does: its frame round the area, or (Windows) its borders beyond it.
  const QRect area = Area();
  return area.isValid() && AOuter.contains(area) && AOuter.width() - area.width() <= 2 * MaxFrameMargin &&
         AOuter.height() - area.height() <= 2 * MaxFrameMargin;
}
