// Windows as the program uses them.
#include "platform/Forms.h"

#include "platform/Application.h"
#include "platform/Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace {
QMargins GLastFrame; // the last frame seen on a dialog of the program
bool GFrameSeen = false;
} // namespace

namespace {
QMargins MarginsOf(const QWidget *AWindow) {
  const QRect frame = AWindow->frameGeometry();
  const QRect inner = AWindow->geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}
} // namespace

QMargins FrameMargins(const QWidget *AWindow) {
  const QWidget *window = AWindow->window();
  if (window->isVisible()) {
    const QMargins margins = MarginsOf(window);
    if (!margins.isNull() || !GFrameSeen)
      return margins;
  }
  if (GFrameSeen)
    return GLastFrame;
  // No dialog has been framed yet: the frame of a visible window of the program is the
  // best guess for a window that is not up yet.
  for (const QWidget *other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && !other->inherits("QMenu"))
      return MarginsOf(other);
  return QMargins();
}

QSize OuterSize(const QWidget *AWindow) {
  const QMargins m = FrameMargins(AWindow);
  return AWindow->size().grownBy(m);
}

TFormBase::TFormBase(QWidget *AParent) : QDialog(AParent) {
  setFont(DesignFont());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);
}

int TFormBase::Left() const { return pos().x(); }
int TFormBase::Top() const { return pos().y(); }
int TFormBase::Width() const { return OuterSize(this).width(); }
int TFormBase::Height() const { return OuterSize(this).height(); }

void TFormBase::SetLeft(int ALeft) { move(ALeft, pos().y()); }
void TFormBase::SetTop(int ATop) { move(pos().x(), ATop); }

void TFormBase::SetWidth(int AWidth) {
  const QMargins m = FrameMargins(this);
  resize(qMax(1, AWidth - m.left() - m.right()), height());
}

void TFormBase::SetHeight(int AHeight) {
  const QMargins m = FrameMargins(this);
  resize(width(), qMax(1, AHeight - m.top() - m.bottom()));
}

void TFormBase::SetPosition(TPosition APosition) {
  FPosition = APosition;
  if (APosition == poDefault) {
    // A new window gets three quarters of the screen's work area, like a desktop's
    // default window size; Qt places it over its parent.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      const QSize area = screen->availableGeometry().size();
      const QMargins m = FrameMargins(this);
      resize(area.width() * 3 / 4 - m.left() - m.right(), area.height() * 3 / 4 - m.top() - m.bottom());
    }
  }
}

int TFormBase::ShowModal() {
  if (FPosition == poDesigned) {
    setAttribute(Qt::WA_Moved, true); // shown exactly where it was put
  } else if (FPosition == poMainFormCenter && parentWidget()) {
    // Centred over the main window's outer bounds, kept on its screen.
    const QWidget *main = parentWidget()->window();
    const QRect over = main->frameGeometry();
    const QSize outer = OuterSize(this);
    QPoint place(over.center().x() + 1 - outer.width() / 2, over.center().y() + 1 - outer.height() / 2);
    if (const QScreen *screen = main->screen()) {
      const QRect area = screen->availableGeometry();
      place.setX(qBound(area.left(), place.x(), qMax(area.left(), area.right() + 1 - outer.width())));
      place.setY(qBound(area.top(), place.y(), qMax(area.top(), area.bottom() + 1 - outer.height())));
    }
    move(place);
  }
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
    RememberFrame();
    CallHandler([this] { DoActivate(); });
    break;
  case QEvent::Move:
  case QEvent::Resize:
    RememberFrame();
    break;
  default:
    break;
  }
  return result;
}

void TFormBase::RememberFrame() {
  if (!isVisible())
    return;
  const QMargins margins = MarginsOf(this);
  if (margins.isNull())
    return;
  GLastFrame = margins;
  GFrameSeen = true;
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
