// Window frames: the X11 answer (the window manager's own record, or the frame window it
// put around ours), the Windows one (the window's rectangle, frame included, as Windows
// has it) and the plain one (what Qt reports: Wayland, offscreen).
#include "platform/windowing/Frames.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef ZORVANKA_X11
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#endif

#ifdef Q_OS_WIN
#include <cmath>
#include <windows.h>
#endif

#include <QFontDatabase>
#include <QFontMetrics>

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

// What the run has learnt of frames, by kind of window (its window flags): the window
// manager is asked once per kind, and a frame seen on a shown window is kept for the next
// window of its kind.
struct TKnownFrames {
  QHash<int, QMargins> ByKind;
  QSet<int> Asked;
  std::optional<QMargins> LastSeen;
};

TKnownFrames &Known() {
  static TKnownFrames known;
  return known;
}

int KindOf(const QWidget *AWindow) { return int(AWindow->windowFlags()); }

#ifdef ZORVANKA_X11
namespace X11 {
template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *Connection() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t *AConnection) {
  return xcb_setup_roots_iterator(xcb_get_setup(AConnection)).data->root;
}

// An atom stays what it is while the connection lasts, so each name costs the server one
// round trip in a run, not one per frame looked up (moves and resizes look one up).
xcb_atom_t Atom(xcb_connection_t *AConnection, const char *AName) {
  static xcb_connection_t *connection = nullptr;
  static QHash<QByteArray, xcb_atom_t> atoms;
  if (connection != AConnection) {
    atoms.clear();
    connection = AConnection;
  }
  const QByteArray name(AName);
  if (const auto found = atoms.constFind(name); found != atoms.constEnd())
    return *found;
  TReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(AConnection, xcb_intern_atom(AConnection, 0, static_cast<uint16_t>(name.size()), AName),
                            nullptr),
      &std::free);
  if (!reply)
    return XCB_ATOM_NONE;
  atoms.insert(name, reply->atom);
  return reply->atom;
}

// A property of 32-bit values (cardinals, atoms, windows); empty when it is not set.
std::vector<uint32_t> Property32(xcb_connection_t *AConnection, xcb_window_t AWindow, xcb_atom_t AProperty,
                                 xcb_atom_t AType, uint32_t AMaxValues) {
  TReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(AConnection, xcb_get_property(AConnection, 0, AWindow, AProperty, AType, 0, AMaxValues),
                             nullptr),
      &std::free);
  if (!reply || reply->type != AType || reply->format != 32)
    return {};
  const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// _NET_FRAME_EXTENTS: left, right, top, bottom.
std::optional<QMargins> Extents(xcb_connection_t *AConnection, xcb_window_t AWindow) {
  const std::vector<uint32_t> v =
      Property32(AConnection, AWindow, Atom(AConnection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
  if (v.size() != 4)
    return std::nullopt;
  return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// What the running window manager says of itself. A window manager that follows the
// desktop conventions names a check window on the root, which names itself in turn; one
// that does not (twm) or none at all leaves the root without it. Read once per connection,
// like the atoms: frames are looked up on every move and resize.
struct TManager {
  bool Runs = false;
  std::vector<uint32_t> Supported; // _NET_SUPPORTED
  bool Supports(xcb_connection_t *AConnection, const char *AName) const {
    const xcb_atom_t atom = Atom(AConnection, AName);
    return atom != XCB_ATOM_NONE && std::find(Supported.begin(), Supported.end(), atom) != Supported.end();
  }
};

TManager ReadManager(xcb_connection_t *AConnection) {
  TManager manager;
  const xcb_window_t root = Root(AConnection);
  const xcb_atom_t check = Atom(AConnection, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<uint32_t> named = Property32(AConnection, root, check, XCB_ATOM_WINDOW, 1);
  if (named.size() != 1)
    return manager;
  const std::vector<uint32_t> self = Property32(AConnection, named[0], check, XCB_ATOM_WINDOW, 1);
  if (self.size() != 1 || self[0] != named[0])
    return manager; // left behind by a window manager that has ended
  manager.Runs = true;
  manager.Supported = Property32(AConnection, root, Atom(AConnection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  return manager;
}

const TManager &Manager(xcb_connection_t *AConnection) {
  static xcb_connection_t *connection = nullptr;
  static TManager manager;
  if (connection != AConnection) {
    manager = ReadManager(AConnection);
    connection = AConnection;
  }
  return manager;
}

// The X events that frames depend on, seen as Qt takes them from the server: a window
// manager that sets a window's frame extents, or takes a window on (WM_STATE, the sign
// for window managers that keep no extents), tells the window's frame keeper; and whoever
// waits for a frame on a window (Ask) hears of it.
class TFrameEvents : public QAbstractNativeEventFilter {
public:
  static TFrameEvents &Instance() {
    static TFrameEvents *events = [] {
      auto *filter = new TFrameEvents;
      QCoreApplication::instance()->installNativeEventFilter(filter);
      return filter;
    }();
    return *events;
  }
  void Watch(xcb_window_t AWindow, TFrameKeeper *AKeeper) { FKeepers.insert(AWindow, AKeeper); }
  void Await(xcb_window_t AWindow, std::function<void()> AHeard) { FWaiting.insert(AWindow, std::move(AHeard)); }
  void Forget(xcb_window_t AWindow) {
    FKeepers.remove(AWindow);
    FWaiting.remove(AWindow);
  }

  bool nativeEventFilter(const QByteArray &AType, void *AMessage, qintptr *) override {
    if (AType != "xcb_generic_event_t")
      return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(AMessage);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
      return false;
    const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    xcb_connection_t *connection = Connection();
    if (!connection || (notify->atom != Atom(connection, "_NET_FRAME_EXTENTS") &&
                        notify->atom != Atom(connection, "WM_STATE")))
      return false;
    if (const auto waiting = FWaiting.constFind(notify->window); waiting != FWaiting.constEnd())
      (*waiting)();
    if (const QPointer<TFrameKeeper> keeper = FKeepers.value(notify->window))
      // After the events Qt has taken from the server with this one: the window's place
      // and size as Qt knows them are then as recent as the frame.
      QMetaObject::invokeMethod(keeper, &TFrameKeeper::FrameNews, Qt::QueuedConnection);
    return false;
  }

private:
  QHash<xcb_window_t, QPointer<TFrameKeeper>> FKeepers;
  QHash<xcb_window_t, std::function<void()>> FWaiting;
};

// The frame as the window that the window manager put ours into (the child of the root
// that holds it) surrounds it; zero while ours is not inside another.
std::optional<QMargins> ParentFrame(xcb_connection_t *AConnection, xcb_window_t AWindow) {
  xcb_window_t frame = AWindow;
  for (int depth = 0; depth < 16; ++depth) {
    TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(AConnection, xcb_query_tree(AConnection, frame), nullptr),
                                        &std::free);
    if (!tree)
      return std::nullopt;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
      break;
    frame = tree->parent;
  }
  if (frame == AWindow)
    return QMargins();
  TReply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(AConnection, xcb_get_geometry(AConnection, frame), nullptr),
                                         &std::free);
  TReply<xcb_get_geometry_reply_t> inner(
      xcb_get_geometry_reply(AConnection, xcb_get_geometry(AConnection, AWindow), nullptr), &std::free);
  TReply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(AConnection, xcb_translate_coordinates(AConnection, AWindow, frame, 0, 0), nullptr),
      &std::free);
  if (!outer || !inner || !origin)
    return std::nullopt;
  const int border = outer->border_width;
  const int left = border + origin->dst_x;
  const int top = border + origin->dst_y;
  return QMargins(left, top, outer->width + 2 * border - left - inner->width,
                  outer->height + 2 * border - top - inner->height);
}

// How long the window manager gets to answer a frame request: a round trip or two is all
// an idle one needs, and a second covers a busy one.
constexpr int AnswerLimitMs = 1000;

// The frame the window manager will give a window of this kind, asked through a stand-in
// window with the same flags that is never shown (_NET_REQUEST_FRAME_EXTENTS; creating the
// window itself this early would make Qt place its client area, not its frame, where it is
// moved). Zero where no window manager runs; nothing where it does not answer.
std::optional<QMargins> Ask(xcb_connection_t *AConnection, const QWidget *AWindow) {
  const TManager &manager = Manager(AConnection);
  if (!manager.Runs)
    return QMargins();
  if (!manager.Supports(AConnection, "_NET_REQUEST_FRAME_EXTENTS"))
    return std::nullopt;
  QWindow standIn(AWindow->screen());
  standIn.setFlags(AWindow->windowFlags());
  standIn.resize(AWindow->size());
  standIn.create();
  const auto window = static_cast<xcb_window_t>(standIn.winId());
  // The answer comes as a change of the stand-in's extents. Meanwhile the event loop runs
  // (repaints, the window system's events); the player's input waits until it is over, so
  // that no second command starts in the middle of the one that asks.
  QEventLoop wait;
  TFrameEvents &events = TFrameEvents::Instance();
  events.Await(window, [&wait] { wait.quit(); });
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(AConnection, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(AConnection, 0, Root(AConnection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&message));
  xcb_flush(AConnection);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
  limit.start(AnswerLimitMs);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  events.Forget(window);
  return Extents(AConnection, window);
}

// The client area on the screen as the X server has it now, once the window is on the
// screen: nothing before that, while the window manager may still be placing and sizing it.
std::optional<QRect> ServerClientBounds(xcb_connection_t *AConnection, const QWidget *AWindow) {
  const auto window = static_cast<xcb_window_t>(AWindow->internalWinId());
  const xcb_get_window_attributes_cookie_t stateAsked = xcb_get_window_attributes(AConnection, window);
  const xcb_translate_coordinates_cookie_t originAsked =
      xcb_translate_coordinates(AConnection, window, Root(AConnection), 0, 0);
  const xcb_get_geometry_cookie_t sizeAsked = xcb_get_geometry(AConnection, window);
  TReply<xcb_get_window_attributes_reply_t> state(xcb_get_window_attributes_reply(AConnection, stateAsked, nullptr),
                                                  &std::free);
  TReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(AConnection, originAsked, nullptr),
                                                   &std::free);
  TReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(AConnection, sizeAsked, nullptr), &std::free);
  if (!state || state->map_state != XCB_MAP_STATE_VIEWABLE || !origin || !size)
    return std::nullopt;
  return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
}

// The frame of a shown window: the window manager's record where it keeps one; else, once
// it has taken the window on (WM_STATE), the frame window it put ours into.
std::optional<QMargins> Reported(xcb_connection_t *AConnection, const QWidget *AWindow) {
  const auto window = static_cast<xcb_window_t>(AWindow->internalWinId());
  if (const std::optional<QMargins> frame = Extents(AConnection, window))
    return frame;
  const TManager &manager = Manager(AConnection);
  if (manager.Runs && manager.Supports(AConnection, "_NET_FRAME_EXTENTS"))
    return std::nullopt; // it will say
  const xcb_atom_t wmState = Atom(AConnection, "WM_STATE");
  if (Property32(AConnection, window, wmState, wmState, 2).empty())
    return std::nullopt; // not taken on (yet, or no window manager at all)
  return ParentFrame(AConnection, window);
}

bool Maximises(xcb_connection_t *AConnection) {
  const TManager &manager = Manager(AConnection);
  return manager.Runs && manager.Supports(AConnection, "_NET_WM_STATE") &&
         manager.Supports(AConnection, "_NET_WM_STATE_MAXIMIZED_VERT") &&
         manager.Supports(AConnection, "_NET_WM_STATE_MAXIMIZED_HORZ");
}
} // namespace X11
#endif

#ifdef Q_OS_WIN
namespace Win32 {
// The frame Windows gives the window: its rectangle, frame included, less its client area.
// Windows works it out from the window's style as it makes the window, so it is known
// before the window is shown. Qt's own figure leaves out the borders it takes for the
// invisible ones of Windows 10 (and counts them negative where they are drawn, as in Wine);
// the outer bounds a program gives a window on Windows are its rectangle, borders and all.
std::optional<QMargins> Frame(const QWidget *AWindow) {
  const HWND window = reinterpret_cast<HWND>(AWindow->internalWinId());
  RECT outer, client;
  POINT origin{0, 0};
  if (!window || !GetWindowRect(window, &outer) || !GetClientRect(window, &client) || !ClientToScreen(window, &origin))
    return std::nullopt;
  // Windows counts in the screen's pixels, Qt in its own.
  const qreal ratio = AWindow->devicePixelRatioF();
  const auto qt = [ratio](long APixels) { return int(std::lround(APixels / ratio)); };
  return QMargins(qt(origin.x - outer.left), qt(origin.y - outer.top), qt(outer.right - origin.x - client.right),
                  qt(outer.bottom - origin.y - client.bottom));
}
} // namespace Win32
#endif

#ifndef Q_OS_WIN
// The plain answer: the frame Qt reports for a window it has put on the screen.
std::optional<QMargins> QtFrame(const QWidget *AWindow) {
  const QWindow *window = AWindow->windowHandle();
  if (!window || !window->isExposed())
    return std::nullopt;
  return window->frameMargins();
}
#endif

// A frame reported for a window: the last seen on any window, and for its kind in the
// normal state.
void RecordFrame(const QWidget *AWindow, const QMargins &AFrame) {
  TKnownFrames &known = Known();
  known.LastSeen = AFrame;
  if (InNormalState(AWindow))
    known.ByKind.insert(KindOf(AWindow), AFrame);
}

// The window is on the screen, and Qt knows where and how large, as the window system has
// it now. A window manager may record a window's frame before it has placed and sized the
// window, and its move or resize reaches Qt a moment after it is made; anything Qt sends
// meanwhile carries the place and size before it: some window managers (fluxbox) take the
// place in a resize request as the client area's new one, and a size the window manager
// chose itself (a tiling one's) would be overridden by a correction reckoned from the old.
bool QtAgrees(const QWidget *AWindow) {
  Q_UNUSED(AWindow);
#ifdef ZORVANKA_X11
  if (xcb_connection_t *connection = X11::Connection()) {
    const std::optional<QRect> client = X11::ServerClientBounds(connection, AWindow);
    return client && *client == QRect(AWindow->mapToGlobal(QPoint(0, 0)), AWindow->size());
  }
#endif
  return true;
}

// The frame of a window without a keeper: the one reported, else the one announced.
QMargins CurrentFrame(const QWidget *AWindow) {
  if (const std::optional<QMargins> reported = ReportedFrame(AWindow))
    return *reported;
  return AnnouncedFrame(AWindow);
}

// A window that Qt draws a frame for itself (Wayland) gets it with its first frame drawn,
// and no event tells a widget: the frame is looked at again this long after showing, a
// while longer each time for a loaded compositor.
constexpr int PlainFrameLooksMs[] = {100, 400, 1500};
// How often, and how long apart, a window whose place or size Qt has not heard of yet is
// looked at again before its correction.
constexpr int LooksAgainLimit = 20;
constexpr int LookAgainMs = 50;
} // namespace

QMargins AnnouncedFrame(const QWidget *AWindow) {
  const QWidget *window = AWindow->window();
  TKnownFrames &known = Known();
  const int kind = KindOf(window);
  if (const auto found = known.ByKind.constFind(kind); found != known.ByKind.constEnd())
    return *found;
#ifdef ZORVANKA_X11
  if (xcb_connection_t *connection = X11::Connection(); connection && !known.Asked.contains(kind)) {
    known.Asked.insert(kind);
    const std::optional<QMargins> answer = X11::Ask(connection, window);
    if (answer && Plausible(*answer)) {
      known.ByKind.insert(kind, *answer);
      return *answer;
    }
  }
#endif
#ifdef Q_OS_WIN
  // Windows makes the window with its frame: asked of the window itself, made for it now.
  const_cast<QWidget *>(window)->winId();
  if (const std::optional<QMargins> frame = Win32::Frame(window); frame && Plausible(*frame)) {
    known.ByKind.insert(kind, *frame);
    return *frame;
  }
#endif
  return known.LastSeen.value_or(QMargins());
}

std::optional<QMargins> ReportedFrame(const QWidget *AWindow) {
  const QWidget *window = AWindow->window();
  if (!window->isVisible() || !window->internalWinId())
    return std::nullopt;
  std::optional<QMargins> frame;
#ifdef ZORVANKA_X11
  if (xcb_connection_t *connection = X11::Connection())
    frame = X11::Reported(connection, window);
  else
#endif
#ifdef Q_OS_WIN
    frame = Win32::Frame(window);
#else
    frame = QtFrame(window);
#endif
  if (!frame || !Plausible(*frame))
    return std::nullopt;
  return frame;
}

bool InNormalState(const QWidget *AWindow) {
  return !(AWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

QRect OuterBounds(const QWidget *AWindow) {
  if (const TFrameKeeper *keeper = TFrameKeeper::Of(AWindow))
    return keeper->OuterBounds();
  return AWindow->geometry().marginsAdded(CurrentFrame(AWindow));
}

int ClientWidthForTitle(const QWidget *AWindow) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true); // window managers write titles in bold
  const QFontMetrics metrics(font);
  const QMargins frame = CurrentFrame(AWindow);
  // The caption buttons are about as wide as the title bar is high: room for four (window
  // menu, minimise, maximise, close), and two more for the room around the title.
  const int titleBar = qMax(frame.top() - frame.bottom(), metrics.height() + 6);
  return metrics.horizontalAdvance(AWindow->windowTitle()) + 6 * titleBar - frame.left() - frame.right();
}

bool WindowManagerMaximises() {
#ifdef ZORVANKA_X11
  if (xcb_connection_t *connection = X11::Connection())
    return X11::Maximises(connection);
#endif
  return true; // elsewhere the window system maximises (Wayland compositors, offscreen)
}

TFrameKeeper::TFrameKeeper(QWidget *AWindow) : QObject(AWindow), FWindow(AWindow) {
  setObjectName(QStringLiteral("FrameKeeper"));
  AWindow->installEventFilter(this);
}

TFrameKeeper::~TFrameKeeper() {
#ifdef ZORVANKA_X11
  if (X11::Connection() && FWindow->internalWinId())
    X11::TFrameEvents::Instance().Forget(static_cast<xcb_window_t>(FWindow->internalWinId()));
#endif
}

TFrameKeeper *TFrameKeeper::Of(const QWidget *AWindow) {
  return AWindow->window()->findChild<TFrameKeeper *>(QStringLiteral("FrameKeeper"), Qt::FindDirectChildrenOnly);
}

QMargins TFrameKeeper::Frame() const {
  if (FReported)
    return *FReported;
  if (!FAssumed)
    FAssumed = AnnouncedFrame(FWindow);
  return *FAssumed;
}

QSize TFrameKeeper::OuterSize() const { return FWindow->size().grownBy(Frame()); }

QRect TFrameKeeper::OuterBounds() const { return ClientBounds().marginsAdded(Frame()); }

QRect TFrameKeeper::ClientBounds() const {
#ifdef Q_OS_WIN
  // Where Windows has the client area; Qt's own record of a top-level window's place is off
  // by the borders it takes for invisible.
  return QRect(FWindow->mapToGlobal(QPoint(0, 0)), FWindow->size());
#else
  return FWindow->geometry();
#endif
}

QPoint TFrameKeeper::OuterPlace() const {
#ifdef Q_OS_WIN
  return OuterBounds().topLeft();
#else
  return FWindow->pos(); // where Qt puts the frame, known before the window is shown
#endif
}

void TFrameKeeper::MoveOuterTo(QPoint APlace) {
#ifdef Q_OS_WIN
  // Qt moves a top-level window by its own idea of the frame (above); the client area put
  // inside the frame Windows has takes the window exactly there.
  const QMargins frame = Frame();
  FWindow->setGeometry(QRect(APlace + QPoint(frame.left(), frame.top()), FWindow->size()));
#else
  FWindow->move(APlace);
#endif
}

void TFrameKeeper::SetOuterSize(QSize AOuter) {
  const QMargins frame = Frame(); // from now on the one the client size is reckoned with
  FWindow->resize(AOuter.shrunkBy(frame).expandedTo(QSize(1, 1)));
  FOuter = AOuter;
}

void TFrameKeeper::SetOuterBounds(const QRect &AOuter) {
  const QRect client = AOuter.marginsRemoved(Frame());
  FWindow->setGeometry(QRect(client.topLeft(), client.size().expandedTo(QSize(1, 1))));
  FOuter = AOuter.size();
  FPlace = AOuter.topLeft();
}

void TFrameKeeper::SetRestoredBounds(const QRect &AOuter) {
  SetOuterBounds(AOuter);
  FAwaitMaximised = true;
}

bool TFrameKeeper::eventFilter(QObject *AObject, QEvent *AEvent) {
  if (AObject == FWindow) {
    switch (AEvent->type()) {
    case QEvent::Show:
#ifdef ZORVANKA_X11
      if (X11::Connection()) {
        // The window manager's news of the frame comes as events of the window's own.
        X11::TFrameEvents::Instance().Watch(static_cast<xcb_window_t>(FWindow->winId()), this);
        FrameNews();
        break;
      }
#endif
      for (const int delay : PlainFrameLooksMs)
        QTimer::singleShot(delay, this, &TFrameKeeper::FrameNews);
      FrameNews();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
      FrameNews();
      break;
    default:
      break;
    }
  }
  return QObject::eventFilter(AObject, AEvent);
}

void TFrameKeeper::FrameNews() {
  if (!FWindow->isVisible())
    return;
  const std::optional<QMargins> reported = ReportedFrame(FWindow);
  if (!reported)
    return;
  // Maximised as the window manager has it: the state Qt reports is the one asked for until
  // the window manager says otherwise, and a window manager may pass through the normal
  // state before it maximises.
  if (FAwaitMaximised && FWindow->isMaximized() && FWindow->screen() &&
      FWindow->geometry().marginsAdded(*reported) == FWindow->screen()->availableGeometry())
    FAwaitMaximised = false;
  if (!FAssumed)
    FAssumed = *reported; // shown before anything was reckoned with a frame
  FReported = reported;
  RecordFrame(FWindow, *reported);
  CorrectOnce();
}

void TFrameKeeper::LookAgain() {
  // The event that tells Qt of the window system's move is usually on its way and brings
  // news of its own; where none comes, the window is looked at again a moment later, for a
  // second at most.
  if (FLooksAgain < LooksAgainLimit) {
    ++FLooksAgain;
    QTimer::singleShot(LookAgainMs, this, &TFrameKeeper::FrameNews);
  }
}

void TFrameKeeper::CorrectOnce() {
  if (FAwaitMaximised || !FOuter.isValid() || !InNormalState(FWindow))
    return;
  const QMargins assumed = *FAssumed;
  const QMargins reported = *FReported;
  // Each of size and place is corrected once it is as the window system was asked for it
  // with the frame assumed, and left once it is right. Until one of the two, the window
  // system has not got round to it (a window being restored passes through its maximised
  // bounds) or has chosen otherwise (a tiling window manager's size, placement rules, the
  // player): either way nothing is corrected now.
  if (!FSizeCorrected) {
    const bool asAsked = FWindow->size() == FOuter.shrunkBy(assumed);
    if (asAsked || FWindow->size() == FOuter.shrunkBy(reported)) {
      if (asAsked && assumed != reported && !QtAgrees(FWindow))
        return LookAgain(); // the resize would carry a place or size the window has left
      FSizeCorrected = true;
      if (asAsked && assumed != reported)
        FWindow->resize(FOuter.shrunkBy(reported));
    }
  }
  if (FPlace && !FPlaceCorrected) {
    const QPoint client = FWindow->mapToGlobal(QPoint(0, 0));
    const bool asAsked = client == *FPlace + QPoint(assumed.left(), assumed.top());
    if (asAsked || client - QPoint(reported.left(), reported.top()) == *FPlace) {
      if (asAsked && assumed != reported && !QtAgrees(FWindow))
        return LookAgain();
      FPlaceCorrected = true;
      if (asAsked && assumed != reported)
        MoveOuterTo(*FPlace);
    }
  }
}
