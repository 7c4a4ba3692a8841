// The "Eredeti" viewer, and the base of the game dialogs: a picture and the busy cursor
// while the dialog comes up.
#pragma once

#include "forms/FrmOk.h"

class TFormEredeti : public TFormOk {
  Q_OBJECT
public:
  explicit TFormEredeti(QObject *AOwner);

  TImage *Image1;

  // Show: the busy cursor. Derived dialogs that prepare more call this first.
  virtual void FormShow();
  // Activate: pending events are handled, then the default cursor returns.
  virtual void FormActivate();

protected:
  void DoShow() override { FormShow(); }
  void DoActivate() override { FormActivate(); }
};
