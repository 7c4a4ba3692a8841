// The application object: error report, message boxes, the screen cursor, pending events.
#include "platform/windowing/Application.h"

#include "common/uKonstansok.h"
#include "platform/windowing/Forms.h"
#include "platform/windowing/System.h"

#include <QGridLayout>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

namespace {
TApplication::TMessageBoxHook &MessageBoxHook() {
  static TApplication::TMessageBoxHook hook;
  return hook;
}
TCursor GCursor = crDefault;
} // namespace

int &TApplication::ChooseWindowSystem(int &AArgc, char **AArgv) {
  System::ChooseWindowSystem(AArgc, AArgv);
  return AArgc;
}

TApplication::TApplication(int &argc, char **argv) : QApplication(ChooseWindowSystem(argc, argv), argv) {
  setApplicationName(QStringLiteral("Zorvanka"));
  // The desktop entry's name, so the desktop matches the windows to it, and the icon of
  // every window, drawn for each size the desktop asks for.
  setDesktopFileName(ApplicationId);
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(ApplicationId), QSize(size, size));
  setWindowIcon(icon);
  setAttribute(Qt::AA_DontUseNativeDialogs);

  // The program keeps nothing between runs, and Qt's file dialog keeps nothing for it.
  System::KeepNoSettings();

  // Qt's standard buttons and file dialogs speak Hungarian too: the program carries Qt's
  // Hungarian texts (:/translations) on every system, so they need nothing installed.
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
  FQtTranslator = std::make_unique<QTranslator>();
  if (FQtTranslator->load(QStringLiteral(":/translations/qtbase_hu.qm")))
    installTranslator(FQtTranslator.get());

  SetErrorReport(&TApplication::ShowException);
  FEndRequests = System::WatchEndRequests([this] { EndRun(); });
  FDesktop = System::JoinDesktop();
  // What the run learns of window frames is the application's. The dialogs' frame is asked
  // for now, so that it is known by the time the first dialog opens, however late the window
  // manager answers.
  FFrames = std::make_unique<TFrames>(this);
  FFrames->AskFrame(DialogWindowFlags, QGuiApplication::primaryScreen());
}

// The frames go first (FFrames), before Qt lets go of the window system they speak to.
TApplication::~TApplication() = default;

void TApplication::EndRun() {
  // Like the exit command: the main window closes and the run ends normally. Open
  // dialogs and message boxes close first, each as if cancelled, and their modal loops
  // unwind before the main window goes, so no handler is left holding a closed window.
  for (QWidget *open : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
    if (open) {
      open->close();
      QTimer::singleShot(10, this, &TApplication::EndRun);
      return;
    }
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->isWindow() && !window->parentWidget() && !window->inherits("QMenu")) {
      window->close();
      return;
    }
  quit();
}

bool TApplication::notify(QObject *AReceiver, QEvent *AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (...) {
    ReportCurrentException();
  }
  return true;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int TApplication::MessageBox(const QString &AText, const QString &ACaption) {
  if (MessageBoxHook())
    return MessageBoxHook()(AText, ACaption);
  QWidget *parent = QApplication::activeModalWidget();
  if (!parent)
    parent = QApplication::activeWindow();
  QMessageBox box(QMessageBox::NoIcon, ACaption, AText, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  // Wide enough for the window manager to show the whole title: Qt sizes the box for its
  // text and leaves too little room next to the frame's buttons. The frame of the boxes'
  // kind is asked for first: where the window system tells at once, this box is sized with
  // it; elsewhere the next one is.
  TFrames::OfApplication().AskFrame(box.windowFlags(), box.screen());
  if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
    grid->addItem(new QSpacerItem(ClientWidthForTitle(&box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  box.exec();
  return mrOk;
}

void TApplication::ShowException(const QString &AMessage) {
  // The operation that failed is abandoned; the player gets the normal cursor back.
  Screen::SetCursor(crDefault);
  QString text = AMessage.trimmed();
  if (text.isEmpty())
    text = UnknownErrorText;
  MessageBox(text, QCoreApplication::applicationName());
}

void TApplication::SetMessageBoxHook(TMessageBoxHook AHook) { MessageBoxHook() = std::move(AHook); }

namespace Screen {
void SetCursor(TCursor ACursor) {
  GCursor = ACursor;
  if (ACursor == crHourGlass) {
    if (!QGuiApplication::overrideCursor()) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      System::ShowCursorNow();
    }
  } else {
    while (QGuiApplication::overrideCursor())
      QGuiApplication::restoreOverrideCursor();
  }
}

TCursor Cursor() { return GCursor; }
} // namespace Screen
