// The base of every dialog.
#include "forms/FrmOk.h"

#include "forms/FrmFo.h"
#include "game/rules/uHelyek.h"
#include "game/uVezerlo.h"

namespace {
// The window a dialog belongs to: the game controller's main window, or the nearest window
// among its owner's ancestors.
QWidget *ParentWindowOf(QObject *AOwner) {
  if (auto *controller = qobject_cast<TVezerlo *>(AOwner))
    return controller->Owner();
  for (QObject *object = AOwner; object; object = object->parent())
    if (auto *widget = qobject_cast<QWidget *>(object))
      return widget->window();
  return nullptr;
}
} // namespace

TFormOk::TFormOk(QObject *AOwner) : TFormBase(ParentWindowOf(AOwner)), FOwner(AOwner) {
  setObjectName(QStringLiteral("FormOk"));
  SetCaption(QStringLiteral("FormOk"));
  SetPosition(poMainFormCenter);
  SetWidth(544);
  SetHeight(375);
  // Centred over the main window when shown; the designed place (192, 107) is not used.

  btOk = new TButton(QStringLiteral("Ok"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setGeometry(QRect(QPoint(272, 120), ButtonSize));
  btOk->setDefault(true);
  btOk->SetModalResult(mrOk);
  btOk->setFocus();
}

TVezerlo *TFormOk::Vezerlo() const {
  auto *controller = qobject_cast<TVezerlo *>(FOwner);
  if (!controller)
    throw EPlatformError(QStringLiteral("Érvénytelen típuskonverzió: az ablak tulajdonosa nem a játékvezérlő."));
  return controller;
}
