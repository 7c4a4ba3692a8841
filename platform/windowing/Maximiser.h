// Bringing a window up maximised, as the main window starts: by the window manager where one
// maximises, else by covering the screen's available area itself. It follows the news of the
// window's frame keeper (Frames.h), which keeps the bounds the window is restored to.
#pragma once

#include <QObject>
#include <QRect>
#include <functional>

class QWidget;
class TFrameKeeper;

class TMaximiser : public QObject {
public:
  // Maximises the window of this keeper; a child of the keeper.
  explicit TMaximiser(TFrameKeeper &AKeeper);

  // Brings the window up maximised, with these outer bounds for when it is restored. Where
  // nobody maximises, the window covers its screen's available area itself. A window
  // manager that keeps only part of the maximised state a new window asks for (Window Maker
  // keeps the horizontal half) is asked once more once the window is up; one that still
  // does not maximise within a while is given up on, and the window covers the area itself.
  // Neither happens once the program or the player has chosen another state.
  void Start(const QRect &ARestored);
  // Maximised by the window manager, or covering the area itself where nobody maximises.
  bool Maximised() const;
  // Runs whenever the window is maximised at its full size.
  std::function<void()> OnMaximised;

private:
  enum class TState {
    Idle,       // not asked to maximise
    Asked,      // shown maximised: until the window manager has it so
    AskedAgain, // taken on without the whole state, asked once more: for a while
    Chosen,     // another state chosen first by the program or the player: nothing more to do
    Seen,       // maximised at its full size at least once
    Covering,   // covering the area itself: nobody maximises, or the window manager was given up on
  };
  // What the window's news (and the clock, once) tell of it.
  enum class TEvent {
    MaximisedInFull, // maximised, and as large as that makes it
    NotMaximised,    // left without the maximised state by the window manager
    OtherChosen,     // another state chosen by the program or the player
    AnswerTimeUp,    // the while given to the window manager asked once more is over
  };

  void News(bool AProgramChoseState);
  // The transitions: each event moves the state on, and does what the move asks.
  void Step(TEvent AEvent);
  QRect Area() const;
  bool CoversArea(const QRect &AOuter) const;

  TFrameKeeper &FKeeper;
  QWidget *FWindow;
  TState FState = TState::Idle;
};
