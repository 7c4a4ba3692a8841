// Window frames in the browser: Qt draws every window's frame itself there (a border and a
// title bar over the page's canvas), from the window's flags alone, so the frame a kind of
// window will get is known at once from a stand-in with the same flags that is made and
// dropped again, never shown; and a window's frame is known as soon as the window is made.
// Qt's own figures and requests are the window system's.
#include "platform/windowing/FrameBackend.h"

#include <QWidget>
#include <QWindow>

namespace {
class TWebFrameBackend : public TFrameBackend {
public:
  void AskFrame(Qt::WindowFlags AKind, QScreen *AScreen, std::function<void(QMargins)> AAnswer) override {
    WithStandIn(AKind, AScreen, [&](QWindow &AStandIn) { AAnswer(AStandIn.frameMargins()); });
  }

  std::optional<QMargins> ReportedFrame(const QWidget *AWindow) override {
    const QWindow *window = AWindow->windowHandle();
    if (!window || !window->handle())
      return std::nullopt;
    return window->frameMargins();
  }

  // Qt's own events carry everything: it is the window system.
  void Watch(QWidget *, std::function<void()>) override {}
  void Forget(const QWidget *) override {}
};
} // namespace

std::unique_ptr<TFrameBackend> NewFrameBackend() { return std::make_unique<TWebFrameBackend>(); }
