// The whole window toolkit in one include, for the program and the gallery.
#pragma once

#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"
#include "toolkit/fileSelector.h"
#include "toolkit/graphics.h"
#include "toolkit/listBox.h"
#include "toolkit/menu.h"
#include "toolkit/messageBox.h"
#include "toolkit/object.h"
#include "toolkit/pushButton.h"
#include "toolkit/switchGroup.h"
#include "toolkit/textField.h"
#include "toolkit/window.h"
