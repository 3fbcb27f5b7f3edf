#pragma once

#include "main/AddressFileDialog.h"
#include "main/EscapedErrorBox.h"
#include "main/FolderChooser.h"
#include "main/LinkOpener.h"
#include "main/QuestionBox.h"

namespace trajetix {
class MessageSink;
class ThemeSwitch;
} // namespace trajetix

namespace trajetix::gui {

// What the main window does to the world outside itself, each behind a small interface:
// the window gets real Qt implementations, tests hand it fakes. A null member means the
// real Qt implementation (for themes, the program's one theme manager). None is owned by
// the window.
struct WindowEffects {
    trajetix::MessageSink *messages = nullptr;
    AddressFileDialog *fileDialog = nullptr;
    FolderChooser *folderChooser = nullptr;
    EscapedErrorBox *errorBox = nullptr;
    LinkOpener *linkOpener = nullptr;
    QuestionBox *question = nullptr;
    trajetix::ThemeSwitch *themes = nullptr;
};

} // namespace trajetix::gui
