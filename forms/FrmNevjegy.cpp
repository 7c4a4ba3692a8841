// The About box.
#include "forms/FrmNevjegy.h"

#include "game/rules/uHelyek.h"

TFormNevjegy::TFormNevjegy(QObject *AOwner) : TFormOk(AOwner) {
  setObjectName(QStringLiteral("FormNevjegy"));
  SetCaption(QStringLiteral("Névjegy"));
  SetWidth(AboutBoxSize.width());
  SetHeight(AboutBoxSize.height());
  FormResize();

  Label1 = new QLabel(QStringLiteral("Zorvanka 1.0"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(20, 20);
  Label1->adjustSize();
  Label2 = new QLabel(QStringLiteral("Készítette: Velmori"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(20, 50);
  Label2->adjustSize();
}

void TFormNevjegy::FormResize() {
  // A window manager with a taller title bar than designed leaves a shorter client area:
  // the button moves up as far as it must to stay whole.
  btOk->move(AboutOkPlace(ClientHeight(), btOk->height()));
}
