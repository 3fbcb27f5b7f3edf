// The window's small parts on their own: names, the run's input filter, the bars,
// the real message boxes and the address dialog's set-up.
#include <QtTest>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <csignal>

#include "batch/RunCounts.h"
#include "main/FileNames.h"
#include "main/MessageBoxes.h"
#include "main/QtAddressFileDialog.h"
#include "main/QtMessageSink.h"
#include "main/QtQuestionBox.h"
#include "main/RunDetails.h"
#include "main/RunInputBlock.h"
#include "main/RunInputFilter.h"
#include "main/RunSignals.h"
#include "main/WindowRunProgress.h"

using namespace trajetix::gui;

// No shared fixture: each test builds its own widgets, boxes or objects and drops them when it
// returns.
class TestWindowParts : public QObject {
    Q_OBJECT
  private slots:
    void extension_data();
    void extension();
    void resultBase_data();
    void resultBase();
    void folderOf_data();
    void folderOf();

    void inputIsDroppedDuringARun_data();
    void inputIsDroppedDuringARun();
    void inputReachesTheRunsOwnBox();
    void inputFlowsAgainAfterTheRun();
    void stopButtonTakesInputDuringARun_data();
    void stopButtonTakesInputDuringARun();

    void signalsDuringARunBecomeCalls_data();
    void signalsDuringARunBecomeCalls();
    void signalLeftWaitingIsHandedOnAtTheEnd();

    void barsRefuseAMaximumBelowOne();
    void barsEmptyBelowTheMinimumAndFillAtTheMaximum();

    void messageBoxLook_data();
    void messageBoxLook();
    void messageBoxClosesWithEnterAndEscape_data();
    void messageBoxClosesWithEnterAndEscape();
    void questionBoxAnswers_data();
    void questionBoxAnswers();
    void failedRequestBoxAnswers_data();
    void failedRequestBoxAnswers();
    void detailsGoBelowTheMessage();
    void runDetails_data();
    void runDetails();

    void addressDialogSetUp();
};

void TestWindowParts::extension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("csv");
    // The extension keeps the case of the name, while hasCsvExtension accepts .csv in any case.
    QTest::addRow("lower case") << "/d/routes.csv"
                                << ".csv" << true;
    QTest::addRow("upper case") << "/d/routes.CSV"
                                << ".CSV" << true;
    QTest::addRow("mixed case") << "/d/routes.CsV"
                                << ".CsV" << true;
    QTest::addRow("two dots") << "/d/a.b.csv"
                              << ".csv" << true;
    QTest::addRow("only the extension") << "/d/.csv"
                                        << ".csv" << true;
    QTest::addRow("other extension") << "/d/notes.txt"
                                     << ".txt" << false;
    QTest::addRow("no dot") << "/d/routes"
                            << "" << false;
    // Only the last path component is searched for a dot, so a dotted folder gives no extension.
    QTest::addRow("dot in the folder only") << "/d.csv/routes"
                                            << "" << false;
    // The extension must be exactly four characters; a longer one that starts with .csv is not
    // CSV.
    QTest::addRow("longer extension") << "/d/routes.csvx"
                                      << ".csvx" << false;
}

void TestWindowParts::extension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(bool, csv);
    // Both functions are checked on every row, so the extension and the CSV answer cannot
    // disagree.
    QCOMPARE(filenames::extension(name), extension);
    QCOMPARE(filenames::hasCsvExtension(name), csv);
}

void TestWindowParts::resultBase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    // The base is the file name without its folder and without its last four characters, as the
    // rows show.
    QTest::addRow("routes") << "/d/routes.CSV"
                            << "routes";
    QTest::addRow("two dots") << "/d/a.b.csv"
                              << "a.b";
    QTest::addRow("only the extension") << "/d/.csv"
                                        << "";
    // A name shorter than four characters has no four to drop and gives an empty base, not a
    // shorter one.
    QTest::addRow("shorter than four") << "/d/abc"
                                       << "";
    QTest::addRow("in the root") << "/x.csv"
                                 << "x";
    QTest::addRow("nothing confirmed") << ""
                                       << "";
}

void TestWindowParts::resultBase()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QCOMPARE(filenames::resultBase(name), base);
}

void TestWindowParts::folderOf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addRow("subfolder") << "/home/ana/routes.csv"
                               << "/home/ana";
    // The root keeps its separator, so the folder is "/" and never empty.
    QTest::addRow("root keeps its separator") << "/routes.csv"
                                              << "/";
    QTest::addRow("no separator") << "routes.csv"
                                  << "";
    QTest::addRow("empty") << ""
                           << "";
}

void TestWindowParts::folderOf()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QCOMPARE(filenames::folderOf(name), folder);
    // inFolder is only checked when there is a folder; it puts a "/" between folder and name, so
    // the root row expects "//r.csv".
    if (!folder.isEmpty())
        QCOMPARE(filenames::inFolder(folder, QStringLiteral("r.csv")),
                 folder == QLatin1String("/") ? QStringLiteral("//r.csv")
                                              : folder + QStringLiteral("/r.csv"));
}

// ---- The run's input filter -----------------------------------------------------

void TestWindowParts::inputIsDroppedDuringARun_data()
{
    QTest::addColumn<int>("kind");
    // The kind numbers select the branches of the switch in the test.
    QTest::addRow("mouse click") << 0;
    QTest::addRow("key press") << 1;
    QTest::addRow("wheel") << 2;
}

void TestWindowParts::inputIsDroppedDuringARun()
{
    QFETCH(int, kind);
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    button->setGeometry(0, 0, 80, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(button, &QPushButton::clicked);

    // A widget that records what reaches it.
    class Recorder : public QObject {
      public:
        int seen = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (RunInputFilter::isUserInput(event->type()))
                ++seen;
            return false;
        }
    } recorder;
    // Installed on the button, this filter runs only when an event is actually delivered to it;
    // seen stays 0 only if the input is stopped before reaching the button.
    button->installEventFilter(&recorder);

    {
        // Input is sent only while the block exists; it ends at the closing brace.
        RunInputBlock block;
        switch (kind) {
        case 0:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case 1:
            // Focus is given so the Space key reaches the button as it would from a user.
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
            break;
        default: {
            // Built by hand at (5,5) inside the button; an angle delta of 120 eighths of a degree
            // is one wheel notch.
            QWheelEvent wheel(QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent delivers at once, without going through the event queue.
            QApplication::sendEvent(button, &wheel);
            break;
        }
        }
        // Anything queued by the input is processed while the block still exists.
        QCoreApplication::processEvents();
    }
    QCOMPARE(recorder.seen, 0);
    QCOMPARE(clicks.count(), 0);
    // Nothing held back either: once the run is over nothing arrives late.
    QCoreApplication::processEvents();
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(recorder.seen, 0);
}

void TestWindowParts::inputReachesTheRunsOwnBox()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The block stays alive for the whole test, so the box runs while input is being filtered.
    RunInputBlock block;
    std::unique_ptr<QMessageBox> box(makeMessageBox(&window, QMessageBox::Information,
                                                    QStringLiteral("Information"), QStringLiteral("Done")));
    bool answered = false;
    // A zero timer fires inside exec's event loop; the key is only sent if the box really is the
    // active modal widget.
    QTimer::singleShot(0, box.get(), [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == box.get()) {
            QTest::keyClick(box.get(), Qt::Key_Return);
            answered = true;
        }
    });
    // Guard the test against hanging if the box never took the key.
    QTimer::singleShot(5000, box.get(), [&] { box->done(-1); });
    // exec blocks in a nested loop; -1 can only come from the guard timer, so any other result
    // means Return closed the box.
    const int result = box->exec();
    QVERIFY(answered);
    QVERIFY(result != -1);
}

void TestWindowParts::inputFlowsAgainAfterTheRun()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    button->setGeometry(0, 0, 80, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(button, &QPushButton::clicked);
    {
        // Created and destroyed at once, so the click below comes after the block is gone.
        RunInputBlock block;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    // Exactly one click shows that input flows again and nothing from the block's lifetime was
    // replayed.
    QCOMPARE(clicks.count(), 1);
}

void TestWindowParts::stopButtonTakesInputDuringARun_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("enabled"); // the stop button's state
    QTest::addColumn<int>("stops");    // clicks the stop button gets
    QTest::newRow("click on it") << "click" << true << 1;
    QTest::newRow("Space while it has the focus") << "space" << true << 1;
    // Escape is sent to the other button, yet the stop button is expected to receive the click.
    QTest::newRow("Esc on another control") << "escape" << true << 1;
    QTest::newRow("click on another button") << "other" << true << 0;
    QTest::newRow("click on it while disabled") << "click" << false << 0;
    // Disabled, the stop button takes nothing: not a click and not Escape.
    QTest::newRow("Esc while it is disabled") << "escape" << false << 0;
}

// Everything else stays dropped: the other button gets nothing in any case.
void TestWindowParts::stopButtonTakesInputDuringARun()
{
    QFETCH(QString, input);
    QFETCH(bool, enabled);
    QFETCH(int, stops);
    QWidget window;
    auto *other = new QPushButton(QStringLiteral("Go"), &window);
    other->setGeometry(0, 0, 80, 30);
    auto *stop = new QPushButton(QStringLiteral("Stop"), &window);
    stop->setGeometry(90, 0, 80, 30);
    stop->setEnabled(enabled);
    window.show();
    window.activateWindow();
    // The window must be active for focus and key events to be delivered as a user would cause
    // them.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy stopClicks(stop, &QPushButton::clicked);
    QSignalSpy otherClicks(other, &QPushButton::clicked);
    // Focus is only set when enabled, since a disabled button cannot take it.
    if (enabled)
        stop->setFocus();

    {
        // The stop button is handed to the block as the one control that still takes input.
        RunInputBlock block(stop);
        if (input == u"click") {
            QTest::mouseClick(stop, Qt::LeftButton);
        } else if (input == u"space") {
            // With the stop button focused, the Space key goes to it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else if (input == u"escape") {
            QTest::keyClick(other, Qt::Key_Escape);
        } else {
            QTest::mouseClick(other, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
    }
    // otherClicks must stay zero in every row, including the row whose input is aimed at the other
    // button.
    QCOMPARE(stopClicks.count(), stops);
    QCOMPARE(otherClicks.count(), 0);
}

void TestWindowParts::signalsDuringARunBecomeCalls_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestWindowParts::signalsDuringARunBecomeCalls()
{
    QFETCH(int, signal);
    // Passing nullptr as the new action only reads the current disposition, so this records what
    // is installed before the run.
    struct sigaction atRest {};
    QCOMPARE(::sigaction(signal, nullptr, &atRest), 0);
    QList<int> received;
    {
        RunSignals signals_([&](int number) { received << number; });
        // raise delivers the signal before it returns, but the callback is expected to run later,
        // which QTRY_COMPARE waits for by processing events.
        QCOMPARE(::raise(signal), 0);
        QTRY_COMPARE(received, QList<int>{signal});
    }
    // After the object is gone the list still holds exactly one entry, so tearing it down does not
    // deliver the signal again.
    QCOMPARE(received, QList<int>{signal});
    struct sigaction after {};
    QCOMPARE(::sigaction(signal, nullptr, &after), 0);
    // The disposition in force before the run is restored once the run's object is destroyed.
    QVERIFY(after.sa_handler == atRest.sa_handler);
}

// A signal that came just before the run ended is not lost.
void TestWindowParts::signalLeftWaitingIsHandedOnAtTheEnd()
{
    QList<int> received;
    {
        RunSignals signals_([&](int number) { received << number; });
        QCOMPARE(::raise(SIGTERM), 0);
        // Nothing has processed events yet, so the callback cannot have run.
        QVERIFY(received.isEmpty()); // the event loop has not run
    }
    // The pending signal is delivered when the object is destroyed, so it arrives exactly once.
    QCOMPARE(received, QList<int>{SIGTERM});
}

// ---- The bars --------------------------------------------------------------

void TestWindowParts::barsRefuseAMaximumBelowOne()
{
    QProgressBar general, current;
    general.setRange(1, 100);
    current.setRange(1, 100);
    WindowRunProgress progress(&general, &current);
    // Zero and negative maximums are refused and leave the bar as it was, at 100.
    QVERIFY(!progress.setMaximum(trajetix::RunProgress::Bar::General, 0));
    QCOMPARE(general.maximum(), 100);
    QVERIFY(!progress.setMaximum(trajetix::RunProgress::Bar::Current, -5));
    // One is the smallest maximum accepted.
    QVERIFY(progress.setMaximum(trajetix::RunProgress::Bar::General, 1));
    QCOMPARE(general.maximum(), 1);
    QVERIFY(progress.setMaximum(trajetix::RunProgress::Bar::Current, 3));
    QCOMPARE(current.maximum(), 3);
    // The bar's minimum stays 1 throughout; only the maximum is ever changed.
    QCOMPARE(general.minimum(), 1);
}

void TestWindowParts::barsEmptyBelowTheMinimumAndFillAtTheMaximum()
{
    QProgressBar general, current;
    general.setRange(1, 100);
    current.setRange(1, 100);
    WindowRunProgress progress(&general, &current);
    progress.setMaximum(trajetix::RunProgress::Bar::General, 4);
    progress.setPosition(trajetix::RunProgress::Bar::General, 3);
    QCOMPARE(general.value(), 3);
    // After the last of four lines the position is five: the bar stands full.
    progress.setPosition(trajetix::RunProgress::Bar::General, 5);
    // A position past the maximum is clamped, so 5 on a bar of 4 shows 4, the full bar.
    QCOMPARE(general.value(), 4);
    progress.setPosition(trajetix::RunProgress::Bar::General, 0);
    // A position below the range leaves the value under the minimum, which QProgressBar shows as
    // empty.
    QVERIFY(general.value() < general.minimum());
    progress.setPosition(trajetix::RunProgress::Bar::Current, 2);
    QCOMPARE(current.value(), 2);
    // minimum() - 1 is the value QProgressBar::reset leaves behind; setting the Current bar did
    // not touch the General one.
    QCOMPARE(general.value(), general.minimum() - 1);
}

// ---- Message boxes ------------------------------------------------------------

void TestWindowParts::messageBoxLook_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addRow("warning") << int(QMessageBox::Warning) << "Warning";
    QTest::addRow("error") << int(QMessageBox::Critical) << "Error";
    QTest::addRow("information") << int(QMessageBox::Information) << "Information";
    QTest::addRow("escaped error") << int(QMessageBox::Critical) << "Trajetix";
}

void TestWindowParts::messageBoxLook()
{
    QFETCH(int, icon);
    QFETCH(QString, title);
    // Non-Latin text with leading and trailing spaces checks that the text is kept exactly,
    // neither trimmed nor re-encoded.
    const QString text = QStringLiteral(" Потрібно ввести ключ API ");
    std::unique_ptr<QMessageBox> box(makeMessageBox(nullptr, QMessageBox::Icon(icon), title, text));
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->text(), text);
    // Plain text, so nothing in the message is read as markup.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->buttons().size(), 1);
    QAbstractButton *ok = box->buttons().first();
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // The single OK button is both the default and the escape button, so Enter and Esc each close
    // the box with it.
    QCOMPARE(box->defaultButton(), ok);
    QCOMPARE(box->escapeButton(), ok);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
}

void TestWindowParts::messageBoxClosesWithEnterAndEscape_data()
{
    QTest::addColumn<int>("key");
    QTest::addRow("Enter") << int(Qt::Key_Return);
    QTest::addRow("Esc") << int(Qt::Key_Escape);
}

void TestWindowParts::messageBoxClosesWithEnterAndEscape()
{
    QFETCH(int, key);
    std::unique_ptr<QMessageBox> box(
        makeMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("x")));
    // The key is sent from inside exec's loop; the second timer ends the loop if the box ignored
    // it.
    QTimer::singleShot(0, box.get(), [&] { QTest::keyClick(box.get(), Qt::Key(key)); });
    QTimer::singleShot(5000, box.get(), [&] { box->done(-1); });
    box->exec();
    // Both keys land on OK, because it is the default and the escape button alike.
    QCOMPARE(box->clickedButton(), box->buttons().first());
}

void TestWindowParts::questionBoxAnswers_data()
{
    QTest::addColumn<int>("key"); // 0: a click on Yes
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes clicked") << 0 << true;
    // Enter gives No because No is the default button; only a click on Yes answers yes.
    QTest::newRow("Enter takes the default, No") << int(Qt::Key_Return) << false;
    QTest::newRow("Esc is No") << int(Qt::Key_Escape) << false;
}

void TestWindowParts::questionBoxAnswers()
{
    QFETCH(int, key);
    QFETCH(bool, yes);
    const QuestionBox::Question question{QStringLiteral("Trajetix"), QStringLiteral("Stop it?"),
                                         QStringLiteral("Ja"), QStringLiteral("Nein")};
    // The box is built only to check its look; its buttons are sorted before comparing, because
    // their order is set by the style's button layout.
    std::unique_ptr<QMessageBox> look(QtQuestionBox::makeBox(nullptr, question));
    QCOMPARE(look->windowTitle(), QStringLiteral("Trajetix"));
    QCOMPARE(look->text(), QStringLiteral("Stop it?"));
    QCOMPARE(look->icon(), QMessageBox::Question);
    QCOMPARE(look->windowModality(), Qt::ApplicationModal);
    QStringList captions;
    for (QAbstractButton *button : look->buttons())
        captions << button->text();
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));

    // Answered as the user would, in the box the window shows.
    QTimer::singleShot(0, [key] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (key == 0) {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == u"Ja")
                    button->click();
            }
        } else {
            QTest::keyClick(box, Qt::Key(key));
        }
    });
    QTimer::singleShot(5000, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(-1);
    });
    QtQuestionBox real;
    // ask builds and runs its own box; the timers above answer that box, not the look box made
    // earlier.
    QCOMPARE(real.ask(nullptr, question), yes);
}

namespace {

// Runs `answer` on the message box the code under test shows next, once it is up; a box
// left open is closed after a while so that the test cannot hang.
void whenTheBoxIsShown(std::function<void(QMessageBox *)> answer)
{
    // Fires as soon as the event loop of the next modal box runs, so the callback acts on that
    // box.
    QTimer::singleShot(0, [answer] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            answer(box);
    });
    // If the box is still open after five seconds it is closed with -1, so a box that took no
    // answer cannot hang the test.
    QTimer::singleShot(5000, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(-1);
    });
}

// Returns the first button with exactly this caption, or nullptr when none has it.
QAbstractButton *buttonCaptioned(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

} // namespace

void TestWindowParts::failedRequestBoxAnswers_data()
{
    QTest::addColumn<QString>("clicked"); // empty: the key is pressed
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stop");
    // "Anhalten" is the caption the sink's callable supplies for the Stop button in
    // failedRequestBoxAnswers.
    QTest::newRow("Stop clicked") << "Anhalten" << 0 << true;
    QTest::newRow("OK clicked") << "OK" << 0 << false;
    // The keys keep their designed answer: the run goes on.
    QTest::newRow("Enter") << QString() << int(Qt::Key_Return) << false;
    QTest::newRow("Esc") << QString() << int(Qt::Key_Escape) << false;
}

// The real box of a request that got no answer: the designed error box with a Stop button
// in the interface language beside OK.
void TestWindowParts::failedRequestBoxAnswers()
{
    QFETCH(QString, clicked);
    QFETCH(int, key);
    QFETCH(bool, stop);
    const QString text = QStringLiteral("Fehler beim Zugriff auf die Google API!");
    QWidget owner;
    // The callable supplies the Stop caption in the interface language; here it always returns
    // "Anhalten".
    QtMessageSink sink(&owner, [] { return QStringLiteral("Anhalten"); });
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString shownText;
    QStringList captions;
    QString defaultCaption;
    QString escapeCaption;
    // Everything is copied inside the callback, because the box no longer exists once
    // showFailedRequest returns.
    whenTheBoxIsShown([&](QMessageBox *box) {
        title = box->windowTitle();
        icon = box->icon();
        shownText = box->text();
        for (QAbstractButton *button : box->buttons())
            captions << button->text();
        defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        escapeCaption = box->escapeButton() ? box->escapeButton()->text() : QString();
        if (clicked.isEmpty())
            QTest::keyClick(box, Qt::Key(key));
        else if (QAbstractButton *button = buttonCaptioned(box, clicked))
            button->click();
    });
    // Only a click on Stop returns true; OK, Enter and Esc let the run go on.
    QCOMPARE(sink.showFailedRequest(text), stop);
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(shownText, text);
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("Anhalten"), QStringLiteral("OK")}));
    // OK is both the default and the escape button, so Enter and Esc answer like OK.
    QCOMPARE(defaultCaption, QStringLiteral("OK"));
    QCOMPARE(escapeCaption, QStringLiteral("OK"));
}

// The closing box of a run: the designed box with the details below its message, shown as
// they are (a folder may hold what looks like markup), each on a line of its own.
void TestWindowParts::detailsGoBelowTheMessage()
{
    // The markup in the folder name must appear as literal characters, not as bold text.
    const QString path = QStringLiteral("File: /home/ana/<b>rotas</b>/enderecos-Processado.csv");
    const QString details = QStringLiteral("Rows: 2 — found 2, not found 0, refused 0.\n") + path;
    QtMessageSink sink(nullptr, [] { return QStringLiteral("Stop"); });
    QString title;
    QString text;
    QString informative;
    Qt::TextFormat format = Qt::AutoText;
    // room is the informative label's usable width and pathWidth the width the path needs on one
    // line; both stay 0 if the label is not found.
    int room = 0;
    int pathWidth = 0;
    QStringList captions;
    whenTheBoxIsShown([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        informative = box->informativeText();
        // The label is found by the internal object name QMessageBox gives it; if it is missing,
        // format stays AutoText and the check on the format fails.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
            format = label->textFormat();
            room = label->contentsRect().width();
            pathWidth = label->fontMetrics().horizontalAdvance(path);
        }
        for (QAbstractButton *button : box->buttons())
            captions << button->text();
        // Return closes the box so that showMessageWithDetails returns.
        QTest::keyClick(box, Qt::Key_Return);
    });
    sink.showMessageWithDetails(trajetix::MessageKind::Information, QStringLiteral("Done."), details);
    QCOMPARE(title, QStringLiteral("Information"));
    QCOMPARE(text, QStringLiteral("Done."));
    QCOMPARE(informative, details);
    QCOMPARE(format, Qt::PlainText);
    // A message far shorter than the path does not break the path in two.
    QVERIFY2(room >= pathWidth, qPrintable(QStringLiteral("%1 < %2").arg(room).arg(pathWidth)));
    QCOMPARE(captions, QStringList{QStringLiteral("OK")});
}

void TestWindowParts::runDetails_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<qint64>("found");
    QTest::addColumn<qint64>("refused");
    QTest::addColumn<qint64>("failed");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("details");

    // Language indices as the rows use them: 0 Portuguese, 1 English, 3 German, 4 French; digits
    // are grouped the way each language groups them.
    QTest::addRow("English, digits grouped")
        << 1 << qint64(12345) << qint64(0) << qint64(0) << QString()
        << "Rows: 12,345 — found 12,345, not found 0, refused 0.\nFile: /r.csv";
    // The reason line appears only when a reason is given, and 1000 found plus 2 refused gives
    // 1.002 rows.
    QTest::addRow("Portuguese, a reason")
        << 0 << qint64(1000) << qint64(2) << qint64(0) << QStringLiteral("Key *** is invalid.")
        << "Linhas: 1.002 — encontradas 1.000, não encontradas 0, recusadas 2.\nArquivo: /r.csv\n"
           "Motivo informado pelo Google: Key *** is invalid.";
    // The line about rows without an answer appears only when failed is above zero.
    QTest::addRow("German, lines without an answer")
        << 3 << qint64(0) << qint64(2000) << qint64(2000) << QString()
        << "Zeilen: 2.000 — gefunden 0, nicht gefunden 0, abgelehnt 2.000.\nDatei: /r.csv\n"
           "2.000 Zeilen erhielten keine Antwort (Verbindungsfehler).";
    // French groups digits with U+202F, a narrow no-break space, and puts a space before each
    // colon.
    QTest::addRow("French, grouped with a narrow space")
        << 4 << qint64(0) << qint64(1500) << qint64(1) << QStringLiteral("Quota")
        << QStringLiteral("Lignes : 1\u202F500 — trouvées 0, non trouvées 0, refusées 1\u202F500.\n"
                          "Fichier : /r.csv\nMotif indiqué par Google : Quota\n"
                          "1 lignes sont restées sans réponse (échec de connexion).");
}

void TestWindowParts::runDetails()
{
    QFETCH(int, language);
    QFETCH(qint64, found);
    QFETCH(qint64, refused);
    QFETCH(qint64, failed);
    QFETCH(QString, reason);
    QFETCH(QString, details);
    trajetix::RunCounts counts;
    counts.found = found;
    counts.refused = refused;
    counts.failedRequests = failed;
    // The row count is always found plus refused, which is what the first line of details reports.
    counts.lines = found + refused;
    counts.firstRefusalReason = reason;
    QCOMPARE(trajetix::gui::runDetails(counts, QStringLiteral("/r.csv"), language), details);
}

// ---- The address dialog ------------------------------------------------------

void TestWindowParts::addressDialogSetUp()
{
    // The temporary folder gives an existing starting folder and is removed when the test returns.
    QTemporaryDir dir;
    QFileDialog dialog;
    AddressFileDialog::Request request;
    request.initialFolder = dir.path();
    request.fileName = dir.filePath(QStringLiteral("last.csv"));
    // Non-native look is asked for, which must set DontUseNativeDialog.
    request.nativeLook = false;
    QtAddressFileDialog::configure(dialog, request);

    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("csv"));
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
    // Both paths are made canonical so that a temporary folder reached through a symbolic link
    // still compares equal.
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    QCOMPARE(dialog.nameFilters().size(), 1);
    QVERIFY(dialog.nameFilters().first().startsWith(QStringLiteral("Arquivos CSV (")));

    // The pattern takes .csv in any case and nothing else.
    const QString filter = dialog.nameFilters().first();
    // The pattern is the text between the first '(' and the closing ')', which chopped(1) drops.
    const QString pattern = filter.mid(filter.indexOf(QLatin1Char('(')) + 1).chopped(1);
    // wildcardToRegularExpression anchors the whole name, and the match is case-sensitive, so
    // accepting B.CSV must come from the pattern itself.
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern));
    for (const char *name : {"a.csv", "B.CSV", "c.CsV", ".csv"})
        QVERIFY2(match.match(QLatin1String(name)).hasMatch(), name);
    // A longer suffix and a bare csv without a dot are both rejected.
    for (const char *name : {"a.txt", "a.csv.bak", "csv"})
        QVERIFY2(!match.match(QLatin1String(name)).hasMatch(), name);

    // Configuring the same dialog again with native look asked for shows that configure also
    // clears the option, not only sets it.
    QtAddressFileDialog::configure(dialog, AddressFileDialog::Request{QStringLiteral("/"), QString(), true});
    QVERIFY(!dialog.testOption(QFileDialog::DontUseNativeDialog));
}

// QTEST_MAIN creates the application object that the widgets and boxes in these tests need.
QTEST_MAIN(TestWindowParts)
#include "test_window_parts.moc"
