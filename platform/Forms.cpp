// Windows as the program uses them.
#include "platform/Forms.h"

#include "platform/Controls.h"
#include "platform/Handlers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {
// A frame is a few pixels at the sides and a title bar at the top. Anything negative or
// larger was measured while the window manager was still making the frame (openbox
// starts each frame at 1 x 1).
constexpr int MaxFrameMargin = 100;

bool Plausible(const QMargins &AMargins) {
  for (const int margin : {AMargins.left(), AMargins.top(), AMargins.right(), AMargins.bottom()})
    if (margin < 0 || margin > MaxFrameMargin)
      return false;
  return true;
}

QMargins MarginsOf(const QWidget *AWindow) {
  const QRect frame = AWindow->frameGeometry();
  const QRect inner = AWindow->geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

template <class T> using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t *AConnection, const char *AName) {
  TXcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(AConnection,
                            xcb_intern_atom(AConnection, 0, static_cast<uint16_t>(std::strlen(AName)), AName), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property of 32-bit values (cardinals, atoms, windows); empty when it is not set.
std::vector<uint32_t> Property32(xcb_connection_t *AConnection, xcb_window_t AWindow, xcb_atom_t AProperty,
                                 xcb_atom_t AType, uint32_t AMaxValues) {
  TXcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(AConnection, xcb_get_property(AConnection, 0, AWindow, AProperty, AType, 0, AMaxValues),
                             nullptr),
      &std::free);
  if (!reply || reply->type != AType || reply->format != 32)
    return {};
  const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_connection_t *XConnection() {
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The frame the window system reports for a shown window; null while it reports none
// that can be right. On X the window manager's own record (_NET_FRAME_EXTENTS), which it
// keeps up to date; Qt's copy can stay as it was when the window was maximised.
QMargins ReportedFrame(const QWidget *AWindow) {
  if (!AWindow->isVisible())
    return QMargins();
  QMargins margins = MarginsOf(AWindow);
  if (xcb_connection_t *connection = XConnection()) {
    const std::vector<uint32_t> v =
        Property32(connection, static_cast<xcb_window_t>(AWindow->winId()), Atom(connection, "_NET_FRAME_EXTENTS"),
                   XCB_ATOM_CARDINAL, 4);
    if (v.size() == 4) // left, right, top, bottom
      margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
  }
  return Plausible(margins) ? margins : QMargins();
}

// Asks an X window manager which frame it will give the window (_NET_REQUEST_FRAME_EXTENTS);
// it answers by setting _NET_FRAME_EXTENTS on the window, which need not be mapped. Nothing
// when the display is not X, no window manager handles the request, or no answer comes.
std::optional<QMargins> AskWindowManager(QWindow *AWindow) {
  xcb_connection_t *connection = XConnection();
  if (!connection)
    return std::nullopt;
  const auto window = static_cast<xcb_window_t>(AWindow->winId());
  TXcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr),
                                         &std::free);
  if (!tree)
    return std::nullopt;
  const xcb_window_t root = tree->root;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  const std::vector<uint32_t> supported =
      Property32(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  if (request == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), request) == supported.end())
    return std::nullopt;

  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&message));
  xcb_flush(connection);
  // The window manager answers within a round trip or two; a busy one gets a second.
  QElapsedTimer clock;
  clock.start();
  do {
    const std::vector<uint32_t> v = Property32(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    if (v.size() == 4) // left, right, top, bottom
      return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    QThread::msleep(2);
  } while (clock.elapsed() < 1000);
  return std::nullopt;
}

// The frame a window will get, known before it is shown: the window manager's answer on
// X, the platform's own frame elsewhere (the offscreen platform's configured margins).
// Asked for a stand-in window of the same kind, which is never shown: creating the window
// itself this early would make Qt place its client area, not its frame, where it is moved.
QMargins AnnouncedFrame(const QWidget *AWindow) {
  QWindow standIn(AWindow->screen());
  standIn.setFlags(AWindow->windowFlags());
  standIn.resize(AWindow->size());
  standIn.create();
  std::optional<QMargins> frame = AskWindowManager(&standIn);
  if (!frame)
    frame = standIn.frameMargins();
  return Plausible(*frame) ? *frame : QMargins();
}
} // namespace

QMargins FrameMargins(const QWidget *AWindow) {
  const QWidget *window = AWindow->window();
  if (const auto *form = qobject_cast<const TFormBase *>(window))
    return form->Frame();
  if (window->isVisible())
    return ReportedFrame(window);
  return AnnouncedFrame(window);
}

QMargins NormalFrame(const QWidget *AWindow) { return AnnouncedFrame(AWindow->window()); }

QSize OuterSize(const QWidget *AWindow) {
  const QMargins m = FrameMargins(AWindow);
  return AWindow->size().grownBy(m);
}

int ClientWidthForTitle(QWidget *AWindow) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true); // window managers write titles in bold
  const QFontMetrics metrics(font);
  const QMargins frame = FrameMargins(AWindow);
  // The caption buttons are about as wide as the title bar is high; room for four (window
  // menu, minimise, maximise, close) and as much again around the title.
  const int titleBar = qMax(frame.top() - frame.bottom(), metrics.height() + 6);
  return metrics.horizontalAdvance(AWindow->windowTitle()) + 6 * titleBar - frame.left() - frame.right();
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
  const QMargins m = Frame();
  resize(qMax(1, AWidth - m.left() - m.right()), height());
}

void TFormBase::SetHeight(int AHeight) {
  const QMargins m = Frame();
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
      const QMargins m = Frame();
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
    const QRect over = main->geometry().marginsAdded(FrameMargins(main));
    const QSize outer = OuterSize(this);
    QPoint place(over.left() + (over.width() - outer.width()) / 2, over.top() + (over.height() - outer.height()) / 2);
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

QMargins TFormBase::Frame() const {
  const QMargins reported = ReportedFrame(this);
  if (!reported.isNull())
    return reported;
  if (!FFrameAsked) {
    FFrameAsked = true;
    FAnnouncedFrame = AnnouncedFrame(this);
  }
  return FAnnouncedFrame;
}

bool TFormBase::event(QEvent *AEvent) {
  const bool result = QDialog::event(AEvent);
  switch (AEvent->type()) {
  case QEvent::WindowActivate:
    FrameReported();
    CallHandler([this] { DoActivate(); });
    break;
  case QEvent::Move:
  case QEvent::Resize:
    FrameReported();
    break;
  default:
    break;
  }
  return result;
}

void TFormBase::FrameReported() {
  if (FFrameReported || !FFrameAsked || !isVisible() || windowState() != Qt::WindowNoState)
    return;
  const QMargins reported = ReportedFrame(this);
  if (reported.isNull())
    return;
  FFrameReported = true;
  if (reported == FAnnouncedFrame)
    return;
  // The window manager framed the window otherwise than it announced (or announced
  // nothing): keep the outer size the window was given, at the place it has.
  const QSize outer = size().grownBy(FAnnouncedFrame);
  FAnnouncedFrame = reported;
  resize(outer.shrunkBy(reported));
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
