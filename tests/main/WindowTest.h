#pragma once

// What the window tests share: a window made afresh for each test function, with the test
// fakes for its effects and a settings file of its own in a temporary folder.

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "main/untPrincipal.h"
#include "support/WindowControls.h"
#include "support/WindowFakes.h"

class WindowTest : public QObject {
  protected:
    // Makes the fakes, the folder and the window, and finds its controls; `adjust` may change
    // the options first (the services' addresses, say). False, with the failure recorded,
    // when the folder cannot be made or a control is missing.
    bool openWindow(const std::function<void(trajetix::gui::WindowOptions &)> &adjust = {})
    {
        [&] {
            fakes = std::make_unique<Fakes>();
            dir = std::make_unique<QTemporaryDir>();
            QVERIFY(dir->isValid());
            trajetix::gui::WindowOptions options = fakes->options();
            options.settingsFile = dir->filePath(QStringLiteral("config.ini"));
            if (adjust)
                adjust(options);
            window = std::make_unique<trajetix::gui::TfrmPrincipal>(options);
            ui = std::make_unique<WindowControls>(*window);
            QCOMPARE(ui->missing, QStringList());
        }();
        return !QTest::currentTestFailed();
    }

    // Shows the window and waits until it is on the screen.
    void showWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window first, then its fakes and its folder.
    void closeWindow()
    {
        ui.reset();
        window.reset();
        fakes.reset();
        dir.reset();
    }

    std::unique_ptr<Fakes> fakes;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<trajetix::gui::TfrmPrincipal> window;
    std::unique_ptr<WindowControls> ui;
};
