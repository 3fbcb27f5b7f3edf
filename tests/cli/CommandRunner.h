#pragma once

// Runs trajetix-batch as a separate process and collects what it leaves behind.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

struct CommandResult {
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
    QString errText() const { return QString::fromUtf8(err); }
    // Standard error without the run report line a run ends with: the messages alone.
    QString messageText() const { return withoutReport(errText()); }

    static QString withoutReport(const QString &text)
    {
        QStringList lines = text.split(u'\n');
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("Report: ")); });
        return lines.join(u'\n');
    }
};

// The tests' own environment without what would change the command's behaviour: no locale
// that chooses the language (messages and rows are Portuguese unless --language says
// otherwise) and no key from the environment of whoever runs the tests.
inline QProcessEnvironment commandEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "TRAJETIX_API_KEY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// The child runs without the capabilities that let root pass over file permissions, so a
// read-only file is read-only to it as to any other user (CI runs the tests as root). Called
// between fork and exec: system calls only. Without the capabilities to drop, an ordinary
// user, the permission bits bind already.
inline void bindFilePermissions(QProcess &process)
{
    process.setChildProcessModifier([] {
        constexpr unsigned Override[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
        for (const unsigned capability : Override)
            ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
        // Out of the inheritable set too, or the program would get them back.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            for (const unsigned capability : Override) {
                data[0].inheritable &= ~(1u << capability);
                data[0].effective &= ~(1u << capability);
            }
            ::syscall(SYS_capset, &header, data);
        }
    });
}

enum class FilePermissions { AsTheTests, Bind };

inline CommandResult runCommandIn(const QProcessEnvironment &environment, const QString &program,
                                  const QStringList &arguments,
                                  const QByteArray &standardInput = QByteArray(), int timeoutMs = 60000,
                                  FilePermissions permissions = FilePermissions::AsTheTests)
{
    QProcess process;
    if (permissions == FilePermissions::Bind)
        bindFilePermissions(process);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    CommandResult result;
    if (!process.waitForStarted(timeoutMs)) {
        result.crashed = true;
        return result;
    }
    process.write(standardInput);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.crashed = true;
        return result;
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline CommandResult runCommand(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    return runCommandIn(commandEnvironment(), program, arguments, QByteArray(), timeoutMs);
}
