// Window frames as Qt has them: what a back end (FrameBackend.h) answers where its window
// system says nothing else.
#include "platform/windowing/FrameBackend.h"

#include <QWidget>
#include <QWindow>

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

void TFrameBackend::WithStandIn(Qt::WindowFlags AKind, QScreen *AScreen, const std::function<void(QWindow &)> &ARead) {
  QWindow standIn(AScreen);
  standIn.setFlags(AKind);
  standIn.resize(200, 100);
  standIn.create();
  ARead(standIn);
}
