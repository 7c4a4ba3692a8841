// Shared test helpers.
#include "tests/TestSupport.h"

#include "platform/windowing/Forms.h"

#include <QApplication>
#include <QTimer>

namespace {
QtMessageHandler GPreviousHandler = nullptr;
// Drops a message only by its text, whatever its type; the rest goes on to the handler that was
// active before.
void FilterMessages(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage) {
  if (AMessage.contains(QLatin1String("propagateSizeHints")))
    return;
  if (GPreviousHandler)
    GPreviousHandler(AType, AContext, AMessage);
}
} // namespace

// Call this once: a second call would store FilterMessages as its own predecessor, and the next
// forwarded message would recurse without end.
void InstallTestMessageFilter() { GPreviousHandler = qInstallMessageHandler(FilterMessages); }

TMessageLog::TMessageLog() {
  TApplication::SetMessageBoxHook([this](const QString &AText, const QString &ACaption) {
    Texts << AText;
    Captions << ACaption;
    return int(mrOk);
  });
}

// The hook captures this object, so it must go first. It is cleared, not restored: keep one log
// alive at a time.
TMessageLog::~TMessageLog() { TApplication::SetMessageBoxHook(nullptr); }

TModalAnswer::TModalAnswer(std::function<void(QWidget *)> AAction, int ATimeoutMs)
    : FAction(std::move(AAction)), FIgnored(QApplication::activeModalWidget()) {
  auto *timer = new QTimer(this);
  timer->setInterval(10);
  connect(timer, &QTimer::timeout, this, &TModalAnswer::Poll);
  timer->start();
  // A timer of its own: it fires even while the action runs a nested modal loop.
  auto *failSafe = new QTimer(this);
  // Counted from arming and repeating, so nested modal windows are closed one per interval.
  failSafe->setInterval(ATimeoutMs);
  connect(failSafe, &QTimer::timeout, this, [this] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != FIgnored) {
      qWarning("TModalAnswer: closing a modal window that nobody answered: %s", modal->metaObject()->className());
      modal->close();
    }
  });
  failSafe->start();
}

void TModalAnswer::Poll() {
  QWidget *modal = QApplication::activeModalWidget();
  if (!FFired && modal && modal != FIgnored && modal->isVisible()) {
    // Set before the action, so a Poll reached while it runs cannot start it again.
    FFired = true;
    FAction(modal);
  }
}

void LookWhen(QWidget *AWindow, std::function<bool()> AReady, std::function<void()> ALook, int ATimeoutMs) {
  auto *timer = new QTimer(AWindow);
  // Shared by the lambda's copies through the pointer; it dies with the timer, which AWindow owns.
  auto *waited = new int(0);
  QObject::connect(timer, &QTimer::destroyed, [waited] { delete waited; });
  QObject::connect(timer, &QTimer::timeout, AWindow, [=] {
    *waited += 20;
    // At the limit ALook runs even if AReady never held: with 50 ms, on the third tick (60).
    if (!AReady() && *waited < ATimeoutMs)
      return;
    timer->stop();
    ALook();
    timer->deleteLater();
  });
  timer->start(20);
}

QImage PatternImage(int AWidth, int AHeight) {
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  for (int y = 0; y < AHeight; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    // Blue keeps bits 8 to 11 of x (low half) and y (high half): 300,513 gives 44, 1, 33.
    for (int x = 0; x < AWidth; ++x)
      line[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) | ((y >> 4) & 0xF0));
  }
  return image;
}

QList<QWidget *> StrayWindows(const QList<QWidget *> &AExpected) {
  QList<QWidget *> result;
  // Hidden windows count too.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (!AExpected.contains(w) && !w->inherits("QMenu") && !w->inherits("QTipLabel"))
      result << w;
  return result;
}
