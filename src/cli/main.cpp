// trajetix-batch: the window's batch run without a window.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "about/ProgramInfo.h"
#include "batch/BatchRun.h"
#include "batch/LineCounter.h"
#include "batch/RunPlan.h"
#include "batch/RunReport.h"
#include "cli/AddressCopy.h"
#include "cli/ChooseApiKey.h"
#include "cli/ClearTextEndpoint.h"
#include "cli/ConsoleSink.h"
#include "cli/Estimate.h"
#include "cli/LineReporter.h"
#include "cli/LocaleLanguage.h"
#include "cli/ParsedCommandLine.h"
#include "cli/PrintLine.h"
#include "cli/ReportFile.h"
#include "cli/ResultFileLook.h"
#include "cli/RunMessages.h"
#include "cli/SameFile.h"
#include "cli/StopSignals.h"
#include "cli/TerminalProgress.h"
#include "i18n/CommandTexts.h"
#include "i18n/MessageSlots.h"
#include "services/BetaNotice.h"
#include "services/MakeRouteService.h"
#include "services/ServiceChoice.h"
#include "settings/WindowSettings.h"

using namespace trajetix;

namespace {

enum ExitStatus { Success = 0, Failure = 1, UsageError = 2, RefusedRowsLeft = 3 };

int usageError(const QString &text)
{
    cli::printLine(stderr, QStringLiteral("Error: ") + text);
    cli::printLine(stderr, QStringLiteral("Try 'trajetix-batch --help'."));
    return UsageError;
}

int requestsPerMinute(const cli::CommandOptions &options)
{
    if (options.rate > 0)
        return options.rate;
    const int paced = defaultElementsPerMinute(options.service);
    return paced > 0 ? paced : cli::DistanceMatrixPerMinute;
}

// --estimate: the run's own reading of the files, and nothing sent.
int printEstimate(const cli::CommandOptions &options, const MessageSlots &texts,
                  const CommandTexts &commandText, MessageSink &messages)
{
    RunPlan plan;
    FileError error;
    if (!makeRunPlan(options.addressPath, options.resultPath, options.resultMode, options.dedupe, plan, error,
                     LongestSentLine)) {
        messages.showMessageWithDetails(MessageKind::Error, texts.msgdlgbtnArquivoEnderecosErro,
                                        cli::fileErrorDetails(error, commandText));
        return Failure;
    }
    if (!plan.problem.isEmpty()) {
        messages.showMessageWithDetails(
            MessageKind::Error, cli::planRefusal(plan, error, options.resultPath, commandText),
            error.isSet() ? cli::fileErrorDetails(error, commandText) : QString());
        return Failure;
    }
    if (plan.addressReadError)
        messages.showMessage(MessageKind::Warning,
                             commandText.estimateReadStops.arg(QString::number(plan.addressLines)));
    if (plan.tooLongLines > 0)
        messages.showMessage(MessageKind::Warning,
                             commandText.tooLongLinesEstimated.arg(QString::number(plan.tooLongLines)));
    if (plan.ctrlZ) {
        const QString cut = cli::ctrlZWarning(*plan.ctrlZ, commandText);
        if (!cut.isEmpty())
            messages.showMessage(MessageKind::Warning, cut);
    }
    cli::Estimate estimate;
    // Lines too long to send get their refused rows without a request.
    estimate.lines = plan.linesToAsk + plan.tooLongLines;
    estimate.requests = options.dedupe ? plan.duplicates.distinct() : plan.linesToAsk;
    estimate.pricePer1000 = options.pricePer1000;
    estimate.requestsPerMinute = requestsPerMinute(options);
    const QByteArray text = estimate.text().toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return Success;
}

// The report would replace the address file or the result file: a command-line error.
QString reportClash(const cli::CommandOptions &options, const CommandTexts &texts)
{
    if (options.reportPath.isEmpty())
        return QString();
    if (cli::namesSameFile(options.reportPath, options.addressPath))
        return texts.reportIsAddressFile.arg(options.reportPath);
    if (cli::namesSameFile(options.reportPath, options.resultPath))
        return texts.reportIsResultFile.arg(options.reportPath);
    return QString();
}

// The refused rows a run that reached its end leaves in the result file: those it wrote,
// and for a resumed run those of the rows it kept (as many as --retry-refused would ask).
qint64 refusedRowsAtEnd(const RunCounts &counts)
{
    return counts.refused + counts.keptRefused;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trajetix-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAJETIX_VERSION));

    const cli::ParsedCommandLine command = cli::parseCommandLine(QCoreApplication::arguments());
    switch (command.action) {
    case cli::ParsedCommandLine::Action::Help:
        std::fputs(command.text.toUtf8().constData(), stdout);
        return Success;
    case cli::ParsedCommandLine::Action::Version:
        std::fputs(ProgramInfo::versionText(QCoreApplication::applicationName()).toUtf8().constData(),
                   stdout);
        return Success;
    case cli::ParsedCommandLine::Action::Error:
        return usageError(command.text);
    case cli::ParsedCommandLine::Action::Run:
        break;
    }
    cli::CommandOptions options = command.options;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (options.language < 0)
        options.language = cli::languageFromEnvironment(environment);
    const MessageSlots &texts = messageSlots(options.language);
    const CommandTexts &commandText = commandTexts(options.language);

    // Nothing is read, sent or touched before this.
    const QString clash = reportClash(options, commandText);
    if (!clash.isEmpty())
        return usageError(clash);

    cli::TerminalProgress progress(stderr, !options.quiet && ::isatty(STDERR_FILENO));
    cli::ConsoleSink messages(stderr, &progress, options.quiet);

    if (options.estimate)
        return printEstimate(options, texts, commandText, messages);

    const QString inClear = cli::clearTextEndpoint(options.endpoint);
    if (!inClear.isEmpty())
        messages.showMessage(MessageKind::Warning, commandText.keyInClear.arg(inClear));

    // A run that replaces the result file leaves a file that is no result file (the address
    // file, given in the wrong place) as it is.
    if (options.resultMode == ResultMode::Replace && !options.force) {
        const cli::ResultFileLook look = cli::lookAtResultFile(options.resultPath);
        if (look.verdict == cli::ResultFileLook::Verdict::NotResult) {
            messages.showMessage(MessageKind::Error, commandText.notAResultFile.arg(
                                                         options.resultPath, QString::number(look.line)));
            return Failure;
        }
    }

    const std::optional<QString> key = cli::chooseApiKey(
        options.keys, environment, [] { return savedApiKey(); }, messages, commandText);
    if (!key) {
        cli::printLine(stderr, QStringLiteral("Try 'trajetix-batch --help'."));
        return UsageError;
    }

    // An address file that can be read only once (a pipe) is counted, planned and run from
    // a copy; messages still name it as it was given.
    cli::AddressCopy addressCopy;
    QString addressPath = options.addressPath;
    if (cli::AddressCopy::isNeeded(addressPath)) {
        if (!addressCopy.make(addressPath, QDir::tempPath())) {
            messages.showMessageWithDetails(MessageKind::Error, texts.msgdlgbtnArquivoEnderecosErro,
                                            cli::fileErrorDetails(addressCopy.error(), commandText));
            return Failure;
        }
        addressPath = addressCopy.path();
    }
    const auto details = [&](FileError error) {
        if (error.path == addressPath)
            error.path = options.addressPath;
        return cli::fileErrorDetails(error, commandText);
    };

    // The progress maximum is counted as the window counts an address file it accepts.
    FileError countError;
    const std::optional<int> lineCount = countAddressLines(addressPath, &countError);
    if (!lineCount) {
        messages.showMessageWithDetails(MessageKind::Error, texts.msgdlgbtnArquivoEnderecosErro,
                                        details(countError));
        return Failure;
    }

    ServiceOptions serviceOptions;
    serviceOptions.settings.endpoint = options.endpoint; // empty: the service's own
    serviceOptions.settings.caFile = options.caFile;
    serviceOptions.elementsPerMinute = options.rate;
    // One pacing for the whole run: several jobs together keep to the rate.
    serviceOptions.pacer = makeRequestPacer(options.service, options.rate);
    serviceOptions.stop = &cli::stopRequested();
    // Unattended: passing refusals and passing faults are asked again, then written as
    // refused rows, and the run goes on.
    serviceOptions.retries = options.retry ? DefaultRetries : 0;
    serviceOptions.retryPassingFaults = options.retry;
    const std::unique_ptr<RouteService> service = makeRouteService(options.service, serviceOptions);
    cli::LineReporter reporter(messages, commandText);
    reporter.setNoticeBeforeFirstRequest(betaNotice(options.service, options.modeIndex, options.language));

    BatchInput input;
    input.key = *key;
    input.addressPath = addressPath;
    input.resultPath = options.resultPath;
    input.modeIndex = options.modeIndex;
    input.lineCount = *lineCount;
    input.resultMode = options.resultMode;

    cli::catchStopSignals();
    BatchRun run(*service, messages, progress, texts);
    run.setStopFlag(&cli::stopRequested());
    run.setObserver(&reporter);
    // The file that failed, and why, under the message that says the run failed.
    const auto failedFile = [&run, &details] {
        return run.fileError().isSet() ? details(run.fileError()) : QString();
    };
    run.setClosingDetails([&failedFile](const RunCounts &) { return failedFile(); });
    run.setRefusalText([&run, &options, &commandText](const RunPlan &plan) {
        return cli::planRefusal(plan, run.fileError(), options.resultPath, commandText);
    });
    if (options.jobs > 1)
        run.setJobs(options.jobs, [choice = options.service, serviceOptions] {
            return makeRouteService(choice, serviceOptions);
        });
    LongRunOptions longRun;
    longRun.dedupe = options.dedupe;
    longRun.durable = true;
    // A request could not carry a longer line: its row is refused without one.
    longRun.lineLimit = LongestSentLine;
    run.setLongRunOptions(longRun);

    QElapsedTimer clock;
    clock.start();
    const BatchOutcome outcome = run.run(input);

    int status = Failure;
    switch (outcome) {
    case BatchOutcome::Completed:
        status = Success;
        break;
    case BatchOutcome::Stopped:
        status = cli::exitStatusForStop();
        break;
    case BatchOutcome::Aborted:
        break;
    case BatchOutcome::OpenFailed:
    case BatchOutcome::Refused: {
        // Under the message the run showed: which file, and why.
        const QString details = failedFile();
        if (!details.isEmpty())
            cli::printLine(stderr, details);
        return Failure; // nothing was asked: nothing to report
    }
    case BatchOutcome::NotStarted:
        return Failure;
    }

    RunReport report;
    report.counts = run.counts();
    report.seconds = double(clock.nsecsElapsed()) / 1e9;
    report.pricePer1000 = options.pricePer1000;
    if (!options.quiet)
        cli::printLine(stderr, report.line());
    const qint64 refused = outcome == BatchOutcome::Completed ? refusedRowsAtEnd(report.counts) : 0;
    if (refused > 0)
        status = RefusedRowsLeft;
    if (!options.reportPath.isEmpty()) {
        const QString reason = cli::ReportFile::write(options.reportPath, report.json());
        if (!reason.isEmpty()) {
            messages.showMessageWithDetails(MessageKind::Error,
                                            commandText.reportNotWritten.arg(options.reportPath),
                                            cli::pathAndReason(options.reportPath, reason));
            if (status == Success || status == RefusedRowsLeft)
                status = Failure;
        }
    }
    // The last line says what to do next.
    if (outcome == BatchOutcome::Stopped)
        messages.showMessage(MessageKind::Warning, options.resultMode == ResultMode::RetryRefused
                                                       ? commandText.stoppedRetryRefusedAgain
                                                       : commandText.stoppedResumeGoesOn);
    else if (refused > 0)
        messages.showMessage(MessageKind::Warning, commandText.refusedRowsLeft.arg(refused));
    return status;
}
