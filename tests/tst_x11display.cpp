// On a real X display with a window manager (run once under each of two): the maximised
// main window, every dialog's frame and bounds as the X server has them, the dialogs'
// caption buttons, minimising and maximising a modal dialog, message box width, keys.
#include "forms/FrmJelenlegi.h"
#include "forms/FrmNevjegy.h"
#include "forms/FrmUj.h"
#include "tests/Probe.h"
#include "tests/TestSupport.h"

#include <QFontDatabase>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {
template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t Atom(const char *AName) {
  TReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(Connection(), xcb_intern_atom(Connection(), 0, uint16_t(std::strlen(AName)), AName),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> Property32(xcb_window_t AWindow, const char *AName, xcb_atom_t AType) {
  TReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(Connection(), xcb_get_property(Connection(), 0, AWindow, Atom(AName), AType, 0, 64),
                             nullptr),
      &std::free);
  if (!reply || reply->format != 32)
    return {};
  const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root; }

// A window as the X server and the window manager have it, not as Qt remembers it.
struct TOutside {
  QRect Client;   // in screen coordinates
  QMargins Frame; // _NET_FRAME_EXTENTS
  bool Framed = false;
  uint32_t WmState = 0; // 1 normal, 3 iconic
  std::vector<uint32_t> Motif;
  QStringList Actions; // _NET_WM_ALLOWED_ACTIONS
  QRect Outer() const { return Client.marginsAdded(Frame); }
};

TOutside Outside(const QWidget *AWindow) {
  TOutside result;
  const auto window = xcb_window_t(AWindow->winId());
  xcb_connection_t *c = Connection();
  TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                            &std::free);
  TReply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, Root(), 0, 0), nullptr), &std::free);
  if (geometry && origin)
    result.Client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
  const std::vector<uint32_t> extents = Property32(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
  if (extents.size() == 4) {
    result.Frame = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    result.Framed = true;
  }
  const std::vector<uint32_t> state = Property32(window, "WM_STATE", Atom("WM_STATE"));
  if (!state.empty())
    result.WmState = state[0];
  result.Motif = Property32(window, "_MOTIF_WM_HINTS", Atom("_MOTIF_WM_HINTS"));
  for (const uint32_t atom : Property32(window, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM)) {
    TReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr),
                                           &std::free);
    if (name)
      result.Actions << QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                            xcb_get_atom_name_name_length(name.get()));
  }
  return result;
}

// Asks the window manager for a change of the window's state, the way a pager or the
// frame's buttons do.
void SendToWindowManager(const QWidget *AWindow, const char *AType, std::initializer_list<uint32_t> AData) {
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = xcb_window_t(AWindow->winId());
  message.type = Atom(AType);
  int i = 0;
  for (const uint32_t value : AData)
    message.data.data32[i++] = value;
  xcb_send_event(Connection(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&message));
  xcb_flush(Connection());
}

// Up, framed, active and shown as a normal window: what the player sees.
bool Settled(QWidget *AWindow) {
  if (!AWindow->isActiveWindow())
    return false;
  const TOutside outside = Outside(AWindow);
  return outside.Framed && outside.WmState == 1 && outside.Client.size() == AWindow->size();
}

int Rounded(long double AValue) { return int(std::nearbyint(AValue)); }
} // namespace

class TestX11Display : public QObject {
  Q_OBJECT
  std::unique_ptr<TFormFo> FForm;
  TVezerloProbe Probe() { return TVezerloProbe(FForm->Vezerlo()); }

  // What a dialog looked like once the window manager had framed and activated it and its
  // activate handler had reset the busy cursor.
  struct TSeen {
    QString Name;
    TOutside Outside;
    QRect Ok, Second; // the Ok button and the dialog's second button, if any
    TCursor Cursor = crHourGlass;
  };
  TSeen OpenAndLook(TMenuItem *ACommand, std::function<void(QWidget *)> AAlso = {}) {
    TSeen seen;
    TModalAnswer answer(
        [&](QWidget *AModal) {
          LookWhen(
              AModal, [AModal] { return Settled(AModal) && Screen::Cursor() == crDefault; },
              [&seen, AModal, AAlso] {
                seen.Name = AModal->objectName();
                seen.Outside = Outside(AModal);
                seen.Cursor = Screen::Cursor();
                if (auto *dialog = qobject_cast<TFormOk *>(AModal))
                  seen.Ok = dialog->btOk->geometry();
                if (auto *dialog = qobject_cast<TFormUj *>(AModal))
                  seen.Second = dialog->btMegse->geometry();
                if (auto *dialog = qobject_cast<TFormJelenlegi *>(AModal))
                  seen.Second = dialog->btMentes->geometry();
                if (AAlso)
                  AAlso(AModal);
                else
                  AModal->close();
              },
              20000);
        },
        40000);
    ACommand->trigger();
    return seen;
  }
  QRect Common() {
    auto probe = Probe();
    return QRect(probe.DialogLeft(), probe.DialogTop(), probe.DialogWidth(), probe.DialogHeight());
  }
  static void VerifyNoMinimiseOrMaximise(const TSeen &ASeen) {
    // _MOTIF_WM_HINTS: flags, functions, decorations. With the "all" bit set, the other
    // bits name what is taken away.
    const std::vector<uint32_t> &motif = ASeen.Outside.Motif;
    QVERIFY2(motif.size() >= 3, qPrintable(ASeen.Name));
    constexpr uint32_t FunctionsGiven = 1, DecorationsGiven = 2, All = 1;
    constexpr uint32_t FuncMinimise = 8, FuncMaximise = 16, DecorMinimise = 32, DecorMaximise = 64;
    QVERIFY2(motif[0] & FunctionsGiven, qPrintable(ASeen.Name));
    const uint32_t functions = motif[1] & All ? ~motif[1] : motif[1];
    QVERIFY2(!(functions & (FuncMinimise | FuncMaximise)), qPrintable(ASeen.Name));
    if (motif[0] & DecorationsGiven) {
      const uint32_t decorations = motif[2] & All ? ~motif[2] : motif[2];
      QVERIFY2(!(decorations & (DecorMinimise | DecorMaximise)), qPrintable(ASeen.Name));
    }
  }

private slots:
  void initTestCase() {
    qInfo("window manager: %s", qgetenv("ZORVANKA_WM").constData());
    FForm = std::make_unique<TFormFo>();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->activateWindow(); // in case the window manager came up after the window was mapped
    QVERIFY(QTest::qWaitForWindowActive(FForm.get(), 20000));
  }
  void cleanupTestCase() { FForm.reset(); }

  void theMainWindowIsMaximisedAndGivesTheDialogGeometry() {
    const QRect screen = FForm->screen()->availableGeometry();
    // The window manager may take its time on a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(FForm->isMaximized(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(Outside(FForm.get()).Outer().width(), screen.width(), 20000);
    auto probe = Probe();
    QTRY_COMPARE_WITH_TIMEOUT(probe.DialogHeight(), FForm->ClientHeight() - 60, 20000);
    QVERIFY(FForm->ClientHeight() > screen.height() - 120);
    QCOMPARE(probe.DialogWidth(), int(std::llrint((FForm->ClientHeight() - 60) * 1.3333333333333333334L)));
    QCOMPARE(probe.DialogTop(), FForm->ClientOrigin().y() + 30);
    QCOMPARE(probe.DialogLeft(), (FForm->Width() - probe.DialogWidth()) / 2);
    QVERIFY(FForm->ClientOrigin().y() > Outside(FForm.get()).Outer().top()); // below the menu bar
  }

  // Each window is sized by its own frame, whatever was shown before it: the About box
  // once first, once after windows of other sizes, and twice in a row.
  void everyDialogTakesItsBoundsWithItsOwnFrame() {
    Probe().StartGame(PatternImage(800, 600), {4, 3}, {8, 6});
    const QRect main = Outside(FForm.get()).Outer();
    const QRect about((main.width() - 192) / 2 + main.left(), (main.height() - 156) / 2 + main.top(), 192, 156);
    const QSize area = FForm->screen()->availableGeometry().size();

    for (TMenuItem *command : {FForm->Nevjegy, FForm->Uj, FForm->Jelenlegi, FForm->Eredeti, FForm->Nevjegy,
                               FForm->Nevjegy}) {
      const TSeen seen = OpenAndLook(command);
      const QRect outer = seen.Outside.Outer();
      const QSize client = seen.Outside.Client.size();
      qInfo("%s: outer %d,%d %dx%d, frame %d,%d,%d,%d", qPrintable(seen.Name), outer.x(), outer.y(), outer.width(),
            outer.height(), seen.Outside.Frame.left(), seen.Outside.Frame.top(), seen.Outside.Frame.right(),
            seen.Outside.Frame.bottom());
      QVERIFY2(seen.Outside.Framed, qPrintable(seen.Name));
      VerifyNoMinimiseOrMaximise(seen);
      if (command == FForm->Nevjegy) {
        QCOMPARE(outer, about);
        QCOMPARE(seen.Ok.topLeft(), QPoint(54, qMin(94, client.height() - 28)));
        continue;
      }
      QCOMPARE(seen.Cursor, crDefault); // the game dialog became active and reset the busy cursor
      QCOMPARE(seen.Ok.top(), client.height() - 35);
      if (command == FForm->Jelenlegi) {
        // The window system's place; the size the program gives a new window there, and the
        // buttons at the thirds of the client area it really has.
        QVERIFY(outer != Common());
        QCOMPARE(outer.size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
        QCOMPARE(seen.Ok.left(), Rounded(client.width() / 3.0L - 37.5L));
        QCOMPARE(seen.Second.left(), Rounded(client.width() / 3.0L * 2 - 37.5L));
        QCOMPARE(seen.Second.top(), seen.Ok.top());
      } else {
        QCOMPARE(outer, Common());
      }
    }
    QCOMPARE(Screen::Cursor(), crDefault);
  }

  // A modal dialog that the window manager minimises (both window managers do when a
  // client asks, even metacity, which offers no minimise button) comes straight back, and
  // the main window with it.
  void aMinimisedDialogComesBack() {
    bool minimised = false;
    bool back = false;
    OpenAndLook(FForm->Nevjegy, [&](QWidget *AModal) {
      AModal->installEventFilter(this);
      connect(this, &TestX11Display::StateChanged, AModal, [&minimised, AModal](QObject *AObject) {
        if (AObject == AModal && AModal->isMinimized())
          minimised = true;
      });
      SendToWindowManager(AModal, "WM_CHANGE_STATE", {3}); // IconicState
      LookWhen(
          AModal, [&, AModal] { return minimised && Settled(AModal) && Outside(FForm.get()).WmState == 1; },
          [&, AModal] {
            back = minimised && Settled(AModal) && Outside(FForm.get()).WmState == 1;
            AModal->close();
          },
          20000);
    });
    QVERIFY(minimised);
    QVERIFY(back);
  }

  // Where the window manager offers maximising (the frame is sizeable), a maximised dialog
  // still closes with its Ok button, and the next dialog gets the common bounds again.
  void aMaximisedDialogStillWorks() {
    bool maximised = false;
    QStringList actions;
    QRect okSeen;
    TModalAnswer answer(
        [&](QWidget *AModal) {
          LookWhen(
              AModal, [AModal] { return Settled(AModal) && Screen::Cursor() == crDefault; },
              [&, AModal] {
                actions = Outside(AModal).Actions;
                if (!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ"))) {
                  AModal->close();
                  return;
                }
                SendToWindowManager(AModal, "_NET_WM_STATE",
                                    {1, Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), Atom("_NET_WM_STATE_MAXIMIZED_VERT"), 1});
                LookWhen(
                    AModal, [AModal] { return AModal->isMaximized() && Settled(AModal); },
                    [&, AModal] {
                      maximised = AModal->isMaximized();
                      auto *ok = static_cast<TFormOk *>(AModal)->btOk;
                      okSeen = ok->geometry();
                      QTest::mouseClick(ok, Qt::LeftButton);
                    },
                    20000);
              },
              20000);
        },
        40000);
    FForm->Eredeti->trigger();
    qInfo("allowed actions: %s; maximised: %d", qPrintable(actions.join(QLatin1Char(' '))), maximised);
    if (actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ"))) {
      QVERIFY(maximised);
      QVERIFY(okSeen.isValid());
    }
    QVERIFY(!QApplication::activeModalWidget());
    const TSeen next = OpenAndLook(FForm->Eredeti);
    QCOMPARE(next.Outside.Outer(), Common());
  }

  // Tab is a key like any other for the board: it arrives, as real keys do, at the
  // completion check.
  void tabReachesTheBoard() {
    QVERIFY(QTest::qWaitForWindowActive(FForm.get(), 20000));
    for (const char *key : {"Tab", "shift+Tab", "a"}) {
      TMessageLog log;
      Probe().MakeBoard(QStringLiteral("1 2 / 3 4"));
      QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)}), 0);
      QTRY_COMPARE_WITH_TIMEOUT(log.Count(), 1, 10000);
    }
  }

  // The box that says the game is won shows its title "Vége" in full: it is at least as
  // wide as the title in bold, a square button for each of the frame's buttons and one
  // button's width of room around the title.
  void theSolvedBoxShowsItsTitle() {
    Probe().MakeBoard(QStringLiteral("1 2 / 3 4"));
    TOutside seen;
    QString title;
    TModalAnswer answer(
        [&](QWidget *AModal) {
          LookWhen(
              AModal, [AModal] { return Settled(AModal); },
              [&, AModal] {
                seen = Outside(AModal);
                title = AModal->windowTitle();
                // ZORVANKA_SHOT=FILE.png keeps a picture of the screen to look at.
                if (qEnvironmentVariableIsSet("ZORVANKA_SHOT"))
                  QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                               qEnvironmentVariable("ZORVANKA_SHOT")});
                AModal->close();
              },
              20000);
        },
        40000);
    Probe().V->KeyPressed(65);
    QCOMPARE(title, QStringLiteral("Vége"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int titleBar = seen.Frame.top() - seen.Frame.bottom();
    int buttons = 3; // the window menu, close, and the room around the title
    for (const char *action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"})
      buttons += seen.Actions.contains(QLatin1String(action));
    const int needed = QFontMetrics(font).horizontalAdvance(title) + buttons * titleBar;
    qInfo("box outer width %d, frame %d,%d,%d,%d, title needs %d", seen.Outer().width(), seen.Frame.left(),
          seen.Frame.top(), seen.Frame.right(), seen.Frame.bottom(), needed);
    QVERIFY(seen.Framed);
    QVERIFY(seen.Outer().width() >= needed);
  }

  void restoringGivesTheDesignedBoundsAndKeepsTheDialogs() {
    const QRect dialogs = Common();
    FForm->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!FForm->isMaximized(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(Outside(FForm.get()).Outer(), QRect(236, 137, 544, 375), 20000);
    QCOMPARE(Common(), dialogs);
  }

signals:
  void StateChanged(QObject *AObject);

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override {
    if (AEvent->type() == QEvent::WindowStateChange)
      emit StateChanged(AObject);
    return false;
  }
};

ZORVANKA_TEST_MAIN(TestX11Display)
#include "tst_x11display.moc"
