// Window frames on X11: the window manager's own record of a window's frame
// (_NET_FRAME_EXTENTS), or the frame window it put ours into; the frame a kind of window
// will get, asked of the window manager through a stand-in window that is never shown
// (_NET_REQUEST_FRAME_EXTENTS); the X events that bring news of a window's frame, place and
// size; and whether the window manager maximises. Elsewhere on this build (Wayland,
// offscreen) the plain back end answers.
#include "platform/windowing/FrameBackend.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {
// How long the stand-in waits for the window manager's answer. An idle window manager needs
// a round trip or two and a busy one a second; nothing waits for the answer meanwhile, and
// one that comes later than this is not heard.
constexpr int AnswerLimitMs = 3000;

template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *Connection() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t *AConnection) {
  return xcb_setup_roots_iterator(xcb_get_setup(AConnection)).data->root;
}

xcb_window_t IdOf(const QWidget *AWindow) { return static_cast<xcb_window_t>(AWindow->internalWinId()); }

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

// The client area on the screen as the X server has it now, once the window is on the
// screen: nothing before that, while the window manager may still be placing and sizing it.
std::optional<QRect> ServerClientBounds(xcb_connection_t *AConnection, xcb_window_t AWindow) {
  const xcb_get_window_attributes_cookie_t stateAsked = xcb_get_window_attributes(AConnection, AWindow);
  const xcb_translate_coordinates_cookie_t originAsked =
      xcb_translate_coordinates(AConnection, AWindow, Root(AConnection), 0, 0);
  const xcb_get_geometry_cookie_t sizeAsked = xcb_get_geometry(AConnection, AWindow);
  TReply<xcb_get_window_attributes_reply_t> state(xcb_get_window_attributes_reply(AConnection, stateAsked, nullptr),
                                                  &std::free);
  TReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(AConnection, originAsked, nullptr),
                                                   &std::free);
  TReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(AConnection, sizeAsked, nullptr), &std::free);
  if (!state || state->map_state != XCB_MAP_STATE_VIEWABLE || !origin || !size)
    return std::nullopt;
  return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
}

class TX11FrameBackend : public TFrameBackend, public QAbstractNativeEventFilter {
public:
  explicit TX11FrameBackend(xcb_connection_t *AConnection) : FConnection(AConnection) {
    ReadManager();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~TX11FrameBackend() override {
    if (QCoreApplication *application = QCoreApplication::instance())
      application->removeNativeEventFilter(this);
  }

  void AskFrame(Qt::WindowFlags AKind, QScreen *AScreen, std::function<void(QMargins)> AAnswer) override {
    if (!FManagerRuns)
      return AAnswer(QMargins()); // nobody frames windows
    if (!Supports("_NET_REQUEST_FRAME_EXTENTS"))
      return; // it cannot say before a window is shown
    // A stand-in with the same flags, never shown: the window itself made this early would
    // have Qt place its client area, not its frame, where the program puts it.
    auto standIn = std::make_unique<QWindow>(AScreen);
    standIn->setFlags(AKind);
    standIn->resize(200, 100);
    standIn->create();
    const auto window = static_cast<xcb_window_t>(standIn->winId());
    FAsked.insert(window, TAsked{std::shared_ptr<QWindow>(std::move(standIn)), std::move(AAnswer)});
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(FConnection, 0, Root(FConnection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(FConnection);
    QTimer::singleShot(AnswerLimitMs, this, [this, window] { FAsked.remove(window); });
  }

  // The frame of a shown window: the window manager's record where it keeps one; else, once
  // it has taken the window on (WM_STATE), the frame window it put ours into.
  std::optional<QMargins> ReportedFrame(const QWidget *AWindow) override {
    const xcb_window_t window = IdOf(AWindow);
    if (const std::optional<QMargins> frame = Extents(window))
      return frame;
    if (FManagerRuns && Supports("_NET_FRAME_EXTENTS"))
      return std::nullopt; // it will say
    const xcb_atom_t wmState = Atom("WM_STATE");
    if (Property32(FConnection, window, wmState, wmState, 2).empty())
      return std::nullopt; // not taken on (yet, or no window manager at all)
    return ParentFrame(FConnection, window);
  }

  void Watch(QWidget *AWindow, std::function<void()> ANews) override {
    FWatched.insert(static_cast<xcb_window_t>(AWindow->winId()), TWatched{AWindow, std::move(ANews)});
  }
  void Forget(const QWidget *AWindow) override {
    for (auto watched = FWatched.begin(); watched != FWatched.end();)
      watched = !watched->Window || watched->Window == AWindow ? FWatched.erase(watched) : std::next(watched);
  }

  bool QtAgrees(const QWidget *AWindow) override {
    const std::optional<QRect> client = ServerClientBounds(FConnection, IdOf(AWindow));
    return client && *client == QRect(AWindow->mapToGlobal(QPoint(0, 0)), AWindow->size());
  }

  // The conventions for window managers: a window with north-west gravity asks for its
  // frame's top-left corner at the place in its request. The window is given that gravity
  // first: Qt gives a window static gravity (the place is the client area's) once it has
  // moved or sized it itself.
  void PutFrameAt(QWidget *AWindow, QPoint APlace, const QMargins &AFrame) override {
    if (!AWindow->isVisible() || !AWindow->internalWinId())
      return TFrameBackend::PutFrameAt(AWindow, APlace, AFrame);
    Configure(IdOf(AWindow), XCB_GRAVITY_NORTH_WEST, APlace, std::nullopt);
  }

  // A configure request with only what is corrected: the client area's place (static
  // gravity: the place is the client area's), its size, or both.
  void CorrectClient(QWidget *AWindow, std::optional<QPoint> APlace, std::optional<QSize> ASize) override {
    if (!AWindow->isVisible() || !AWindow->internalWinId())
      return TFrameBackend::CorrectClient(AWindow, APlace, ASize);
    Configure(IdOf(AWindow), XCB_GRAVITY_STATIC, APlace, ASize);
  }

  bool Maximises() override {
    return FManagerRuns && Supports("_NET_WM_STATE") && Supports("_NET_WM_STATE_MAXIMIZED_VERT") &&
           Supports("_NET_WM_STATE_MAXIMIZED_HORZ");
  }

  // The X events that frames depend on, seen as Qt takes them from the server: the window
  // manager's answer on a stand-in; and for a watched window, its frame extents set, its
  // being taken on (WM_STATE, the sign for window managers that keep no extents), mapped,
  // reparented, moved or sized (a window manager's move of the frame reaches the client as
  // a configure notice of its own). Whoever is told hears of it after the events Qt has
  // taken from the server with this one, so that Qt's idea of the window is as recent as
  // the news.
  bool nativeEventFilter(const QByteArray &AType, void *AMessage, qintptr *) override {
    if (AType != "xcb_generic_event_t")
      return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(AMessage);
    xcb_window_t window = XCB_WINDOW_NONE;
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
      const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
      const bool extents = notify->atom == Atom("_NET_FRAME_EXTENTS");
      if (extents && FAsked.contains(notify->window)) {
        Answered(notify->window);
        return false;
      }
      if (extents || notify->atom == Atom("WM_STATE"))
        window = notify->window;
      break;
    }
    case XCB_CONFIGURE_NOTIFY:
      window = reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window;
      break;
    case XCB_MAP_NOTIFY:
      window = reinterpret_cast<const xcb_map_notify_event_t *>(event)->window;
      break;
    case XCB_REPARENT_NOTIFY:
      window = reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->window;
      break;
    default:
      return false;
    }
    if (const auto watched = FWatched.constFind(window); watched != FWatched.constEnd() && watched->Window)
      QMetaObject::invokeMethod(watched->Window, watched->News, Qt::QueuedConnection);
    return false;
  }

private:
  struct TAsked {
    std::shared_ptr<QWindow> StandIn;
    std::function<void(QMargins)> Answer;
  };
  struct TWatched {
    QPointer<QWidget> Window;
    std::function<void()> News;
  };

  // An atom stays what it is while the connection lasts, so each name costs the server one
  // round trip in a run, not one per frame looked up.
  xcb_atom_t Atom(const char *AName) {
    const QByteArray name(AName);
    if (const auto found = FAtoms.constFind(name); found != FAtoms.constEnd())
      return *found;
    TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(FConnection,
                              xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(name.size()), AName), nullptr),
        &std::free);
    if (!reply)
      return XCB_ATOM_NONE;
    FAtoms.insert(name, reply->atom);
    return reply->atom;
  }

  // The window's gravity in its size hints (WM_NORMAL_HINTS, 18 values: flags first, the
  // gravity last), the rest kept.
  void SetGravity(xcb_window_t AWindow, uint32_t AGravity) {
    constexpr uint32_t GravityGiven = 1 << 9; // PWinGravity
    std::vector<uint32_t> hints =
        Property32(FConnection, AWindow, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
    hints.resize(18, 0);
    hints[0] |= GravityGiven;
    hints[17] = AGravity;
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, AWindow, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints.data());
  }

  // Asks for a place (read with the gravity given, which the window gets first), a size, or
  // both, and nothing else: a request of Qt's would carry the rest as Qt last heard of it.
  void Configure(xcb_window_t AWindow, uint32_t AGravity, std::optional<QPoint> APlace, std::optional<QSize> ASize) {
    uint16_t mask = 0;
    std::vector<uint32_t> values; // in the order of the mask's bits
    if (APlace) {
      SetGravity(AWindow, AGravity);
      mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
      values.push_back(static_cast<uint32_t>(APlace->x()));
      values.push_back(static_cast<uint32_t>(APlace->y()));
    }
    if (ASize) {
      mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
      values.push_back(static_cast<uint32_t>(qMax(1, ASize->width())));
      values.push_back(static_cast<uint32_t>(qMax(1, ASize->height())));
    }
    if (!mask)
      return;
    xcb_configure_window(FConnection, AWindow, mask, values.data());
    xcb_flush(FConnection);
  }

  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  std::optional<QMargins> Extents(xcb_window_t AWindow) {
    const std::vector<uint32_t> v = Property32(FConnection, AWindow, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4)
      return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
  }

  // What the running window manager says of itself. A window manager that follows the
  // desktop conventions names a check window on the root, which names itself in turn; one
  // that does not (twm) or none at all leaves the root without it. Read once: frames are
  // looked up on every move and resize.
  void ReadManager() {
    const xcb_window_t root = Root(FConnection);
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> named = Property32(FConnection, root, check, XCB_ATOM_WINDOW, 1);
    if (named.size() != 1)
      return;
    const std::vector<uint32_t> self = Property32(FConnection, named[0], check, XCB_ATOM_WINDOW, 1);
    if (self.size() != 1 || self[0] != named[0])
      return; // left behind by a window manager that has ended
    FManagerRuns = true;
    FSupported = Property32(FConnection, root, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  }
  bool Supports(const char *AName) {
    const xcb_atom_t atom = Atom(AName);
    return atom != XCB_ATOM_NONE && std::find(FSupported.begin(), FSupported.end(), atom) != FSupported.end();
  }

  // The window manager answered on a stand-in: the answer is handed on from the event loop,
  // and the stand-in goes.
  void Answered(xcb_window_t AWindow) {
    const std::optional<QMargins> frame = Extents(AWindow);
    TAsked asked = FAsked.take(AWindow);
    if (!frame)
      return;
    QMetaObject::invokeMethod(
        this, [asked, margins = *frame] { asked.Answer(margins); }, Qt::QueuedConnection);
  }

  xcb_connection_t *FConnection;
  QHash<QByteArray, xcb_atom_t> FAtoms;
  bool FManagerRuns = false;
  std::vector<uint32_t> FSupported; // _NET_SUPPORTED
  QHash<xcb_window_t, TAsked> FAsked;
  QHash<xcb_window_t, TWatched> FWatched;
};
} // namespace

std::unique_ptr<TFrameBackend> NewFrameBackend() {
  if (xcb_connection_t *connection = Connection())
    return std::make_unique<TX11FrameBackend>(connection);
  return NewPlainFrameBackend();
}
