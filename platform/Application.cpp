// The application object: error report, message boxes, the screen cursor, pending events.
#include "platform/Application.h"

#include "platform/Errors.h"
#include "platform/Forms.h"

#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <new>

TApplication *Application = nullptr;

namespace {
TApplication::TMessageBoxHook &MessageBoxHook() {
  static TApplication::TMessageBoxHook hook;
  return hook;
}
TCursor GCursor = crDefault;
} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {
  Application = this;
  setApplicationName(QStringLiteral("Zorvanka"));
  // The desktop entry's name, so the desktop matches the windows to it, and the icon of
  // every window, drawn for each size the desktop asks for.
  setDesktopFileName(ApplicationId);
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(ApplicationId), QSize(size, size));
  setWindowIcon(icon);
  setAttribute(Qt::AA_DontUseNativeDialogs);

  // Qt's own file dialog keeps its history in the user's settings. The program keeps
  // nothing between runs, so user-scope settings go to a folder removed at exit.
  FSettingsDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zorvanka-XXXXXX"));
  if (FSettingsDir->isValid()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettingsDir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir->path());
  }

  // Qt's standard buttons and file dialogs speak Hungarian too.
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
  FQtTranslator = std::make_unique<QTranslator>();
  if (FQtTranslator->load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(FQtTranslator.get());
}

TApplication::~TApplication() {
  if (Application == this)
    Application = nullptr;
}

bool TApplication::notify(QObject *AReceiver, QEvent *AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const EPlatformError &e) {
    ShowException(e.Message());
  } catch (const std::bad_alloc &) {
    ShowException(QStringLiteral("Nincs elég memória a művelethez."));
  } catch (const std::exception &e) {
    ShowException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowException(QStringLiteral("Ismeretlen hiba történt."));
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
    text = QStringLiteral("Ismeretlen hiba történt.");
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
