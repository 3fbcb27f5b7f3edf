#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include "about/ProgramInfo.h"
#include "main/untPrincipal.h"

namespace {

const char helpText[] =
    "Usage: trajetix [OPTION]...\n"
    "Opens the Trajetix window, which estimates the travel distance and time between the\n"
    "pairs of addresses of a text file (\"origin;destination\" lines): one Google Maps\n"
    "Platform request per line, one result row per line. The same run without a window is\n"
    "trajetix-batch (see trajetix-batch --help).\n"
    "\n"
    "Options:\n"
    "  --maximized      open the window maximised\n"
    "  --minimized      open the window minimised\n"
    "  -h, --help       print this help and exit\n"
    "  -v, --version    print the version and the maker's addresses and exit\n"
    "\n"
    "Qt's own options work too, among them:\n"
    "  -qwindowgeometry WxH+X+Y  the window's size and place on the screen\n"
    "  -platform NAME            the window system plug-in (xcb, wayland, offscreen)\n"
    "  -display DISPLAY          the X display to open the window on\n";

// --help and --version answer before the application starts, so they work where no
// display can be opened (a terminal over ssh, a package build).
enum class EarlyRequest { None, Help, Version };

EarlyRequest earlyRequest(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            return EarlyRequest::Help;
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v"))
            return EarlyRequest::Version;
    }
    return EarlyRequest::None;
}

// The launcher's show request. Qt takes its own arguments (-qwindowgeometry and the
// like) out of the list first; of the rest only these two requests are looked at.
Qt::WindowState requestedState(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--maximized"))
            return Qt::WindowMaximized;
        if (argument == QLatin1String("--minimized"))
            return Qt::WindowMinimized;
    }
    return Qt::WindowNoState;
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect place = window->geometry();
    place.moveCenter(screen->availableGeometry().center());
    window->move(place.topLeft());
}

} // namespace

int main(int argc, char **argv)
{
    using trajetix::gui::frmPrincipal;
    using trajetix::gui::TfrmPrincipal;

    switch (earlyRequest(argc, argv)) {
    case EarlyRequest::Help:
        std::fputs(helpText, stdout);
        return 0;
    case EarlyRequest::Version:
        std::fputs(trajetix::ProgramInfo::versionText(QStringLiteral("trajetix")).toUtf8().constData(),
                   stdout);
        return 0;
    case EarlyRequest::None:
        break;
    }

    // 1. The application and its toolkit.
    QApplication app(argc, argv);
    // 2. The main window is the program's own entry in the task bar: the desktop
    //    matches it to the menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("trajetix"));
    // 3. The application title.
    QApplication::setApplicationName(QStringLiteral("Trajetix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Trajetix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/trajetix.svg")));

    // 4. The main window; creating it runs the start-up sequence.
    frmPrincipal = new TfrmPrincipal;

    // 5. Shown normal and centred, or as the launcher asked; then the event loop.
    centreOnScreen(frmPrincipal);
    switch (requestedState(QApplication::arguments())) {
    case Qt::WindowMaximized:
        frmPrincipal->showMaximized();
        break;
    case Qt::WindowMinimized:
        frmPrincipal->showMinimized();
        break;
    default:
        frmPrincipal->show();
        break;
    }
    const int result = app.exec();

    // 6. Leave.
    delete frmPrincipal;
    frmPrincipal = nullptr;
    return result;
}
