// The "Jelenlegi" viewer.
#include "forms/FrmJelenlegi.h"

#include "game/rules/uHelyek.h"
#include "game/uVezerlo.h"

// Adds a save button on the same row as Ok to the inherited picture viewer, and hands the
// displayed image to the owning game controller when clicked.
TFormJelenlegi::TFormJelenlegi(QObject *AOwner) : TFormEredeti(AOwner) {
  setObjectName(QStringLiteral("FormJelenlegi"));
  SetCaption(QStringLiteral("Jelenlegi"));
  SetWidth(660);
  SetPosition(poDefault);
  btOk->move(180, 388);

  btMentes = new TButton(QStringLiteral("Mentés..."), this);
  btMentes->setObjectName(QStringLiteral("btMentes"));
  btMentes->setGeometry(QRect(QPoint(397, 388), ButtonSize));
  ConnectHandler(btMentes, &QPushButton::clicked, this, &TFormJelenlegi::btMentesClick);
  setTabOrder(btOk, btMentes);
}

// With an owner other than the game controller, Vezerlo() throws EPlatformError before SaveCurrent
// is reached.
void TFormJelenlegi::btMentesClick() { Vezerlo()->SaveCurrent(Image1); }
