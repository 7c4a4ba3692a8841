// Everything the program's windows and controller need from the platform layer.
#pragma once

#include "platform/windowing/Application.h"
#include "platform/windowing/Controls.h"
#include "platform/Errors.h"
#include "platform/windowing/FileDialogs.h"
#include "platform/windowing/Forms.h"
#include "platform/windowing/Frames.h"
#include "platform/windowing/Maximiser.h"
#include "platform/pictures/Graphics.h"
#include "platform/pictures/Pictures.h"
#include "platform/pictures/PlayersFiles.h"
#include "platform/Random.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

// A menu item of the main window's menu bar.
using TMenuItem = QAction;
