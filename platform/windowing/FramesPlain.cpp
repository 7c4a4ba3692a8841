// Window frames where Qt's own figures are all there is (Wayland, offscreen): the frame Qt
// reports for a window on the screen, none before. A window that Qt draws a frame for itself
// (Wayland) gets it with its first frame drawn, and no event tells a widget: the frame is
// looked at again a while after showing, a while longer each time for a loaded compositor.
#include "platform/windowing/FrameBackend.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
constexpr int FrameLooksMs[] = {100, 400, 1500};

class TPlainFrameBackend : public TFrameBackend {
public:
  // Qt cannot tell a frame before the window is shown.
  void AskFrame(Qt::WindowFlags, QScreen *, std::function<void(QMargins)>) override {}

  std::optional<QMargins> ReportedFrame(const QWidget *AWindow) override {
    const QWindow *window = AWindow->windowHandle();
    if (!window || !window->isExposed())
      return std::nullopt;
    return window->frameMargins();
  }

  void Watch(QWidget *AWindow, std::function<void()> ANews) override {
    for (const int delay : FrameLooksMs)
      QTimer::singleShot(delay, AWindow, ANews);
  }
  void Forget(const QWidget *) override {}
};
} // namespace

std::unique_ptr<TFrameBackend> NewPlainFrameBackend() { return std::make_unique<TPlainFrameBackend>(); }
