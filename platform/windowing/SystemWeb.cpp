// The system around Qt in the browser: the page. Qt has one window system there, keeps no
// settings (it is built without them), and nothing outside the page asks the program to
// end. The page hands the game the picture files dropped on it, and hears when the run ends.
#include "platform/windowing/System.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <emscripten.h>

namespace {
// Drops the file onto the widget under the point (in the page's pixels, which are the
// screen's), as Qt's drag and drop does on the desktop: to the first widget there, or above
// it, that takes drops, if it takes this one. The windows behind a modal dialog take none.
void DropFile(const QString &APath, QPoint AAt) {
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
    return;
  QWidget *target = QApplication::widgetAt(AAt);
  while (target && !target->acceptDrops())
    target = target->parentWidget();
  if (!target)
    return;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(APath)});
  const QPoint local = target->mapFromGlobal(AAt);
  QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted())
    return;
  QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

// The page's drop handler (web/zorvanka-pre.js) has put the dropped file into the page's
// memory under APath; the drop is taken when the event loop next runs, never from inside the
// page's handler, where a dialog could not wait.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvanka_dropped(const char *APath, int AX, int AY) {
  const QString path = QString::fromUtf8(APath);
  QMetaObject::invokeMethod(qApp, [path, AX, AY] { DropFile(path, QPoint(AX, AY)); }, Qt::QueuedConnection);
}

// The text a message box shows, as a desktop's accessibility tools read it; empty for any
// other window.
QString MessageOf(const QWindow *AWindow) {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == AWindow)
      if (const auto *box = qobject_cast<const QMessageBox *>(widget))
        return box->text();
  return QString();
}

// The windows on the page as its window system (Qt's own, here) has them, as a desktop's
// list of windows shows them: for each shown top-level window, front first, its title, its
// client area on the page and the frame round it, whether it is maximised, active and
// modal, and a message box's text. The page's own tools read it, as the X server's windows
// are read on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE const char *zorvanka_windows() {
  static QByteArray list;
  QJsonArray windows;
  const QWindowList all = QGuiApplication::topLevelWindows();
  for (auto window = all.crbegin(); window != all.crend(); ++window) {
    if (!(*window)->isVisible())
      continue;
    const QRect client = (*window)->geometry();
    const QMargins frame = (*window)->frameMargins();
    windows.append(QJsonObject{{QStringLiteral("title"), (*window)->title()},
                               {QStringLiteral("x"), client.x()},
                               {QStringLiteral("y"), client.y()},
                               {QStringLiteral("width"), client.width()},
                               {QStringLiteral("height"), client.height()},
                               {QStringLiteral("left"), frame.left()},
                               {QStringLiteral("right"), frame.right()},
                               {QStringLiteral("top"), frame.top()},
                               {QStringLiteral("bottom"), frame.bottom()},
                               {QStringLiteral("maximised"), bool((*window)->windowStates() & Qt::WindowMaximized)},
                               {QStringLiteral("active"), (*window)->isActive()},
                               {QStringLiteral("modal"), (*window)->modality() != Qt::NonModal},
                               {QStringLiteral("text"), MessageOf(*window)}});
  }
  list = QJsonDocument(windows).toJson(QJsonDocument::Compact);
  return list.constData();
}

// clang-format off
EM_JS(void, zorvanka_page_join, (), {
  if (Module.zorvankaJoinPage)
    Module.zorvankaJoinPage();
});
EM_JS(void, zorvanka_page_ended, (), {
  if (Module.zorvankaRunEnded)
    Module.zorvankaRunEnded();
});
// clang-format on

// The page's side of the run, while it lasts.
class TPage : public QObject {
public:
  TPage() {
    zorvanka_page_join();
    // Closing the main window ends the run; in a page, the program cannot end itself, so
    // the page is told, once the closing is over.
    connect(qApp, &QGuiApplication::lastWindowClosed, this,
            [] { QTimer::singleShot(0, qApp, [] { zorvanka_page_ended(); }); });
  }
};
} // namespace

namespace System {
void ChooseWindowSystem(int, char **) {}

// The Qt of the browser build has no settings at all: they would stay in the page's storage
// (web/build-deps.sh).
void KeepNoSettings() {}

// Nothing outside the page asks a page to end: the player closes it, which ends everything.
std::unique_ptr<QObject> WatchEndRequests(std::function<void()>) { return nullptr; }

std::unique_ptr<QObject> JoinDesktop() { return std::make_unique<TPage>(); }

void ShowCursorNow() {
  // A little more than one frame at 60 frames a second; the program waits in a loop of its
  // own that takes no input, so no handler runs meanwhile.
  QEventLoop frame;
  QTimer::singleShot(20, &frame, &QEventLoop::quit);
  frame.exec(QEventLoop::ExcludeUserInputEvents);
}
} // namespace System
