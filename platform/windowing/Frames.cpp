// Window frames: what the run has learnt of frames, by kind of window, and the frame keeper.
// The window systems answer through their back ends (FrameBackend.h).
#include "platform/windowing/Frames.h"

#include "platform/windowing/FrameBackend.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

namespace {
bool Plausible(const QMargins &AMargins) {
  for (const int margin : {AMargins.left(), AMargins.top(), AMargins.right(), AMargins.bottom()})
    if (margin < 0 || margin > MaxFrameMargin)
      return false;
  return true;
}

bool InNormalState(const QWidget *AWindow) {
  return !(AWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

int KindOf(const QWidget *AWindow) { return int(AWindow->window()->windowFlags()); }

QPoint TopLeft(const QMargins &AFrame) { return QPoint(AFrame.left(), AFrame.top()); }
} // namespace

// ---- What the run knows of frames -------------------------------------------------------------

TFrames::TFrames(QObject *AOwner) : TFrames(AOwner, NewFrameBackend()) {}

TFrames::TFrames(QObject *AOwner, std::unique_ptr<TFrameBackend> ABackend)
    : QObject(AOwner), FBackend(std::move(ABackend)) {
  setObjectName(QStringLiteral("Frames"));
}

TFrames::~TFrames() = default;

TFrames &TFrames::OfApplication() {
  QCoreApplication *application = QCoreApplication::instance();
  auto *frames = application ? application->findChild<TFrames *>(QStringLiteral("Frames"), Qt::FindDirectChildrenOnly)
                             : nullptr;
  if (!frames)
    qFatal("window frames are the application object's, and there is none");
  return *frames;
}

void TFrames::AskFrame(Qt::WindowFlags AKind, QScreen *AScreen) {
  const int kind = int(AKind);
  if (FAsked.contains(kind) || FByKind.contains(kind))
    return;
  FAsked.insert(kind);
  FBackend->AskFrame(AKind, AScreen, [this, kind](QMargins AFrame) {
    // A frame seen on a shown window of the kind is the better answer.
    if (!Plausible(AFrame) || FByKind.contains(kind))
      return;
    FByKind.insert(kind, AFrame);
    Announce(kind);
  });
}

// Tells every keeper of a window of this kind that its frame is known now.
void TFrames::Announce(int AKind) {
  for (QWidget *window : QApplication::topLevelWidgets())
    if (KindOf(window) == AKind)
      if (TFrameKeeper *keeper = TFrameKeeper::Of(window); keeper && &keeper->Frames() == this)
        keeper->FrameAnnounced();
}

QMargins TFrames::AnnouncedFrame(const QWidget *AWindow) const {
  if (const auto found = FByKind.constFind(KindOf(AWindow)); found != FByKind.constEnd())
    return *found;
  return FLastSeen.value_or(QMargins());
}

std::optional<QMargins> TFrames::ReportedFrame(const QWidget *AWindow) const {
  const QWidget *window = AWindow->window();
  if (!window->isVisible() || !window->internalWinId())
    return std::nullopt;
  const std::optional<QMargins> frame = FBackend->ReportedFrame(window);
  if (!frame || !Plausible(*frame))
    return std::nullopt;
  return frame;
}

QMargins TFrames::CurrentFrame(const QWidget *AWindow) const {
  if (const std::optional<QMargins> reported = ReportedFrame(AWindow))
    return *reported;
  return AnnouncedFrame(AWindow);
}

bool TFrames::WindowManagerMaximises() const { return FBackend->Maximises(); }

void TFrames::RecordFrame(const QWidget *AWindow, const QMargins &AFrame) {
  FLastSeen = AFrame;
  if (InNormalState(AWindow))
    FByKind.insert(KindOf(AWindow), AFrame);
}

QRect OuterBounds(const QWidget *AWindow) {
  if (const TFrameKeeper *keeper = TFrameKeeper::Of(AWindow))
    return keeper->OuterBounds();
  return AWindow->geometry().marginsAdded(TFrames::OfApplication().CurrentFrame(AWindow));
}

int ClientWidthForTitle(const QWidget *AWindow) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true); // window managers write titles in bold
  const QFontMetrics metrics(font);
  const QMargins frame = TFrames::OfApplication().CurrentFrame(AWindow);
  // The caption buttons are about as wide as the title bar is high: room for four (window
  // menu, minimise, maximise, close), and two more for the room around the title.
  const int titleBar = qMax(frame.top() - frame.bottom(), metrics.height() + 6);
  return metrics.horizontalAdvance(AWindow->windowTitle()) + 6 * titleBar - frame.left() - frame.right();
}

// ---- The frame keeper ---------------------------------------------------------------------------

TFrameKeeper::TFrameKeeper(QWidget *AWindow) : TFrameKeeper(AWindow, TFrames::OfApplication()) {}

TFrameKeeper::TFrameKeeper(QWidget *AWindow, TFrames &AFrames) : QObject(AWindow), FWindow(AWindow), FFrames(&AFrames) {
  setObjectName(QStringLiteral("FrameKeeper"));
  AWindow->installEventFilter(this);
  FFrames->AskFrame(AWindow->windowFlags(), AWindow->screen());
}

TFrameKeeper::~TFrameKeeper() {
  if (FFrames)
    FFrames->Backend().Forget(FWindow);
}

TFrameKeeper *TFrameKeeper::Of(const QWidget *AWindow) {
  return AWindow->window()->findChild<TFrameKeeper *>(QStringLiteral("FrameKeeper"), Qt::FindDirectChildrenOnly);
}

QMargins TFrameKeeper::Frame() const {
  return FFrameSource == TFrameSource::Announced ? FFrames->AnnouncedFrame(FWindow) : FFrame;
}

QSize TFrameKeeper::OuterSize() const { return FWindow->size().grownBy(Frame()); }

QRect TFrameKeeper::OuterBounds() const { return ClientBounds().marginsAdded(Frame()); }

QRect TFrameKeeper::ClientBounds() const { return FFrames->Backend().ClientBounds(FWindow); }

QPoint TFrameKeeper::OuterPlace() const {
  // Until the window is shown, where it was put: a window system may make a window before
  // it is shown and leave it where it was made until then.
  if (!FWindow->isVisible() && FPut)
    return *FPut;
  return FFrames->Backend().OuterPlace(FWindow, Frame());
}

QMargins TFrameKeeper::AssumeFrame() {
  const QMargins frame = Frame();
  if (FFrameSource == TFrameSource::Announced) {
    FFrameSource = TFrameSource::Assumed;
    FFrame = frame;
  }
  return frame;
}

void TFrameKeeper::MoveOuterTo(QPoint APlace) {
  const QMargins frame = AssumeFrame();
  FFrames->Backend().MoveOuterTo(FWindow, APlace, frame);
  FPut = APlace;
  FPlaceKeeping.Reckoned = frame;
}

void TFrameKeeper::SetOuterSize(QSize AOuter) {
  const QMargins frame = AssumeFrame();
  FWindow->resize(AOuter.shrunkBy(frame).expandedTo(QSize(1, 1)));
  FOuter = AOuter;
  FSizeKeeping = {TStage::Asked, frame};
}

void TFrameKeeper::SetOuterBounds(const QRect &AOuter) {
  const QMargins frame = AssumeFrame();
  const QRect client = AOuter.marginsRemoved(frame);
  FWindow->setGeometry(QRect(client.topLeft(), client.size().expandedTo(QSize(1, 1))));
  FOuter = AOuter.size();
  FPlace = AOuter.topLeft();
  FPut = FPlace;
  FSizeKeeping = {TStage::Asked, frame};
  FPlaceKeeping = {TStage::Asked, frame};
}

void TFrameKeeper::KeepPlace(std::optional<QPoint> APlace) {
  if (!APlace) {
    FPlaceKeeping.Stage = TStage::Free;
    return;
  }
  FPlace = *APlace;
  if (!FPut)
    FPlaceKeeping.Reckoned = Frame(); // never put: where the frame reckoned with now has it
  FPlaceKeeping.Stage = TStage::Asked;
}

void TFrameKeeper::SetRestoredBounds(const QRect &AOuter) {
  SetOuterBounds(AOuter);
  FSizeKeeping.Stage = TStage::Held;
  FPlaceKeeping.Stage = TStage::Held;
}

void TFrameKeeper::ReleaseRestoredBounds() {
  for (TKeeping *keeping : {&FSizeKeeping, &FPlaceKeeping})
    if (keeping->Stage == TStage::Held)
      keeping->Stage = TStage::Asked;
}

void TFrameKeeper::FrameAnnounced() {
  // Once the window is shown, its own frame is what counts (News); before it was put, the
  // frame announced is the one it will be put with.
  if (FFrameSource != TFrameSource::Assumed || FWindow->isVisible())
    return;
  const QMargins announced = FFrames->AnnouncedFrame(FWindow);
  if (FFrame == announced)
    return;
  // Put again inside the frame it will get, before anybody sees it.
  FFrame = announced;
  FSizeKeeping.Reckoned = announced;
  FPlaceKeeping.Reckoned = announced;
  if (FOuter.isValid())
    FWindow->resize(FOuter.shrunkBy(announced).expandedTo(QSize(1, 1)));
  if (FPut)
    FFrames->Backend().MoveOuterTo(FWindow, *FPut, announced);
}

bool TFrameKeeper::eventFilter(QObject *AObject, QEvent *AEvent) {
  if (AObject == FWindow) {
    switch (AEvent->type()) {
    case QEvent::Show:
      FFrames->Backend().Watch(FWindow, [this] { News(false); });
      News(false);
      break;
    case QEvent::Hide:
      FFrames->Backend().Forget(FWindow);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    // Qt may hear of a window's move to another monitor before it gives the window that
    // monitor's screen: whether it covers its area is known only then.
    case QEvent::ScreenChangeInternal:
      News(false);
      break;
    case QEvent::WindowStateChange:
      // A change that the window system did not make, the program (or the player through
      // it) chose.
      News(!AEvent->spontaneous());
      break;
    default:
      break;
    }
  }
  return QObject::eventFilter(AObject, AEvent);
}

void TFrameKeeper::News(bool AProgramChoseState) {
  Keep();
  if (OnNews)
    OnNews(AProgramChoseState);
}

void TFrameKeeper::Keep() {
  if (!FWindow->isVisible())
    return;
  const std::optional<QMargins> reported = FFrames->ReportedFrame(FWindow);
  if (!reported)
    return;
  FFrameSource = TFrameSource::Reported;
  FFrame = *reported;
  FFrames->RecordFrame(FWindow, *reported);
  // The frame of a maximised or minimised window says nothing of the bounds given.
  if (!InNormalState(FWindow))
    return;
  // Each of size and place is corrected once it stands as the window system was asked for
  // it with another frame, and left once it is right. Until one of the two, the window
  // system has not got round to it (a window being restored passes through its maximised
  // bounds) or has chosen otherwise (a tiling window manager's size, placement rules, the
  // player): either way nothing is corrected now.
  TFrameBackend &backend = FFrames->Backend();
  const TAction size = Advance(FSizeKeeping, SizeStanding());
  if (size == TAction::WaitForQt)
    return; // the next news from the window system brings Qt up to date
  if (size == TAction::Correct)
    backend.CorrectClient(FWindow, std::nullopt, FOuter.shrunkBy(FFrame));
  const TStanding place = PlaceStanding();
  if (Advance(FPlaceKeeping, place) == TAction::Correct) {
    if (place == TStanding::AtFrame)
      backend.PutFrameAt(FWindow, FPlace, FFrame);
    else
      backend.CorrectClient(FWindow, FPlace + TopLeft(FFrame), std::nullopt);
    FPut = FPlace;
  }
}

// The transitions of keeping a size or a place, by where it stands once the window system
// has said something of the window.
TFrameKeeper::TAction TFrameKeeper::Advance(TKeeping &AKeeping, TStanding AStanding) {
  if (AKeeping.Stage != TStage::Asked && AKeeping.Stage != TStage::Corrected)
    return TAction::Nothing;
  switch (AStanding) {
  case TStanding::Settled:
    AKeeping.Stage = TStage::Kept;
    return TAction::Nothing;
  case TStanding::Right:
    // Asked: the window system has it right with a frame of its own (window managers put a
    // frame where its corner was asked to go). Corrected: the correction is still on its
    // way, and moves the window yet.
    if (AKeeping.Stage == TStage::Asked)
      AKeeping.Stage = TStage::Kept;
    return TAction::Nothing;
  case TStanding::AtFrame:
    // The window manager put the client area where the frame was to go (pekwm does, for a
    // window it maps): it is asked once more for the frame there, as its conventions say.
    if (AKeeping.Stage == TStage::Corrected)
      return TAction::Nothing;
    [[fallthrough]];
  case TStanding::AsAsked:
    // Corrected already, and standing as corrected with another frame reported: the one the
    // correction was reckoned with was not the window's yet. A window manager may tell a
    // frame late: openbox, restoring a window, moves it still framed as maximised and tells
    // the restored frame after; a correction reckoned in between puts the window off by the
    // difference, and is reckoned once more with the frame told.
    // A correction is reckoned from, and carries, what Qt has of the window: it waits until
    // that is the window system's.
    if (!FFrames->Backend().QtAgrees(FWindow))
      return TAction::WaitForQt;
    AKeeping = {TStage::Corrected, FFrame};
    return TAction::Correct;
  case TStanding::Elsewhere:
    break;
  }
  return TAction::Nothing;
}

TFrameKeeper::TStanding TFrameKeeper::SizeStanding() const {
  const QSize size = FWindow->size();
  const bool right = size == FOuter.shrunkBy(FFrame);
  const bool asAsked = size == FOuter.shrunkBy(FSizeKeeping.Reckoned);
  if (right)
    return asAsked ? TStanding::Settled : TStanding::Right;
  return asAsked ? TStanding::AsAsked : TStanding::Elsewhere;
}

TFrameKeeper::TStanding TFrameKeeper::PlaceStanding() const {
  const QPoint client = ClientBounds().topLeft();
  const bool right = client == FPlace + TopLeft(FFrame);
  const bool asAsked = client == FPlace + TopLeft(FPlaceKeeping.Reckoned);
  if (right)
    return asAsked ? TStanding::Settled : TStanding::Right;
  if (asAsked)
    return TStanding::AsAsked;
  if (client == FPlace && FFrame != QMargins())
    return TStanding::AtFrame;
  return TStanding::Elsewhere;
}
