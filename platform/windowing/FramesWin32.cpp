// Window frames on Windows: a window's rectangle, frame included, less its client area, as
// Windows has them. Windows works the frame out from the window's style as it makes a
// window, so the frame a kind of window will get is known at once from a stand-in with the
// same flags that is made and dropped again, never shown. Qt's own figure leaves out the
// borders it takes for the invisible ones of Windows 10 (and counts them negative where they
// are drawn, as in Wine), so top-level windows are placed by their client area here: the
// outer bounds a program gives a window on Windows are its rectangle, borders and all.
#include "platform/windowing/FrameBackend.h"

#include <QWidget>
#include <QWindow>
#include <cmath>
#include <windows.h>

namespace {
// The frame of a made window, in Qt's pixels (Windows counts in the screen's).
std::optional<QMargins> FrameOf(WId AWindow, qreal ARatio) {
  const HWND window = reinterpret_cast<HWND>(AWindow);
  RECT outer, client;
  POINT origin{0, 0};
  if (!window || !GetWindowRect(window, &outer) || !GetClientRect(window, &client) || !ClientToScreen(window, &origin))
    return std::nullopt;
  const auto qt = [ARatio](long APixels) { return int(std::lround(APixels / ARatio)); };
  return QMargins(qt(origin.x - outer.left), qt(origin.y - outer.top), qt(outer.right - origin.x - client.right),
                  qt(outer.bottom - origin.y - client.bottom));
}

class TWin32FrameBackend : public TFrameBackend {
public:
  void AskFrame(Qt::WindowFlags AKind, QScreen *AScreen, std::function<void(QMargins)> AAnswer) override {
    WithStandIn(AKind, AScreen, [&](QWindow &AStandIn) {
      if (const std::optional<QMargins> frame = FrameOf(AStandIn.winId(), AStandIn.devicePixelRatio()))
        AAnswer(*frame);
    });
  }

  std::optional<QMargins> ReportedFrame(const QWidget *AWindow) override {
    return FrameOf(AWindow->internalWinId(), AWindow->devicePixelRatioF());
  }

  // Qt's own events (moves, resizes, activation) carry everything Windows says.
  void Watch(QWidget *, std::function<void()>) override {}
  void Forget(const QWidget *) override {}

  QRect ClientBounds(const QWidget *AWindow) override {
    // Where Windows has the client area; Qt's own record of a top-level window's place is
    // off by the borders it takes for invisible.
    return QRect(AWindow->mapToGlobal(QPoint(0, 0)), AWindow->size());
  }
  QPoint OuterPlace(const QWidget *AWindow, const QMargins &AFrame) override {
    return ClientBounds(AWindow).topLeft() - QPoint(AFrame.left(), AFrame.top());
  }
  void MoveOuterTo(QWidget *AWindow, QPoint APlace, const QMargins &AFrame) override {
    // Qt moves a top-level window by its own idea of the frame (above); the client area put
    // inside the frame Windows has takes the window exactly there.
    AWindow->setGeometry(QRect(APlace + QPoint(AFrame.left(), AFrame.top()), AWindow->size()));
  }
};
} // namespace

std::unique_ptr<TFrameBackend> NewFrameBackend() { return std::make_unique<TWin32FrameBackend>(); }
