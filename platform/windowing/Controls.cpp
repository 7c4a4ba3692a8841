// Controls with the behaviour the windows rely on.
#include "platform/windowing/Controls.h"

#include "platform/windowing/Handlers.h"
#include "platform/pictures/Graphics.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

TImage::TImage(QWidget *AParent) : TControl<QWidget>(AParent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setFocusPolicy(Qt::NoFocus);
}

void TImage::SetStretch(bool AStretch) {
  if (FStretch == AStretch)
    return;
  FStretch = AStretch;
  update();
}

void TImage::SetBitmap(const QImage &ABitmap) {
  FBitmap = ABitmap;
  Changed();
}

const QImage &TScaledPicture::Scaled() {
  if (FScaled.isNull() && !FSource.isNull()) {
    // Area-averaged, as each control would scale its own part (a paint never raises).
    FScaled = FSource.scaled(FTarget, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FSource = QImage();
  }
  return FScaled;
}

void TImage::SetScaledPart(std::shared_ptr<TScaledPicture> AScaled, const QRect &APart) {
  FScaledPicture = std::move(AScaled);
  FScaledPart = APart;
  update();
}

void TImage::ModifyBitmap(const std::function<void(QImage &)> &ADraw) {
  // A bitmap of its own first (in the program's fast memory), so a bitmap that shares
  // its pixels with another holder is not drawn on too.
  FBitmap = CopyBitmap(FBitmap, FBitmap.rect());
  ADraw(FBitmap);
  Changed();
}

void TImage::Changed() {
  FScaledPicture.reset();
  FScaled = QImage();
  FScaledSize = QSize();
  update();
  emit BitmapChanged();
}

void TImage::paintEvent(QPaintEvent *) {
  if (FBitmap.isNull())
    return;
  QPainter painter(this);
  if (!FStretch) {
    painter.drawImage(QPoint(0, 0), FBitmap);
    return;
  }
  const qreal dpr = devicePixelRatioF();
  const QSize target = (QSizeF(size()) * dpr).toSize();
  if (target.isEmpty())
    return;
  if (target == FBitmap.size()) {
    painter.drawImage(rect(), FBitmap);
    return;
  }
  if (FScaledPicture && dpr == 1 && target == FScaledPart.size()) {
    const QImage &shared = FScaledPicture->Scaled();
    if (shared.rect().contains(FScaledPart)) {
      painter.drawImage(QPoint(0, 0), shared, FScaledPart);
      return;
    }
  }
  if (FScaledSize != target) {
    // Area-averaged once per size: no moire, and no rescaling on later repaints.
    FScaled = FBitmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FScaledSize = target;
    FScaled.setDevicePixelRatio(dpr);
  }
  if (!FScaled.isNull())
    painter.drawImage(QPoint(0, 0), FScaled);
}

void TImage::mousePressEvent(QMouseEvent *AEvent) {
  if (AEvent->button() == Qt::LeftButton)
    FPressed = true;
  AEvent->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent *AEvent) {
  if (AEvent->button() != Qt::LeftButton)
    return;
  const bool click = FPressed && rect().contains(AEvent->position().toPoint());
  FPressed = false;
  if (click && OnClick)
    CallHandler([this] { OnClick(this); });
}

void TImage::mouseDoubleClickEvent(QMouseEvent *AEvent) {
  // The second press of a double click is not a click.
  FPressed = false;
  AEvent->accept();
}

TSpinEdit::TSpinEdit(QWidget *AParent) : QSpinBox(AParent) {
  setKeyboardTracking(true);
  setAccelerated(false);
}

TButton::TButton(const QString &ACaption, QWidget *AParent) : TControl<QPushButton>(ACaption, AParent) {
  setAutoDefault(true);
  connect(this, &QPushButton::clicked, this, [this] {
    if (FModalResult == 0)
      return;
    if (auto *dialog = qobject_cast<QDialog *>(window()))
      dialog->done(FModalResult);
  });
}

namespace {
// The application's style with two changes for a menu bar worked by keys. Alt moves into
// the bar whatever the style would say. And the menu that the keys have chosen on the bar
// (the bar then holds the focus) is drawn as an open one is: Fusion, for one, draws a
// chosen but closed menu like any other, so that Alt seemed to do nothing.
class TMenuBarStyle : public QProxyStyle {
public:
  int styleHint(StyleHint AHint, const QStyleOption *AOption, const QWidget *AWidget,
                QStyleHintReturn *AReturn) const override {
    if (AHint == SH_MenuBar_AltKeyNavigation)
      return 1;
    return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
  }
  void drawControl(ControlElement AElement, const QStyleOption *AOption, QPainter *APainter,
                   const QWidget *AWidget) const override {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(AOption);
    if (AElement == CE_MenuBarItem && item && (item->state & State_Selected) && AWidget && AWidget->hasFocus()) {
      QStyleOptionMenuItem chosen(*item);
      chosen.state |= State_Sunken;
      QProxyStyle::drawControl(AElement, &chosen, APainter, AWidget);
      return;
    }
    QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
  }
};
} // namespace

void GiveMenuBarKeys(QMenuBar *AMenuBar) {
  // One style for every menu bar, kept by the application: a widget does not own its style,
  // and the bar may still ask it while it goes.
  static QPointer<QStyle> style;
  if (!style) {
    style = new TMenuBarStyle;
    style->setParent(QCoreApplication::instance());
  }
  AMenuBar->setStyle(style);
}

void OpenFirstMenu(QMenuBar *AMenuBar) {
  for (QAction *action : AMenuBar->actions()) {
    QMenu *menu = action->menu();
    if (!menu || !action->isVisible() || !action->isEnabled())
      continue;
    AMenuBar->setActiveAction(action);
    for (QAction *item : menu->actions())
      if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
        menu->setActiveAction(item);
        break;
      }
    return;
  }
}

QFont DesignFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(11);
  return font;
}
