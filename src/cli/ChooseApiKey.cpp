/*
 * Picks the API key from the first source the options give. A key file or standard input is read
 * with readKeyLine, and on a terminal the key is typed with echo switched off. Signal handlers
 * installed only while the prompt waits put the terminal settings back if the process is ended
 * mid-typing. Unreadable files, over-long lines and loosely protected key files are reported
 * through the message sink, never with the key in the text.
 */
#include "cli/ChooseApiKey.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "cli/KeyLine.h"
#include "files/PosixFile.h"

namespace trajetix::cli {

namespace {

// The terminal's settings while the key is typed without echo, put back by a signal that
// ends the process meanwhile (the shell would otherwise be left without echo).
struct termios savedTerminal;
// Set only while echo is off, so a handler that fires outside that window leaves the terminal
// untouched.
volatile sig_atomic_t echoIsOff = 0;
constexpr int PromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// After restoring the settings, the default action is reinstated and the signal raised again, so
// the process still ends with that signal's usual status.
extern "C" void restoreEchoAndDie(int signal)
{
    if (echoIsOff)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

KeyLine askOnTerminal(const QString &prompt)
{
    const QByteArray bytes = prompt.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);

    // The handlers in place before the prompt are saved here and restored after reading, so the
    // echo-restoring handlers never outlive the prompt.
    struct sigaction previous[std::size(PromptSignals)];
    struct sigaction action {};
    action.sa_handler = restoreEchoAndDie;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(PromptSignals); ++i)
        ::sigaction(PromptSignals[i], &action, &previous[i]);
    const bool echoChanged = ::tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    if (echoChanged) {
        struct termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // Raised before the change, so a signal arriving during tcsetattr still restores the saved
        // settings; TCSAFLUSH also discards anything typed ahead of the prompt.
        echoIsOff = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    KeyLine line = readKeyLine(STDIN_FILENO);
    if (echoChanged) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoIsOff = 0;
    }
    for (size_t i = 0; i < std::size(PromptSignals); ++i)
        ::sigaction(PromptSignals[i], &previous[i], nullptr);
    // The Enter typed was not echoed.
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return line;
}

std::optional<QString> keyFromFile(const QString &fileName, MessageSink &messages, const CommandTexts &texts)
{
    const int fd = posixfile::openForReading(fileName);
    if (fd < 0) {
        messages.showMessage(MessageKind::Error,
                             texts.keyFileUnreadable.arg(fileName, posixfile::systemErrorText(errno)));
        return std::nullopt;
    }
    struct stat st {};
    // Only regular files are checked. The permission bits are shown as four octal digits, e.g.
    // mode 0644 prints as "0644", a file that anyone may read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IRGRP | S_IROTH)) != 0)
        messages.showMessage(
            MessageKind::Warning,
            texts.keyFileOpenToOthers.arg(
                fileName, QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))));
    const KeyLine line = readKeyLine(fd);
    posixfile::closeFile(fd);
    switch (line.status) {
    case KeyLine::Status::Read:
        return QString::fromUtf8(line.text);
    case KeyLine::Status::TooLong:
        messages.showMessage(MessageKind::Error,
                             texts.keyFileLineTooLong.arg(fileName, QString::number(MaxKeyLineBytes)));
        return std::nullopt;
    // Falls through to the unreadable-file message, using the error number saved by readKeyLine,
    // because errno may have changed since then, for instance in closeFile.
    case KeyLine::Status::Failed:
        break;
    }
    messages.showMessage(MessageKind::Error,
                         texts.keyFileUnreadable.arg(fileName, posixfile::systemErrorText(line.errorNumber)));
    return std::nullopt;
}

} // namespace

std::optional<QString> chooseApiKey(const KeyOptions &options, const QProcessEnvironment &environment,
                                    const std::function<QString()> &savedKey, MessageSink &messages,
                                    const CommandTexts &texts)
{
    // An explicit --key wins even when its value is empty.
    if (options.key)
        return *options.key;
    if (!options.keyFile.isEmpty())
        return keyFromFile(options.keyFile, messages, texts);
    if (options.fromStandardInput) {
        const KeyLine line =
            ::isatty(STDIN_FILENO) ? askOnTerminal(texts.keyPrompt) : readKeyLine(STDIN_FILENO);
        // Nothing to read gives an empty key, which the run refuses with its own warning.
        return line.status == KeyLine::Status::Read ? QString::fromUtf8(line.text) : QString();
    }
    const QString fromEnvironment = environment.value(QLatin1String(KeyVariable));
    // An empty variable counts as unset, so the saved key is used instead.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return savedKey();
}

} // namespace trajetix::cli
