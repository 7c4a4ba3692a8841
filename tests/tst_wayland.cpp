// For a player who chooses Qt's Wayland plugin in a Wayland session (run nested in Xvfb by
// with_x11.sh --wm mutter-wayland, QT_QPA_PLATFORM=wayland): the compositor places the
// windows and Qt draws their title bars once they are up, yet every control of every
// dialog is whole and where the design puts it in the client area the dialog really got,
// and a game plays to "Vége" with the mouse, its clicks going through the compositor.
#include "forms/FrmNevjegy.h"
#include "tests/Probe.h"
#include "tests/TestSupport.h"

#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {
// Input as the player gives it: through the Xvfb that shows the compositor's output.
bool Input(const QStringList &AArguments) {
  QProcess xdotool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("XDISPLAY_HOST"));
  xdotool.setProcessEnvironment(environment);
  xdotool.start(QStringLiteral("xdotool"), AArguments);
  return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

// The player's Return for a dialog, and what of it the dialog saw. The key goes through the
// X server that shows the nested compositor, and once, on a loaded machine, the dialog stayed
// open after it: a press that never reached the dialog is pressed again, as a player would,
// twice at most, and said so; a press the dialog had and did not act on stays the program's
// fault.
class TReturnPresser : public QObject {
public:
  struct TSeen {
    int Sent = 0, Reached = 0;
  };
  explicit TReturnPresser(QWidget *ADialog, std::shared_ptr<TSeen> ASeen)
      : QObject(ADialog), FDialog(ADialog), FSeen(std::move(ASeen)) {
    qApp->installEventFilter(this);
  }
  void Press() {
    ++FSeen->Sent;
    if (!Input({QStringLiteral("key"), QStringLiteral("Return")}))
      return;
    QTimer::singleShot(3000, this, [this] {
      if (FSeen->Reached == 0 && FDialog->isVisible() && FSeen->Sent < 3) {
        qInfo("Return #%d never reached the dialog: pressed again", FSeen->Sent);
        Press();
      }
    });
  }

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override {
    if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Return &&
        AObject->isWidgetType() && static_cast<QWidget *>(AObject)->window() == FDialog)
      ++FSeen->Reached;
    return false;
  }

private:
  QWidget *FDialog;
  std::shared_ptr<TSeen> FSeen;
};
} // namespace

class TestWayland : public QObject {
  Q_OBJECT
  std::unique_ptr<TFormFo> FForm;
  TVezerloProbe Probe() { return TVezerloProbe(FForm->Vezerlo()); }

  // What a dialog looked like once it was up and its size had settled: the same for a
  // while, as Qt's title bar comes after the first frame.
  TSeenDialog OpenAndLook(TMenuItem *ACommand, QString *ALayout) {
    TSeenDialog seen;
    auto stable = std::make_shared<int>(0);
    auto last = std::make_shared<QSize>();
    ::OpenAndLook(
        ACommand,
        [stable, last](QWidget *AModal) {
          const bool same = AModal->windowHandle()->isExposed() && AModal->size() == *last;
          *last = AModal->size();
          *stable = same ? *stable + 1 : 0;
          return *stable >= 25;
        },
        [&seen, ALayout](QWidget *AModal) {
          seen = SeeDialog(AModal);
          *ALayout = seen.LayoutFault(AModal);
          AModal->close();
        });
    return seen;
  }

private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    FForm = std::make_unique<TFormFo>();
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->isMaximized(), 20000);
    // The player drops a picture on the window in front.
    QTRY_VERIFY_WITH_TIMEOUT(FForm->isActiveWindow(), 20000);
  }
  void cleanupTestCase() { FForm.reset(); }

  // The first game: a 2 x 2 division of a picture opened in the New-game dialog, confirmed
  // with Enter and played by clicks round the board until the gap has walked the tiles home.
  void aGameByTheMouse() {
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("kep.bmp"));
    QVERIFY(PatternImage(800, 600).save(picture, "BMP"));
    auto returns = std::make_shared<TReturnPresser::TSeen>();
    bool active = false;
    {
      TModalAnswer answer(
          [&](QWidget *AModal) {
            auto *dialog = qobject_cast<TFormUj *>(AModal);
            LookWhen(
                AModal, [dialog] { return dialog && dialog->btOk->isEnabled() && dialog->isActiveWindow(); },
                [&active, dialog, returns] {
                  active = dialog && dialog->isActiveWindow();
                  if (!active)
                    return;
                  // Return presses the button that has the focus, as the player would put it.
                  dialog->btOk->setFocus();
                  (new TReturnPresser(dialog, returns))->Press();
                },
                20000);
          },
          40000);
      FForm->PictureDropped(picture);
    }
    QVERIFY2(active, "the New-game dialog never got the keyboard");
    QVERIFY2(returns->Reached > 0, qPrintable(QStringLiteral("Return, pressed %1 times, never reached the dialog").arg(returns->Sent)));
    auto probe = Probe();
    QCOMPARE(probe.Division(), (TDivision{2, 2}));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->isActiveWindow(), 20000);

    // The maximised window's client area starts inside Qt's title bar and border, at the
    // output's corner.
    const QMargins frame = FForm->windowHandle()->frameMargins();
    const QPoint origin = FForm->Client()->mapTo(FForm.get(), QPoint(frame.left(), frame.top()));
    const int left = probe.BoardLeft(), top = probe.BoardTop();
    const int width = probe.Tiles()[0][0]->width(), height = probe.Tiles()[0][0]->height();
    const QPoint cells[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; // round the board
    QString seen;
    TModalAnswer solved(
        [&seen](QWidget *AModal) {
          seen = AModal->windowTitle();
          AModal->close();
        },
        120000);
    for (int move = 0; move < 40 && seen.isEmpty(); ++move) {
      const QPoint cell = cells[move % 4];
      const QPoint at = origin + QPoint(left + cell.x() * width + width / 2, top + cell.y() * height + height / 2);
      QVERIFY(Input({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")}));
      QTest::qWait(150);
    }
    QCOMPARE(seen, QStringLiteral("Vége"));
    QVERIFY(probe.Solved());
  }

  void everyDialogIsWhole() {
    auto probe = Probe();
    probe.StartGame(PatternImage(800, 600), {4, 3}, {8, 6});
    for (TMenuItem *command : {FForm->Nevjegy, FForm->Uj, FForm->Eredeti, FForm->Jelenlegi}) {
      QString layout;
      const TSeenDialog seen = OpenAndLook(command, &layout);
      qInfo("%s: client %dx%d", qPrintable(seen.Name), seen.Client.width(), seen.Client.height());
      QVERIFY2(!seen.Name.isEmpty(), "the dialog did not come up");
      QVERIFY2(seen.NotWhole.isEmpty(), qPrintable(seen.Name + QLatin1String(": ") + seen.NotWhole.join(", ")));
      QVERIFY2(layout.isEmpty(), qPrintable(seen.Name + QLatin1String(": ") + layout));
    }
  }
};

ZORVANKA_TEST_MAIN(TestWayland)
#include "tst_wayland.moc"
