// Everything the program's windows and controller need from the platform layer.
#pragma once

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FileDialogs.h"
#include "platform/Forms.h"
#include "platform/Frames.h"
#include "platform/Graphics.h"
#include "platform/Pictures.h"
#include "platform/Random.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

// A menu item of the main window's menu bar.
using TMenuItem = QAction;
