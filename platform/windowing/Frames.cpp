// Window frames: the frame keeper and what the run has learnt of frames, by kind of window.
// The window systems answer through their back ends (FrameBackend.h).
#include "platform/windowing/Frames.h"

#include "platform/windowing/FrameBackend.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// A frame is a few pixels at the sides and a title bar at the top. Anything negative or
// larger was measured while the window manager was still making the frame (openbox
// starts each frame at 1 x 1).
constexpr int MaxFrameMargin = 100;
// How long a window manager gets to maximise the window when asked again: a round trip
// or two for an idle one, and more for a loaded machine.
constexpr int MaximiseAnswerMs = 3000;

bool Plausible(const QMargins &AMargins) {
  for (const int margin : {AMargins.left(), AMargins.top(), AMargins.right(), AMargins.bottom()})
    if (margin < 0 || margin > MaxFrameMargin)
      return false;
  return true;
}

bool InNormalState(const QWidget *AWindow) {
  return !(AWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

// The back end of the window system the application runs on, made when first needed and
// gone with the application.
QPointer<TFrameBackend> &MadeBackend() {
  static QPointer<TFrameBackend> backend;
  return backend;
}

TFrameBackend &Backend() {
  QPointer<TFrameBackend> &backend = MadeBackend();
  if (!backend) {
    std::unique_ptr<TFrameBackend> made = NewFrameBackend();
    made->setParent(QCoreApplication::instance());
    backend = made.release();
  }
  return *backend;
}

// What the run has learnt of frames, by kind of window (its window flags): the window
// system is asked once per kind, and a frame seen on a shown window in the normal state is
// kept for the next window of its kind. The frame last seen on any window stands in for a
// kind not known yet.
struct TKnownFrames {
  QHash<int, QMargins> ByKind;
  QSet<int> Asked;
  std::optional<QMargins> LastSeen;
};

TKnownFrames &Known() {
  static TKnownFrames known;
  return known;
}

int KindOf(const QWidget *AWindow) { return int(AWindow->window()->windowFlags()); }

// Tells every keeper of a window of this kind that its frame is known now.
void Announce(int AKind) {
  for (QWidget *window : QApplication::topLevelWidgets())
    if (KindOf(window) == AKind)
      if (TFrameKeeper *keeper = TFrameKeeper::Of(window))
        keeper->FrameAnnounced();
}

void Ask(Qt::WindowFlags AKind, QScreen *AScreen) {
  TKnownFrames &known = Known();
  const int kind = int(AKind);
  if (known.Asked.contains(kind) || known.ByKind.contains(kind))
    return;
  known.Asked.insert(kind);
  Backend().AskFrame(AKind, AScreen, [kind](QMargins AFrame) {
    TKnownFrames &known = Known();
    // A frame seen on a shown window of the kind is the better answer.
    if (!Plausible(AFrame) || known.ByKind.contains(kind))
      return;
    known.ByKind.insert(kind, AFrame);
    Announce(kind);
  });
}

// The frame a window of this kind will get, as far as the run knows now.
QMargins AnnouncedFrame(const QWidget *AWindow) {
  const TKnownFrames &known = Known();
  if (const auto found = known.ByKind.constFind(KindOf(AWindow)); found != known.ByKind.constEnd())
    return *found;
  return known.LastSeen.value_or(QMargins());
}

std::optional<QMargins> ReportedFrame(const QWidget *AWindow) {
  const QWidget *window = AWindow->window();
  if (!window->isVisible() || !window->internalWinId())
    return std::nullopt;
  const std::optional<QMargins> frame = Backend().ReportedFrame(window);
  if (!frame || !Plausible(*frame))
    return std::nullopt;
  return frame;
}

// A frame reported for a window: the last seen on any window, and for its kind in the
// normal state.
void RecordFrame(const QWidget *AWindow, const QMargins &AFrame) {
  TKnownFrames &known = Known();
  known.LastSeen = AFrame;
  if (InNormalState(AWindow))
    known.ByKind.insert(KindOf(AWindow), AFrame);
}

// The frame of a window without a keeper: the one reported, else the one announced.
QMargins CurrentFrame(const QWidget *AWindow) {
  if (const std::optional<QMargins> reported = ReportedFrame(AWindow))
    return *reported;
  return AnnouncedFrame(AWindow);
}
} // namespace

// Where Qt puts the frame, known before the window is shown, and putting it there. A window
// placed by its frame before it is shown has north-west gravity, by which window managers put
// the frame where asked when they map it (but pekwm: see PutFrameAt). A shown window is moved
// by its client area inside the frame reckoned with: Qt would reckon with the frame it last
// heard of itself, which may be none where the window system has not moved or resized the
// window since it told the frame.
QRect TFrameBackend::ClientBounds(const QWidget *AWindow) { return AWindow->geometry(); }
QPoint TFrameBackend::OuterPlace(const QWidget *AWindow, const QMargins &) { return AWindow->pos(); }
void TFrameBackend::MoveOuterTo(QWidget *AWindow, QPoint APlace, const QMargins &AFrame) {
  if (AWindow->isVisible())
    AWindow->setGeometry(QRect(APlace + QPoint(AFrame.left(), AFrame.top()), AWindow->size()));
  else
    AWindow->move(APlace);
}
void TFrameBackend::PutFrameAt(QWidget *AWindow, QPoint APlace, const QMargins &AFrame) {
  MoveOuterTo(AWindow, APlace, AFrame);
}
void TFrameBackend::CorrectClient(QWidget *AWindow, std::optional<QPoint> APlace, std::optional<QSize> ASize) {
  if (APlace)
    AWindow->setGeometry(QRect(*APlace, ASize.value_or(AWindow->size())));
  else if (ASize)
    AWindow->resize(*ASize);
}

void AskFrameEarly(Qt::WindowFlags AKind) { Ask(AKind, QGuiApplication::primaryScreen()); }

void EndFrames() { delete MadeBackend().data(); }

QRect OuterBounds(const QWidget *AWindow) {
  if (const TFrameKeeper *keeper = TFrameKeeper::Of(AWindow))
    return keeper->OuterBounds();
  return AWindow->geometry().marginsAdded(CurrentFrame(AWindow));
}

int ClientWidthForTitle(const QWidget *AWindow) {
  Ask(AWindow->windowFlags(), AWindow->screen()); // for the next window of the kind
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true); // window managers write titles in bold
  const QFontMetrics metrics(font);
  const QMargins frame = CurrentFrame(AWindow);
  // The caption buttons are about as wide as the title bar is high: room for four (window
  // menu, minimise, maximise, close), and two more for the room around the title.
  const int titleBar = qMax(frame.top() - frame.bottom(), metrics.height() + 6);
  return metrics.horizontalAdvance(AWindow->windowTitle()) + 6 * titleBar - frame.left() - frame.right();
}

bool WindowManagerMaximises() { return Backend().Maximises(); }

TFrameKeeper::TFrameKeeper(QWidget *AWindow) : QObject(AWindow), FWindow(AWindow) {
  setObjectName(QStringLiteral("FrameKeeper"));
  AWindow->installEventFilter(this);
  Ask(AWindow->windowFlags(), AWindow->screen());
}

TFrameKeeper::~TFrameKeeper() {
  if (TFrameBackend *backend = MadeBackend())
    backend->Forget(FWindow);
}

TFrameKeeper *TFrameKeeper::Of(const QWidget *AWindow) {
  return AWindow->window()->findChild<TFrameKeeper *>(QStringLiteral("FrameKeeper"), Qt::FindDirectChildrenOnly);
}

QMargins TFrameKeeper::Frame() const {
  if (FReported)
    return *FReported;
  if (FAssumed)
    return *FAssumed;
  return AnnouncedFrame(FWindow);
}

QSize TFrameKeeper::OuterSize() const { return FWindow->size().grownBy(Frame()); }

QRect TFrameKeeper::OuterBounds() const { return ClientBounds().marginsAdded(Frame()); }

QRect TFrameKeeper::ClientBounds() const { return Backend().ClientBounds(FWindow); }

QPoint TFrameKeeper::OuterPlace() const {
  // Until the window is shown, where it was put: a window system may make a window before
  // it is shown and leave it where it was made until then.
  if (!FWindow->isVisible() && FPut)
    return *FPut;
  return Backend().OuterPlace(FWindow, Frame());
}

void TFrameKeeper::MoveOuterTo(QPoint APlace) {
  const QMargins frame = Frame();
  if (!FReported)
    FAssumed = frame;
  Backend().MoveOuterTo(FWindow, APlace, frame);
  FPut = APlace;
}

void TFrameKeeper::SetOuterSize(QSize AOuter) {
  const QMargins frame = Frame(); // from now on the one the client size is reckoned with
  if (!FReported)
    FAssumed = frame;
  FWindow->resize(AOuter.shrunkBy(frame).expandedTo(QSize(1, 1)));
  FOuter = AOuter;
}

void TFrameKeeper::SetOuterBounds(const QRect &AOuter) {
  const QMargins frame = Frame();
  if (!FReported)
    FAssumed = frame;
  const QRect client = AOuter.marginsRemoved(frame);
  FWindow->setGeometry(QRect(client.topLeft(), client.size().expandedTo(QSize(1, 1))));
  FOuter = AOuter.size();
  FPlace = AOuter.topLeft();
  FPut = FPlace;
}

void TFrameKeeper::FrameAnnounced() {
  // Once the window is shown, its own frame is what counts (FrameNews).
  if (FReported || FWindow->isVisible())
    return;
  const QMargins announced = AnnouncedFrame(FWindow);
  if (!FAssumed || *FAssumed == announced)
    return;
  // Put again inside the frame it will get, before anybody sees it.
  FAssumed = announced;
  if (FOuter.isValid())
    FWindow->resize(FOuter.shrunkBy(announced).expandedTo(QSize(1, 1)));
  if (FPut)
    Backend().MoveOuterTo(FWindow, *FPut, announced);
}

bool TFrameKeeper::eventFilter(QObject *AObject, QEvent *AEvent) {
  if (AObject == FWindow) {
    switch (AEvent->type()) {
    case QEvent::Show:
      Backend().Watch(FWindow, [this] { FrameNews(); });
      FrameNews();
      MaximiseNews(false);
      break;
    case QEvent::Hide:
      Backend().Forget(FWindow);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    // Qt may hear of a window's move to another monitor before it gives the window that
    // monitor's screen: whether it covers its area is known only then.
    case QEvent::ScreenChangeInternal:
      FrameNews();
      MaximiseNews(false);
      break;
    case QEvent::WindowStateChange:
      FrameNews();
      // A change that the window system did not make, the program (or the player through
      // it) chose.
      MaximiseNews(!AEvent->spontaneous());
      break;
    default:
      break;
    }
  }
  return QObject::eventFilter(AObject, AEvent);
}

void TFrameKeeper::FrameNews() {
  if (!FWindow->isVisible())
    return;
  const std::optional<QMargins> reported = ReportedFrame(FWindow);
  if (!reported)
    return;
  // Maximised as the window manager has it: the state Qt reports is the one asked for until
  // the window manager says otherwise, and a window manager may pass through the normal
  // state before it maximises.
  if (FAwaitMaximised && FWindow->isMaximized() && CoversArea(ClientBounds().marginsAdded(*reported)))
    FAwaitMaximised = false;
  if (!FAssumed)
    FAssumed = *reported; // shown before anything was reckoned with a frame
  FReported = reported;
  RecordFrame(FWindow, *reported);
  CorrectOnce();
}

void TFrameKeeper::CorrectOnce() {
  if (FAwaitMaximised || !FOuter.isValid() || !InNormalState(FWindow))
    return;
  const QMargins assumed = *FAssumed;
  const QMargins reported = *FReported;
  // Each of size and place is corrected once it is as the window system was asked for it
  // with the frame assumed, and left once it is right. Until one of the two, the window
  // system has not got round to it (a window being restored passes through its maximised
  // bounds) or has chosen otherwise (a tiling window manager's size, placement rules, the
  // player): either way nothing is corrected now. Where Qt has not heard yet of what the
  // window system did, the next news from it comes with that.
  if (!FSizeCorrected) {
    const bool asAsked = FWindow->size() == FOuter.shrunkBy(assumed);
    if (asAsked || FWindow->size() == FOuter.shrunkBy(reported)) {
      if (asAsked && assumed != reported && !Backend().QtAgrees(FWindow))
        return; // the resize would carry a place or size the window has left
      FSizeCorrected = true;
      if (asAsked && assumed != reported)
        Backend().CorrectClient(FWindow, std::nullopt, FOuter.shrunkBy(reported));
    }
  }
  if (FPlace && !FPlaceCorrected) {
    const QPoint client = ClientBounds().topLeft();
    const bool asAsked = client == *FPlace + QPoint(assumed.left(), assumed.top());
    const bool right = client - QPoint(reported.left(), reported.top()) == *FPlace;
    if (asAsked || right) {
      if (asAsked && assumed != reported && !Backend().QtAgrees(FWindow))
        return;
      FPlaceCorrected = true;
      if (asAsked && assumed != reported) {
        Backend().CorrectClient(FWindow, *FPlace + QPoint(reported.left(), reported.top()), std::nullopt);
        FPut = FPlace;
      }
    } else if (client == *FPlace && reported != QMargins()) {
      // The window manager put the client area where the frame was to go (pekwm does, for a
      // window it maps): it is asked once more for the frame there, as its conventions say.
      if (!Backend().QtAgrees(FWindow))
        return;
      FPlaceCorrected = true;
      Backend().PutFrameAt(FWindow, *FPlace, reported);
      FPut = FPlace;
    }
  }
}

QRect TFrameKeeper::Area() const {
  const QScreen *screen = FWindow->screen();
  return screen ? screen->availableGeometry() : QRect();
}

bool TFrameKeeper::CoversArea(const QRect &AOuter) const {
  // As a maximised window does: its frame round the area, or (Windows) its borders beyond it.
  const QRect area = Area();
  return area.isValid() && AOuter.contains(area) && AOuter.width() - area.width() <= 2 * MaxFrameMargin &&
         AOuter.height() - area.height() <= 2 * MaxFrameMargin;
}

void TFrameKeeper::StartMaximised(const QRect &ARestored) {
  FMaximising = true;
  if (WindowManagerMaximises()) {
    // Set before the window is shown, so that the window manager's own restore brings them
    // back. Setting them later, once the window is up, would end its maximised state
    // wherever the window manager passes through a moment without it while taking the
    // window on. Corrected only once the window has been maximised and restored.
    SetOuterBounds(ARestored);
    FAwaitMaximised = true;
    FWindow->setWindowState(Qt::WindowMaximized);
  } else {
    // Nobody maximises here: the window covers the screen's available area itself, frame
    // included, as a maximised window would.
    FCovers = true;
    SetOuterBounds(Area());
  }
}

bool TFrameKeeper::Maximised() const { return FWindow->isMaximized() || FCovers; }

void TFrameKeeper::MaximiseNews(bool AProgramChoseState) {
  if (!FMaximising || !FWindow->isVisible())
    return;
  // Maximised, and as large as that makes it: a window manager may report the state before
  // the size, or drop the state for a moment while it takes the window on. A window that
  // covers the area itself takes what it gets (a tiling window manager's tile).
  if (Maximised() && (CoversArea(OuterBounds()) || FCovers)) {
    FMaximisedSeen = true;
    if (OnMaximised)
      OnMaximised();
    return;
  }
  if (AProgramChoseState && !FWindow->isMaximized())
    FStateChosen = true; // restored by the program or the player, not left unmaximised
  if (FMaximisedSeen || FStateChosen || FAskedAgain || FWindow->isMaximized())
    return;
  // The window manager took the window on without the whole maximised state it was shown
  // with. Asked once more now that the window is up, it maximises (Window Maker does); one
  // that still does not is given up on after a while, and the window covers the area itself.
  FAskedAgain = true;
  FWindow->setWindowState(FWindow->windowState() | Qt::WindowMaximized);
  QTimer::singleShot(MaximiseAnswerMs, this, [this] {
    if (FMaximisedSeen || FStateChosen || FWindow->isMaximized())
      return;
    FCovers = true;
    SetOuterBounds(Area());
  });
}
