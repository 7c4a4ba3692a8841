// The frame keeper's corrections, against a window system played step by step (a back end
// that reports what the test says and lands the keeper's requests when told): a window
// framed otherwise than it was put with is corrected once its size or place stands as
// asked, and left where the window system chose; a correction reckoned with a frame that
// was not the window's yet is reckoned again; the bounds a maximised window is restored to
// wait until they are released.
#include "platform/windowing/FrameBackend.h"
#include "platform/windowing/Frames.h"
#include "tests/TestSupport.h"

#include <QtTest>

namespace {
// The outer bounds every window here is given: the main window's restored ones.
const QRect Given(236, 137, 544, 375);
// openbox's frame of a normal window, and of a maximised one.
const QMargins Framed(1, 20, 1, 5);
const QMargins FramedMaximised(0, 19, 0, 0);

// What the window system does next, as the test plays it.
struct TStep {
  enum TKind {
    Report,  // reports this frame and client area, and tells of it
    Land,    // carries out what the keeper asked so far, and tells of it
    Release, // the maximiser releases the restored bounds (ReleaseRestoredBounds)
  } Kind;
  QMargins Frame;
  QRect Client;
};
TStep Report(const QMargins &AFrame, const QRect &AClient) { return {TStep::Report, AFrame, AClient}; }
const TStep Land{TStep::Land, {}, {}};
const TStep Release{TStep::Release, {}, {}};

struct TScript {
  QMargins Announced;     // the frame the window system announces for the kind
  bool Restored = false;  // given as the bounds to restore to (held), not kept at once
  QList<TStep> Steps;
};

class TPlayedBackend : public TFrameBackend {
public:
  QMargins Announced;
  std::optional<QMargins> Reported;
  QRect Client; // as the window system has it
  std::function<void()> News;
  QStringList Requests; // what the keeper asked for once the window was shown
  std::optional<QPoint> AskedPlace;
  std::optional<QSize> AskedSize;

  void AskFrame(Qt::WindowFlags, QScreen *, std::function<void(QMargins)> AAnswer) override { AAnswer(Announced); }
  std::optional<QMargins> ReportedFrame(const QWidget *) override { return Reported; }
  void Watch(QWidget *, std::function<void()> ANews) override { News = std::move(ANews); }
  void Forget(const QWidget *) override { News = nullptr; }
  QRect ClientBounds(const QWidget *) override { return Client; }
  void CorrectClient(QWidget *, std::optional<QPoint> APlace, std::optional<QSize> ASize) override {
    if (APlace) {
      Requests << QStringLiteral("place %1,%2").arg(APlace->x()).arg(APlace->y());
      AskedPlace = APlace;
    }
    if (ASize) {
      Requests << QStringLiteral("size %1x%2").arg(ASize->width()).arg(ASize->height());
      AskedSize = ASize;
    }
  }
  void PutFrameAt(QWidget *, QPoint APlace, const QMargins &AFrame) override {
    Requests << QStringLiteral("frame at %1,%2").arg(APlace.x()).arg(APlace.y());
    AskedPlace = APlace + QPoint(AFrame.left(), AFrame.top());
  }
  // The client area once what was asked has been done.
  QRect Landed() {
    QRect client = Client;
    if (AskedPlace)
      client.moveTopLeft(*AskedPlace);
    if (AskedSize)
      client.setSize(*AskedSize);
    AskedPlace.reset();
    AskedSize.reset();
    return client;
  }
};
} // namespace

Q_DECLARE_METATYPE(TScript)

class TestFrames : public QObject {
  Q_OBJECT

  // The window system puts the client area there, and tells of it.
  static void Put(QWidget &AWindow, TPlayedBackend &ABackend, const QRect &AClient) {
    ABackend.Client = AClient;
    if (AWindow.size() != AClient.size())
      AWindow.resize(AClient.size());
    if (ABackend.News)
      ABackend.News();
  }

private slots:
  void aWindowIsCorrectedOnlyWhereItKeptWhatItWasAsked_data() {
    QTest::addColumn<TScript>("script");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QRect>("client"); // where the window system has the client area at the end
    const QRect right = Given.marginsRemoved(Framed);
    const QRect asAsked = Given; // put with no frame
    QTest::newRow("framed as announced: nothing to correct")
        << TScript{Framed, false, {Report(Framed, right)}} << QStringList() << right;
    QTest::newRow("framed otherwise, kept as asked: size and place corrected")
        << TScript{{}, false, {Report(Framed, asAsked), Land}} << QStringList{"size 542x350", "place 237,157"}
        << right;
    QTest::newRow("framed otherwise, the frame put where asked: the size alone")
        << TScript{{}, false, {Report(Framed, QRect(right.topLeft(), asAsked.size())), Land}}
        << QStringList{"size 542x350"} << right;
    QTest::newRow("a size of the window system's own stays")
        << TScript{{}, false, {Report(Framed, QRect(Given.topLeft(), QSize(300, 200))), Land}}
        << QStringList{"place 237,157"} << QRect(right.topLeft(), QSize(300, 200));
    QTest::newRow("the client area where the frame was to go: asked for by the frame's corner")
        << TScript{Framed, false, {Report(Framed, QRect(Given.topLeft(), right.size())), Land}}
        << QStringList{"frame at 236,137"} << right;
    // openbox restoring a window under load: it moves the window still framed as maximised,
    // tells the restored frame and size after, and carries out the correction last.
    QTest::newRow("moved before the frame was told: corrected again with the frame told")
        << TScript{{},
                   false,
                   {Report(FramedMaximised, QRect(Given.topLeft(), QSize(1600, 981))), Report(Framed, asAsked), Land,
                    Land}}
        << QStringList{"place 236,156", "size 542x350", "place 237,157"} << right;
    // The same with the window put with the right frame: the window manager had it right by
    // itself before the correction reckoned with the stale frame landed.
    QTest::newRow("right before a stale correction landed: corrected again once it did")
        << TScript{Framed,
                   false,
                   {Report(FramedMaximised, QRect(right.topLeft(), QSize(1600, 981))), Report(Framed, right), Land,
                    Land}}
        << QStringList{"place 236,156", "place 237,157"} << right;
    QTest::newRow("restored bounds: held until released")
        << TScript{{}, true, {Report(Framed, asAsked), Release, Land}}
        << QStringList{"released", "size 542x350", "place 237,157"} << right;
  }
  void aWindowIsCorrectedOnlyWhereItKeptWhatItWasAsked() {
    QFETCH(TScript, script);
    QFETCH(QStringList, requests);
    QFETCH(QRect, client);
    auto played = std::make_unique<TPlayedBackend>();
    TPlayedBackend &backend = *played;
    backend.Announced = script.Announced;
    TFrames frames(nullptr, std::move(played));
    QWidget window;
    auto *keeper = new TFrameKeeper(&window, frames);
    if (script.Restored)
      keeper->SetRestoredBounds(Given);
    else
      keeper->SetOuterBounds(Given);
    window.show();
    for (const TStep &step : script.Steps) {
      switch (step.Kind) {
      case TStep::Report:
        backend.Reported = step.Frame;
        Put(window, backend, step.Client);
        break;
      case TStep::Land:
        Put(window, backend, backend.Landed());
        break;
      case TStep::Release:
        backend.Requests << QStringLiteral("released");
        keeper->ReleaseRestoredBounds();
        backend.News();
        break;
      }
    }
    QCOMPARE(backend.Requests, requests);
    QCOMPARE(backend.Client, client);
  }
};

ZORVANKA_TEST_MAIN(TestFrames)
#include "tst_frames.moc"
