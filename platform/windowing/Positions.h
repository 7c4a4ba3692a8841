// Where the position policies put a window, as plain arithmetic on its outer bounds (frame
// included): the dialogs call these when they are shown, and the tests' places tool prints
// them for the scripts that look at the windows from outside.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of a window of this outer size centred over the outer bounds AOver
// (poMainFormCenter: over the main window), each half dropping its fraction.
QPoint CentredOver(const QRect &AOver, QSize AOuter);
// The corner moved as little as keeps a window of this outer size inside AArea (the work
// area of the screen it is on), its left and top edges first where it is larger.
QPoint KeptInside(QPoint APlace, QSize AOuter, const QRect &AArea);
// The outer size of a window that the window system places (poDefault) on a screen whose
// work area is this large: three quarters of it each way, like a desktop's default window
// size.
QSize DefaultOuterSize(QSize AArea);
