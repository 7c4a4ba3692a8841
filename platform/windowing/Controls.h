// Controls with the behaviour the windows rely on: image controls with a tag, stretching
// and clicks, spin edits, buttons with modal results, and a menu bar worked by keys.
#pragma once

#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <memory>

class QMenuBar;

// A control's place and size in its parent's client area.
template <class TBase> class TControl : public TBase {
public:
  using TBase::TBase;
  int Left() const { return this->x(); }
  int Top() const { return this->y(); }
  int Width() const { return this->width(); }
  int Height() const { return this->height(); }
  void SetLeft(int ALeft) { this->move(ALeft, this->y()); }
  void SetTop(int ATop) { this->move(this->x(), ATop); }
};

// A picture shrunk once for many controls that each show a part of it (the tiles of a
// board): the shrunk copy is made in one pass over the picture when a control first
// needs it, and the picture is let go then.
class TScaledPicture {
public:
  TScaledPicture(const QImage &ASource, QSize ATarget) : FSource(ASource), FTarget(ATarget) {}
  const QImage &Scaled();

private:
  QImage FSource;
  QSize FTarget;
  QImage FScaled;
};

// An image control: shows its bitmap at natural size, or scaled to its own size when
// Stretch is on (smoothly, area-averaged; the scaled copy is cached per size, so a
// repaint costs no rescaling). A click is a press and release of the left button on
// the control; the second press of a double click is not a click.
class TImage : public TControl<QWidget> {
  Q_OBJECT
public:
  explicit TImage(QWidget *AParent = nullptr);

  int Tag() const { return FTag; }
  void SetTag(int ATag) { FTag = ATag; }

  bool Stretch() const { return FStretch; }
  void SetStretch(bool AStretch);

  // The control's own bitmap (a picture that holds no bitmap yet is an empty one).
  const QImage &Bitmap() const { return FBitmap; }
  void SetBitmap(const QImage &ABitmap);
  // The bitmap is the part APart of a picture that AScaled shrinks as a whole: painted at
  // that part's size, the control shows the part of the shared shrunk copy.
  void SetScaledPart(std::shared_ptr<TScaledPicture> AScaled, const QRect &APart);
  // Drawing on the bitmap: runs ADraw on it, then repaints.
  void ModifyBitmap(const std::function<void(QImage &)> &ADraw);

  // Runs when the control is clicked, with the control as sender.
  std::function<void(TImage *)> OnClick;

signals:
  // The bitmap was replaced or drawn on.
  void BitmapChanged();

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
  void Changed();

  int FTag = 0;
  bool FStretch = false;
  bool FPressed = false;
  QImage FBitmap;
  QImage FScaled; // FBitmap scaled to FScaledSize device pixels
  QSize FScaledSize;
  std::shared_ptr<TScaledPicture> FScaledPicture; // see SetScaledPart
  QRect FScaledPart;
};

// A spin edit for a whole number between MinValue and MaxValue. The change event
// (valueChanged) fires for every change of the value, whether typed or set by code.
// Values outside the limits are refused as they are typed, and a lowered maximum lowers
// a value above it.
class TSpinEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit TSpinEdit(QWidget *AParent = nullptr);
  int Value() const { return value(); }
  void SetValue(int AValue) { setValue(AValue); }
  int MinValue() const { return minimum(); }
  void SetMinValue(int AValue) { setMinimum(AValue); }
  int MaxValue() const { return maximum(); }
  void SetMaxValue(int AValue) { setMaximum(AValue); }
};

// A push button: Default (Enter presses it while it is enabled), Cancel (Esc presses it),
// and a modal result (pressing it ends the dialog's modal showing with that result).
class TButton : public TControl<QPushButton> {
  Q_OBJECT
public:
  explicit TButton(const QString &ACaption, QWidget *AParent);
  void SetModalResult(int AResult) { FModalResult = AResult; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool ACancel) { FCancel = ACancel; }

private:
  int FModalResult = 0;
  bool FCancel = false;
};

// Lets the menu bar be worked from the keyboard as menu bars are on the desktop: Alt
// pressed and released alone highlights its first menu, Left and Right move along the
// bar, Down, Enter or Space open the highlighted menu, Esc goes back one step. Qt does
// this under styles that ask for it, but Fusion does not show the highlight; the bar gets
// the application's style with both seen to.
void GiveMenuBarKeys(QMenuBar *AMenuBar);
// Opens the bar's first menu with its first item chosen, as F10 does; the keys then work
// as after Alt.
void OpenFirstMenu(QMenuBar *AMenuBar);

// The font the windows are designed for: the platform's GUI font, 11 pixels high.
QFont DesignFont();
