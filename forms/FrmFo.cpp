// The main window.
#include "forms/FrmFo.h"

#include "game/uVezerlo.h"

#include "common/uKonstansok.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

namespace {
// The outer bounds of the window when it is not maximised; it starts maximised.
const QRect RestoredBounds(236, 137, 544, 375);

TMenuItem *AddItem(QMenu *AMenu, const char *AName, const QString &ACaption) {
  TMenuItem *item = AMenu->addAction(ACaption);
  item->setObjectName(QLatin1String(AName));
  item->setShortcutContext(Qt::WindowShortcut);
  return item;
}
} // namespace

TArrowKey ArrowKeyOf(const QKeyEvent *AEvent) {
  switch (AEvent->key()) {
  case Qt::Key_Left: return TArrowKey::Left;
  case Qt::Key_Up: return TArrowKey::Up;
  case Qt::Key_Right: return TArrowKey::Right;
  case Qt::Key_Down: return TArrowKey::Down;
  default: return TArrowKey::None;
  }
}

TFormFo::TFormFo(QWidget *AParent) : QMainWindow(AParent) {
  setObjectName(QStringLiteral("FormFo"));
  setWindowTitle(QStringLiteral("Zorvanka"));
  FFrameKeeper = new TFrameKeeper(this);
  FMaximiser = new TMaximiser(*FFrameKeeper);
  // Maximised, the window gives the dialogs their common geometry (measured again only on
  // another monitor).
  FMaximiser->OnMaximised = [this] {
    WithController([](TVezerlo &AVezerlo) { CallHandler([&] { AVezerlo.MeasureDialogGeometry(); }); });
  };
  FMaximiser->Start(RestoredBounds);
  setAcceptDrops(true);

  FClient = new QWidget(this);
  FClient->setObjectName(QStringLiteral("Client"));
  FClient->setFont(DesignFont());
  setCentralWidget(FClient);

  MainMenu1 = menuBar();
  GiveMenuBarKeys(MainMenu1);
  Jtk1 = MainMenu1->addMenu(QStringLiteral("Játék"));
  Jtk1->setObjectName(QStringLiteral("Jtk1"));
  Uj = AddItem(Jtk1, "Uj", QStringLiteral("Új..."));
  Keveres = AddItem(Jtk1, "Keveres", QStringLiteral("Keverés"));
  Keveres->setShortcut(QKeySequence(Qt::Key_F5));
  Keveres->setEnabled(false);
  Kilepes = AddItem(Jtk1, "Kilepes", QStringLiteral("Kilépés"));
  Kep = MainMenu1->addMenu(QStringLiteral("Kép"));
  Kep->setObjectName(QStringLiteral("Kep"));
  Eredeti = AddItem(Kep, "Eredeti", QStringLiteral("Eredeti..."));
  Eredeti->setEnabled(false);
  Jelenlegi = AddItem(Kep, "Jelenlegi", QStringLiteral("Jelenlegi..."));
  Jelenlegi->setEnabled(false);
  Nvjegy1 = MainMenu1->addMenu(QStringLiteral("Névjegy"));
  Nvjegy1->setObjectName(QStringLiteral("Nvjegy1"));
  Nevjegy = AddItem(Nvjegy1, "Nevjegy", QStringLiteral("Névjegy..."));

  ConnectHandler(Uj, &QAction::triggered, this, &TFormFo::UjClick);
  ConnectHandler(Keveres, &QAction::triggered, this, &TFormFo::KeveresClick);
  ConnectHandler(Kilepes, &QAction::triggered, this, &TFormFo::KilepesClick);
  ConnectHandler(Eredeti, &QAction::triggered, this, &TFormFo::EredetiClick);
  ConnectHandler(Jelenlegi, &QAction::triggered, this, &TFormFo::JelenlegiClick);
  ConnectHandler(Nevjegy, &QAction::triggered, this, &TFormFo::NevjegyClick);

  FormCreate();
}

TFormFo::~TFormFo() {
  FormClose(); // the controller goes before the window it works on
}

void TFormFo::FormCreate() {
  FVezerlo = std::make_unique<TVezerlo>(this);
  Eredeti->setShortcut(QKeySequence(Qt::Key_E));
  Jelenlegi->setShortcut(QKeySequence(Qt::Key_J));
}

void TFormFo::EnableGameMenus() {
  Eredeti->setEnabled(true);
  Jelenlegi->setEnabled(true);
  Keveres->setEnabled(true);
}

int TFormFo::ClientWidth() const { return FClient->width(); }
int TFormFo::ClientHeight() const { return FClient->height(); }
QPoint TFormFo::ClientOrigin() const { return FClient->mapToGlobal(QPoint(0, 0)); }
int TFormFo::Width() const { return FFrameKeeper->OuterSize().width(); }

QRect TFormFo::MonitorArea() const {
  const QScreen *monitor = screen();
  return monitor ? monitor->availableGeometry() : QRect();
}

bool TFormFo::Maximised() const { return FMaximiser->Maximised(); }

QRect TFormFo::MaximisedClient() const {
  const int menuBar = MainMenu1->isVisible() ? MainMenu1->height() : MainMenu1->sizeHint().height();
  return FFrameKeeper->ClientWithin(MonitorArea()).adjusted(0, menuBar, 0, 0);
}

void TFormFo::UjClick() {
  WithController([](TVezerlo &AVezerlo) {
    Screen::SetCursor(crHourGlass);
    AVezerlo.NewGame();
  });
}

void TFormFo::KeveresClick() {
  WithController([](TVezerlo &AVezerlo) {
    Screen::SetCursor(crHourGlass);
    AVezerlo.Reshuffle();
    TApplication::ProcessMessages();
    Screen::SetCursor(crDefault);
  });
}

void TFormFo::KilepesClick() { close(); }

void TFormFo::EredetiClick() {
  WithController([](TVezerlo &AVezerlo) {
    Screen::SetCursor(crHourGlass);
    AVezerlo.ShowSolved();
  });
}

void TFormFo::JelenlegiClick() {
  WithController([](TVezerlo &AVezerlo) {
    Screen::SetCursor(crHourGlass);
    AVezerlo.ShowCurrent();
  });
}

void TFormFo::NevjegyClick() {
  WithController([](TVezerlo &AVezerlo) { AVezerlo.ShowAbout(); });
}

void TFormFo::FormClose() { FVezerlo.reset(); }

void TFormFo::ImageClick(TImage *ASender) {
  WithController([ASender](TVezerlo &AVezerlo) { AVezerlo.TileClicked(ASender->Tag()); });
}

void TFormFo::FormKeyDown(QKeyEvent *AEvent) {
  WithController([AEvent](TVezerlo &AVezerlo) { AVezerlo.KeyPressed(ArrowKeyOf(AEvent)); });
}

QString TFormFo::DroppablePicture(const QDropEvent *AEvent) const {
  // While a dialog is up, the window waits for it, drops included.
  if (!FVezerlo || QApplication::activeModalWidget())
    return QString();
  return DroppedFile(AEvent->mimeData(), OpenFilter);
}

void TFormFo::FormDragOver(QDragMoveEvent *AEvent) {
  // An ignored drag shows the "no drop" cursor and gets no drop.
  if (DroppablePicture(AEvent).isEmpty())
    AEvent->ignore();
  else
    AEvent->acceptProposedAction();
}

void TFormFo::FormDragDrop(QDropEvent *AEvent) {
  const QString fileName = DroppablePicture(AEvent);
  if (fileName.isEmpty()) {
    AEvent->ignore();
    return;
  }
  AEvent->acceptProposedAction();
  // The drag's source waits for the drop to finish: the game goes on once it has.
  QTimer::singleShot(0, this, [this, fileName] { CallHandler([&] { PictureDropped(fileName); }); });
}

void TFormFo::PictureDropped(const QString &AFileName) {
  if (QApplication::activeModalWidget())
    return;
  WithController([&AFileName](TVezerlo &AVezerlo) {
    Screen::SetCursor(crHourGlass);
    AVezerlo.NewGame(AFileName);
  });
}

bool TFormFo::IsMenuShortcut(const QKeyEvent *AEvent) const {
  const QKeySequence pressed(AEvent->keyCombination());
  for (const QAction *menu : MainMenu1->actions())
    if (menu->menu())
      for (const QAction *item : menu->menu()->actions())
        if (!item->shortcut().isEmpty() && item->shortcut() == pressed)
          return true;
  return false;
}

void TFormFo::keyPressEvent(QKeyEvent *AEvent) {
  // An enabled item's shortcut never arrives here; a disabled item's key is taken too.
  if (IsMenuShortcut(AEvent)) {
    AEvent->accept();
    return;
  }
  // Every other key goes to the game, F10 and Alt included: for them KeyPressed moves
  // nothing (it only checks whether the board is whole). Then F10 opens the first menu;
  // Alt alone highlights the menu bar once it is released (the bar sees to that).
  CallHandler([&] { FormKeyDown(AEvent); });
  if (AEvent->key() == Qt::Key_F10 && AEvent->modifiers() == Qt::NoModifier)
    OpenFirstMenu(MainMenu1);
}

void TFormFo::closeEvent(QCloseEvent *AEvent) {
  CallHandler([this] { FormClose(); });
  QMainWindow::closeEvent(AEvent);
}

void TFormFo::dragEnterEvent(QDragEnterEvent *AEvent) {
  CallHandler([&] { FormDragOver(AEvent); });
}
void TFormFo::dragMoveEvent(QDragMoveEvent *AEvent) {
  CallHandler([&] { FormDragOver(AEvent); });
}
void TFormFo::dropEvent(QDropEvent *AEvent) {
  CallHandler([&] { FormDragDrop(AEvent); });
}
