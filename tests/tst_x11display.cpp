// On a real X display (run on every desktop of with_x11.sh: window managers, none, the
// XWayland of Wayland sessions): the maximised main window, every dialog's frame and
// bounds as the X server has them, its controls whole and laid out again for the client
// area it gets, the dialogs' caption buttons, minimising and maximising a modal dialog,
// message box width, keys.
#include "forms/FrmNevjegy.h"
#include "forms/FrmUj.h"
#include "game/rules/uSzabalyok.h"
#include "tests/Probe.h"
#include "tests/TestSupport.h"

#include "tests/XOutside.h"

#include <QFontDatabase>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QtTest>
#include <cmath>

class TestX11Display : public QObject {
  Q_OBJECT
  std::unique_ptr<TFormFo> FForm;
  TVezerloProbe Probe() { return TVezerloProbe(FForm->Vezerlo()); }

  // What a dialog looked like once the window manager had framed and activated it and its
  // activate handler had reset the busy cursor: inside, and from the X server.
  struct TSeen : TSeenDialog {
    TOutside Outside;
    QString Layout; // where a button is not at its designed place
  };
  TSeen OpenAndLook(TMenuItem *ACommand, std::function<void(QWidget *)> AAlso = {}) {
    TSeen seen;
    ::OpenAndLook(
        ACommand,
        SettledAndActive(),
        [&seen, AAlso](QWidget *AModal) {
          static_cast<TSeenDialog &>(seen) = SeeDialog(AModal);
          seen.Outside = Outside(AModal);
          seen.Layout = seen.LayoutFault(AModal);
          if (AAlso)
            AAlso(AModal);
          else
            AModal->close();
        });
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
    qInfo("desktop: %s", qPrintable(Desktop().Name));
    FForm = std::make_unique<TFormFo>();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    Activate(FForm.get());
  }
  // The main window has the keyboard: a window manager gives it when asked; without one
  // the test gives it, as nobody else would.
  void Activate(QWidget *AWindow) {
    if (Desktop().WindowManager) {
      AWindow->activateWindow(); // in case the window manager came up after the window was mapped
      QVERIFY(QTest::qWaitForWindowActive(AWindow, 20000));
    } else {
      FocusWindow(AWindow);
      QTRY_VERIFY_WITH_TIMEOUT(AWindow->isActiveWindow(), 20000);
    }
  }
  void cleanupTestCase() { FForm.reset(); }

  void theMainWindowIsMaximisedAndGivesTheDialogGeometry() {
    const QRect screen = FForm->screen()->availableGeometry();
    // The window manager may take its time on a loaded machine. Where nobody maximises, the
    // window covers the screen itself.
    QTRY_VERIFY_WITH_TIMEOUT(FForm->Maximised(), 20000);
    QCOMPARE(FForm->isMaximized(), Desktop().Maximises);
    QTRY_COMPARE_WITH_TIMEOUT(Outside(FForm.get()).Outer(), screen, 20000);
    // With the outer width the window system gives: the program may hear of the maximised
    // window's frame an event after its size, and until then its own width would agree
    // with its measure, both from the frame before.
    auto probe = Probe();
    QTRY_COMPARE_WITH_TIMEOUT(
        probe.DialogBounds(),
        DialogBounds(QRect(FForm->ClientOrigin(), QSize(FForm->ClientWidth(), FForm->ClientHeight())),
                     Outside(FForm.get()).Outer().width(), screen),
        20000);
    QVERIFY(FForm->ClientHeight() > screen.height() - 120);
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
      qInfo("%s: outer %d,%d %dx%d, frame %d,%d,%d,%d", qPrintable(seen.Name), outer.x(), outer.y(), outer.width(),
            outer.height(), seen.Outside.Frame.left(), seen.Outside.Frame.top(), seen.Outside.Frame.right(),
            seen.Outside.Frame.bottom());
      QVERIFY2(seen.Outside.Framed == Desktop().WindowManager, qPrintable(seen.Name));
      QVERIFY2(seen.NotWhole.isEmpty(), qPrintable(seen.Name + QLatin1String(": ") + seen.NotWhole.join(", ")));
      QVERIFY2(seen.Layout.isEmpty(), qPrintable(seen.Name + QLatin1String(": ") + seen.Layout));
      VerifyNoMinimiseOrMaximise(seen);
      if (command == FForm->Nevjegy) {
        QCOMPARE(outer, about);
        continue;
      }
      QCOMPARE(seen.Cursor, crDefault); // the game dialog became active and reset the busy cursor
      if (command == FForm->Jelenlegi) {
        // The window system's place; the size the program gives a new window there.
        QVERIFY(outer != Common());
        QCOMPARE(outer.size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
      } else {
        QCOMPARE(outer, Common());
      }
    }
    QCOMPARE(Screen::Cursor(), crDefault);
  }

  // However the window system changes a dialog's client size once it is up (here the player
  // or a tiling window manager), its buttons go to their places for the new size and the
  // preview follows.
  void theControlsFollowTheClientSize() {
    auto probe = Probe();
    probe.StartGame(PatternImage(800, 600), {4, 3}, {8, 6});
    QSize before, asked, got;
    QStringList notWhole;
    QString layout;
    QRect ok, preview;
    TModalAnswer answer(
        [&](QWidget *AModal) {
          LookWhen(
              AModal, [AModal, still = SettledAndStill(AModal)] { return still() && Screen::Cursor() == crDefault; },
              [&, AModal] {
                before = AModal->size();
                asked = before - QSize(200, 150);
                // From outside, as the window manager or the player would.
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("windowsize"), QString::number(AModal->winId()),
                                   QString::number(asked.width()), QString::number(asked.height())});
                LookWhen(
                    AModal, [AModal, &before] { return AModal->size() != before; },
                    [&, AModal] {
                      QTest::qWait(300); // whatever else the window manager does with it
                      auto *dialog = static_cast<TFormUj *>(AModal);
                      const TSeenDialog seen = SeeDialog(dialog);
                      got = seen.Client;
                      ok = seen.Ok;
                      layout = seen.LayoutFault(dialog);
                      preview = dialog->Image1->geometry();
                      notWhole = seen.NotWhole;
                      dialog->close();
                    },
                    20000);
              },
              20000);
        },
        60000);
    FForm->Uj->trigger();
    qInfo("asked %dx%d, got %dx%d", asked.width(), asked.height(), got.width(), got.height());
    QVERIFY(got.isValid() && got != before);
    QVERIFY2(notWhole.isEmpty(), qPrintable(notWhole.join(", ")));
    QVERIFY2(layout.isEmpty(), qPrintable(layout));
    // Fitted into the area right of the group boxes and above the buttons, in its middle.
    const QRect area(QPoint(105, 10), QPoint(got.width() - 11, ok.top() - 11));
    QVERIFY(area.contains(preview));
    QVERIFY((preview.center() - area.center()).manhattanLength() <= 2);
  }

  // A modal dialog that the window manager minimises (those that do when a client asks,
  // even metacity, which offers no minimise button) comes straight back, and the main
  // window with it.
  void aMinimisedDialogComesBack() {
    if (!Desktop().Minimises)
      QSKIP("this desktop does not minimise a modal dialog");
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
              AModal, [AModal, still = SettledAndStill(AModal)] { return still() && Screen::Cursor() == crDefault; },
              [&, AModal] {
                actions = Outside(AModal).Actions;
                if (!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ"))) {
                  AModal->close();
                  return;
                }
                SendToWindowManager(AModal, "_NET_WM_STATE",
                                    {1, XAtom("_NET_WM_STATE_MAXIMIZED_HORZ"), XAtom("_NET_WM_STATE_MAXIMIZED_VERT"), 1});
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
    QVERIFY(!QApplication::activeModalWidget());
    if (!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ")))
      QSKIP("this desktop offers no maximise for a dialog");
    QVERIFY(maximised);
    QVERIFY(okSeen.isValid());
    const TSeen next = OpenAndLook(FForm->Eredeti);
    QCOMPARE(next.Outside.Outer(), Common());
  }

  // Tab is a key like any other for the board: it arrives, as real keys do, at the
  // completion check.
  void tabReachesTheBoard() {
    Activate(FForm.get());
    // Qt may call the window active a moment before the window manager has given it the
    // keyboard back from the dialog that just closed.
    QTRY_VERIFY_WITH_TIMEOUT(HasInputFocus(FForm.get()), 20000);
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
    if (!Desktop().WindowManager)
      QSKIP("no window manager draws a title");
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
    Probe().V->KeyPressed(TArrowKey::None);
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
    if (!Desktop().Maximises)
      QSKIP("nobody maximises or restores windows on this desktop");
    const QRect dialogs = Common();
    FForm->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!FForm->isMaximized(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(Outside(FForm.get()).Outer(), QRect(236, 137, 544, 375), 20000);
    QCOMPARE(Common(), dialogs);
  }

  // A main window restored before the window manager has maximised it (by the player, or
  // by a test that does not wait) stays restored: the program does not take the state it
  // chose for a window manager that failed to maximise, which it would ask again and then
  // cover the work area itself.
  void restoredBeforeMaximisingStaysRestored() {
    if (!Desktop().Maximises)
      QSKIP("nobody maximises or restores windows on this desktop");
    if (Desktop().Name != QLatin1String("openbox") && Desktop().Name != QLatin1String("kwin"))
      QSKIP("this window manager maximises a window that asked for it when it was made, also when it was restored "
            "before the window manager took it on");
    TFormFo form;
    form.show();
    form.showNormal(); // before any event of the window system's
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE_WITH_TIMEOUT(Outside(&form).Outer(), QRect(236, 137, 544, 375), 20000);
    // Longer than the program gives a window manager to maximise when asked again.
    QTest::qWait(3500);
    QVERIFY(!form.isMaximized());
    QCOMPARE(Outside(&form).Outer(), QRect(236, 137, 544, 375));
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
