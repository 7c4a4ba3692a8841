// Where the position policies put a window.
#include "platform/windowing/Positions.h"

#include <QtGlobal>

QPoint CentredOver(const QRect &AOver, QSize AOuter) {
  // A window wider than AOver starts left of it: 105 over 100 gives -5 / 2 = -2.
  return QPoint(AOver.left() + (AOver.width() - AOuter.width()) / 2,
                AOver.top() + (AOver.height() - AOuter.height()) / 2);
}

QPoint KeptInside(QPoint APlace, QSize AOuter, const QRect &AArea) {
  // right() is left + width - 1, hence the + 1; qMax stops qBound's upper limit falling below its
  // lower.
  return QPoint(qBound(AArea.left(), APlace.x(), qMax(AArea.left(), AArea.right() + 1 - AOuter.width())),
                qBound(AArea.top(), APlace.y(), qMax(AArea.top(), AArea.bottom() + 1 - AOuter.height())));
}

// Multiplying before dividing loses less: 1366 gives 1024, not 1023.
QSize DefaultOuterSize(QSize AArea) { return QSize(AArea.width() * 3 / 4, AArea.height() * 3 / 4); }
