// The About box.
#pragma once

#include "forms/FrmOk.h"

class TFormNevjegy : public TFormOk {
  Q_OBJECT
public:
  explicit TFormNevjegy(QObject *AOwner);

  QLabel *Label1;
  QLabel *Label2;

  // The Ok button stays whole in whatever client area the window system gives the box.
  void FormResize();

protected:
  void DoResize() override { FormResize(); }
};
