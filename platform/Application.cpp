// The application object: error report, message boxes, the screen cursor, pending events.
#include "platform/Application.h"

#include "common/uKonstansok.h"
#include "platform/Forms.h"

#include <QGridLayout>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#if QT_CONFIG(settings)
#include <QSettings>
#endif
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <cstring>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
TApplication::TMessageBoxHook &MessageBoxHook() {
  static TApplication::TMessageBoxHook hook;
  return hook;
}
TCursor GCursor = crDefault;

#ifdef Q_OS_UNIX
// The self-pipe of the end signals: the handler only writes a byte, the event loop reads it.
int GSignalPipe[2] = {-1, -1};
const int GEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(GSignalPipe[1], &byte, 1);
  errno = saved;
}
#endif
} // namespace

int &TApplication::ChooseWindowSystem(int &AArgc, char **AArgv) {
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
  // One window system here; an X display named in the environment (Wine passes the X
  // server's on to Windows programs) is none of Qt's business.
  Q_UNUSED(AArgv);
  return AArgc;
#else
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
    return AArgc;
  for (int i = 1; i < AArgc; ++i)
    if (std::strcmp(AArgv[i], "-platform") == 0 || std::strcmp(AArgv[i], "--platform") == 0)
      return AArgc;
  // Qt tries the platforms in this order and takes the first that starts.
  const QByteArray fallback = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QByteArray() : QByteArray(";wayland");
  qputenv("QT_QPA_PLATFORM", "xcb" + fallback);
  return AArgc;
#endif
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

  // Qt's own file dialog keeps its history in the user's settings (QtProject.conf),
  // read when a dialog opens and written when it closes. The program keeps nothing
  // between runs, not even until it ends: user-scope settings point below /dev/null,
  // where no folder can be made, so the dialog reads nothing and every write fails
  // quietly, however the run ends. The Qt the Windows program is built with has no
  // settings at all (where they would go to the registry, which no path can turn away).
#if QT_CONFIG(settings)
  const QString nowhere = QStringLiteral("/dev/null/zorvanka");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
#endif

  // Qt's standard buttons and file dialogs speak Hungarian too.
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
  // The Windows program carries them (:/translations); elsewhere they are Qt's own.
  FQtTranslator = std::make_unique<QTranslator>();
  for (const QString &folder :
       {QStringLiteral(":/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
    if (FQtTranslator->load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      installTranslator(FQtTranslator.get());
      break;
    }

  SetErrorReport(&TApplication::ShowException);
  WatchEndSignals();
}

TApplication::~TApplication() {
#ifdef Q_OS_UNIX
  if (FSignalNotifier) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : GEndSignals)
      sigaction(signal, &action, nullptr);
    delete FSignalNotifier;
    FSignalNotifier = nullptr;
    close(GSignalPipe[0]);
    close(GSignalPipe[1]);
    GSignalPipe[0] = GSignalPipe[1] = -1;
  }
#endif
}

void TApplication::WatchEndSignals() {
#ifdef Q_OS_UNIX
  if (GSignalPipe[0] != -1 || pipe2(GSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  FSignalNotifier = new QSocketNotifier(GSignalPipe[0], QSocketNotifier::Read, this);
  connect(FSignalNotifier, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (read(GSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    EndRun();
  });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : GEndSignals)
    sigaction(signal, &action, nullptr);
#endif
  // Windows has no such signals: it asks a program to end by closing its windows
  // (WM_CLOSE), which reaches the main window as a close event, as the exit command does.
}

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
  // text and leaves too little room next to the frame's buttons.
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
    if (!QGuiApplication::overrideCursor())
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QGuiApplication::overrideCursor())
      QGuiApplication::restoreOverrideCursor();
  }
}

TCursor Cursor() { return GCursor; }
} // namespace Screen
