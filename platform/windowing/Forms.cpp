// Windows as the program uses them.
#include "platform/windowing/Forms.h"

#include "platform/windowing/Controls.h"
#include "platform/windowing/Handlers.h"
#include "platform/windowing/Positions.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

TFormBase::TFormBase(QWidget *AParent) : QDialog(AParent) {
  setFont(DesignFont());
  setWindowFlags(DialogWindowFlags);
  setSizeGripEnabled(false);
  FFrameKeeper = new TFrameKeeper(this);
}

int TFormBase::Left() const { return FFrameKeeper->OuterPlace().x(); }
int TFormBase::Top() const { return FFrameKeeper->OuterPlace().y(); }
int TFormBase::Width() const { return FFrameKeeper->OuterSize().width(); }
int TFormBase::Height() const { return FFrameKeeper->OuterSize().height(); }

void TFormBase::SetLeft(int ALeft) { FFrameKeeper->MoveOuterTo(QPoint(ALeft, Top())); }
void TFormBase::SetTop(int ATop) { FFrameKeeper->MoveOuterTo(QPoint(Left(), ATop)); }

void TFormBase::SetWidth(int AWidth) { FFrameKeeper->SetOuterSize(QSize(AWidth, Height())); }
void TFormBase::SetHeight(int AHeight) { FFrameKeeper->SetOuterSize(QSize(Width(), AHeight)); }

void TFormBase::SetPosition(TPosition APosition) {
  FPosition = APosition;
  if (APosition == poDefault) {
    // A new window gets a desktop's default window size for the screen's work area; Qt
    // places it over its parent.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
      FFrameKeeper->SetOuterSize(DefaultOuterSize(screen->availableGeometry().size()));
  }
}

int TFormBase::ShowModal() {
  if (FPosition == poDesigned) {
    setAttribute(Qt::WA_Moved, true); // shown exactly where it was put
    FFrameKeeper->KeepPlace(FFrameKeeper->OuterPlace());
  } else if (FPosition == poMainFormCenter && parentWidget()) {
    // Centred over the main window's outer bounds, kept on its screen.
    const QWidget *main = parentWidget()->window();
    const QRect over = OuterBounds(main);
    const QSize outer = FFrameKeeper->OuterSize();
    QPoint place = CentredOver(over, outer);
    if (const QScreen *screen = main->screen())
      place = KeptInside(place, outer, screen->availableGeometry());
    FFrameKeeper->MoveOuterTo(place);
    FFrameKeeper->KeepPlace(place);
  }
  FLaidOut = size();
  return exec();
}

void TFormBase::reject() { done(mrCancel); }

void TFormBase::showEvent(QShowEvent *AEvent) {
  QDialog::showEvent(AEvent);
  if (AEvent->spontaneous())
    return;
  CallHandler([this] { DoShow(); });
  // A modal dialog asks for the focus itself: a window manager that prevents focus
  // stealing may otherwise leave it inactive, and the busy cursor with it.
  activateWindow();
}

bool TFormBase::event(QEvent *AEvent) {
  const bool result = QDialog::event(AEvent);
  switch (AEvent->type()) {
  case QEvent::WindowActivate:
    CallHandler([this] { DoActivate(); });
    break;
  case QEvent::Show:
  case QEvent::Resize:
    ClientSizeChanged();
    break;
  default:
    break;
  }
  return result;
}

void TFormBase::ClientSizeChanged() {
  // Laid out before the showing for the size given; again whenever the window system
  // settles on another (a frame other than announced, a tiling window manager, a title
  // bar that the toolkit draws itself, the player's resizing).
  if (!isVisible() || !FLaidOut.isValid() || size() == FLaidOut)
    return;
  FLaidOut = size();
  if (OnResize)
    CallHandler(OnResize);
  CallHandler([this] { DoResize(); });
}

void TFormBase::changeEvent(QEvent *AEvent) {
  QDialog::changeEvent(AEvent);
  if (AEvent->type() != QEvent::WindowStateChange || !isModal() || !isMinimized())
    return;
  // A modal dialog blocks every other window of the program: minimised, it would leave the
  // player nothing to answer. Window managers that offer minimising anyway get it back.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible() || !isMinimized())
      return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
  });
}

void TFormBase::keyPressEvent(QKeyEvent *AEvent) {
  if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
    // Esc acts only where a Cancel button exists.
    for (TButton *button : findChildren<TButton *>())
      if (button->Cancel() && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
      }
    AEvent->accept();
    return;
  }
  QDialog::keyPressEvent(AEvent);
}
