/*
 * Turns the argument list into a ParsedCommandLine, which is a help or version request, an error
 * text, or a run's CommandOptions checked value by value. The options are declared once in one
 * list, which feeds the parser, the help text and the forgotten-value check alike, so the help
 * lists them in that list's order. Checks run in a fixed order: forgotten values, parser errors,
 * help, version, the --resume/--retry-refused clash, the file count, then each option's value. The
 * first failure returns a fresh Error result, and whatever was gathered so far is dropped.
 */
#include "cli/ParsedCommandLine.h"

#include "cli/ReportFile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

namespace trajetix::cli {

namespace {

// A mode's position in this list is the modeIndex stored; matching ignores case, so "Walking"
// gives 1.
const QStringList modeWords{QStringLiteral("driving"), QStringLiteral("walking"),
                            QStringLiteral("bicycling")};
// In the order of the interface-language index.
const QStringList languageCodes{QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("es"),
                                QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("uk"),
                                QStringLiteral("zh")};

// Every error returns through here, so an Error result carries only its message, with
// default-constructed options.
ParsedCommandLine failure(const QString &text)
{
    ParsedCommandLine result;
    result.action = ParsedCommandLine::Action::Error;
    result.text = text;
    return result;
}

// Help texts are wrapped to this width, descriptions starting at DescriptionColumn.
constexpr int HelpWidth = 79;
// With a width of 79, a wrapped description line holds at most 55 characters after its 24-column
// indent.
constexpr int DescriptionColumn = 24;

// "  term  description" with the description wrapped at word boundaries; a term too wide for
// its column stands on a line of its own.
QString helpItem(const QString &term, const QString &description)
{
    QString text = QStringLiteral("  ") + term;
    // At least two spaces must separate term and description. "  --key=KEY" (11 characters) is
    // padded with 13 spaces to column 24, while a term of 21 or more characters (23 with the
    // indent) is followed by a line break and a fresh indent.
    if (text.size() + 2 > DescriptionColumn)
        text += u'\n' + QString(DescriptionColumn, u' ');
    else
        text += QString(DescriptionColumn - text.size(), u' ');
    qsizetype column = DescriptionColumn;
    bool firstWord = true;
    for (const QString &word : description.split(u' ', Qt::SkipEmptyParts)) {
        // A word moves to the next line when it and its leading space would pass column 79. The
        // first word of a line never moves, so a single word wider than 55 characters runs past
        // the width.
        if (!firstWord && column + 1 + word.size() > HelpWidth) {
            text += u'\n' + QString(DescriptionColumn, u' ');
            column = DescriptionColumn;
            firstWord = true;
        }
        if (!firstWord) {
            text += u' ';
            ++column;
        }
        text += word;
        column += word.size();
        firstWord = false;
    }
    // Each item ends with its own newline, so items can simply be appended one after another.
    return text + u'\n';
}

// "-h, --help" or "--key=KEY".
QString optionTerm(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString term = names.join(QStringLiteral(", "));
    // Only options that take a value show its name; "=" joins it because the parser also accepts
    // the "--key=KEY" form.
    if (!option.valueName().isEmpty())
        term += u'=' + option.valueName();
    return term;
}

// The help in the shape man-page generators read: a usage line, a description, then
// "Options:", "Arguments:", "Environment:", "Exit status:" and "Examples:" sections.
QString helpText(const QString &program, const QList<QCommandLineOption> &options)
{
    QString text =
        QStringLiteral("Usage: ") + program + QStringLiteral(" [options] ADDRESS_FILE RESULT_FILE\n");
    text += QStringLiteral("Asks Google's Distance Matrix service (or the Routes API) for the distance and\n"
                           "the travel time of every \"origin;destination\" line of ADDRESS_FILE and writes\n"
                           "one row per line to RESULT_FILE.\n\nOptions:\n");
    // Options appear in the order of the list passed in, which is the same list the parser is
    // given.
    for (const QCommandLineOption &option : options)
        text += helpItem(optionTerm(option), option.description());
    text += QStringLiteral("\nArguments:\n");
    text += helpItem(QStringLiteral("ADDRESS_FILE"),
                     QStringLiteral("Lines of \"origin;destination\" (a pipe will do). A line "
                                    "longer than 8,000 bytes is not sent: its row is refused."));
    text += helpItem(QStringLiteral("RESULT_FILE"),
                     QStringLiteral("Created, or replaced if it exists (unless --resume or --retry-refused). "
                                    "A file that does not look like a result file is not replaced "
                                    "without --force. One run at a time per file. Beside it, the hidden "
                                    "journal .RESULT_FILE.trajetix (12 bytes a line) lets --resume and "
                                    "--retry-refused refuse an address file that has changed since."));
    text += QStringLiteral("\nEnvironment:\n");
    // Built from KeyVariable rather than a second literal, so the help shows the same name the
    // constant holds.
    text += helpItem(QLatin1String(KeyVariable),
                     QStringLiteral("The API key, when none of --key and --key-file is given. Without "
                                    "any, the key saved by the program's window."));
    text += helpItem(QStringLiteral("LANGUAGE, LC_ALL, LC_MESSAGES, LANG"),
                     QStringLiteral("Without --language: the first of the seven languages named by "
                                    "the entries of LANGUAGE (a list separated by \":\"), then by the "
                                    "first of LC_ALL, LC_MESSAGES and LANG that is set (empty, C and "
                                    "POSIX count as not set); none of them: pt."));
    text += QStringLiteral("\nExit status:\n");
    // These exit statuses are only described here; this parser returns an Action, and the process
    // status is set elsewhere from that outcome.
    text += helpItem(QStringLiteral("0"), QStringLiteral("Every line has a found or a not-found row."));
    text += helpItem(QStringLiteral("1"), QStringLiteral("The run was refused or ended early; a message "
                                                         "says why."));
    text += helpItem(QStringLiteral("2"), QStringLiteral("Wrong command line."));
    text += helpItem(QStringLiteral("3"), QStringLiteral("The run reached its end with refused rows "
                                                         "(refusals and requests without an answer): "
                                                         "--retry-refused asks them again."));
    text += helpItem(QStringLiteral("130, 143"),
                     QStringLiteral("Stopped with Ctrl-C or SIGTERM: the line in work is finished and "
                                    "every row written so far is kept; --resume goes on from there."));
    text += QStringLiteral("\nExamples:\n");
    text += helpItem(program + QStringLiteral(" --mode walking pairs.csv result.csv"),
                     QStringLiteral("A plain run, the key taken from TRAJETIX_API_KEY (set it once, "
                                    "unseen: read -rs TRAJETIX_API_KEY && export TRAJETIX_API_KEY)."));
    text += helpItem(program + QStringLiteral(" --estimate --dedupe pairs.csv"),
                     QStringLiteral("A big run: first what it would send, cost and take."));
    text += helpItem(program + QStringLiteral(" --jobs 8 --dedupe --report run.json pairs.csv result.csv"),
                     QStringLiteral("Then the run itself: 8 requests at a time, identical lines asked once, "
                                    "the run report kept as JSON."));
    text += helpItem(program + QStringLiteral(" --resume pairs.csv result.csv"),
                     QStringLiteral("After Ctrl-C (exit status 130): go on where the run stopped."));
    text += helpItem(program + QStringLiteral(" --retry-refused pairs.csv result.csv"),
                     QStringLiteral("After a run that ended with refused rows (exit status 3): ask them "
                                    "again."));
    return text;
}

// An option that takes a value, given last or followed by another option: its value was
// forgotten (the parser would take that option for the value).
QString forgottenValue(const QStringList &arguments, const QList<QCommandLineOption> &options)
{
    // Collects, without dashes, every name of an option that has a value name, for example "key",
    // "key-file" and "jobs".
    QStringList withValue;
    for (const QCommandLineOption &option : options) {
        if (!option.valueName().isEmpty())
            withValue += option.names();
    }
    // Index 0 is the program name, so the scan starts at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // After "--" every argument is positional, so no later argument is taken for an option.
        if (argument == u"--")
            break;
        // Only the "--name VALUE" form is checked. "--key=KEY" never matches, because mid(2) gives
        // "key=KEY", which is no name in the list.
        if (!argument.startsWith(u"--") || !withValue.contains(argument.mid(2)))
            continue;
        // For "--key --quiet a b" this returns "--key", where the parser would silently take
        // "--quiet" as the key. "--key -" passes, because "-" does not start with "--", so
        // standard input can still be asked for.
        if (i + 1 == arguments.size() || arguments.at(i + 1).startsWith(u"--"))
            return argument;
    }
    return QString();
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    const QCommandLineOption keyOption(
        QStringLiteral("key"),
        QStringLiteral("The API key. Every user of this machine can read it (ps, /proc) while the run lasts: "
                       "prefer --key-file, --key - or TRAJETIX_API_KEY. \"--key -\" reads the first line of "
                       "standard input (on a terminal, asked without echo)."),
        QStringLiteral("KEY"));
    const QCommandLineOption keyFileOption(
        QStringLiteral("key-file"),
        QStringLiteral("The API key is the first line of FILE, without its line end (nothing else is "
                       "removed). Keep FILE private (chmod 600): a warning says when others can read it."),
        QStringLiteral("FILE"));
    const QCommandLineOption modeOption(QStringLiteral("mode"),
                                        QStringLiteral("driving (default), walking or bicycling."),
                                        QStringLiteral("MODE"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral(
            "pt, en, es, de, fr, uk or zh: texts of messages and of the not-found and refused rows "
            "(default: the user's locale when it is one of them, else pt)."),
        QStringLiteral("LANG"));
    const QCommandLineOption serviceOption(
        QStringLiteral("service"),
        QStringLiteral("distance-matrix (default) or routes: the web service asked. A Google Cloud "
                       "project made today can enable only the Routes API."),
        QStringLiteral("SERVICE"));
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("At most N requests (elements) a minute, evenly "
                                                       "spaced, all jobs together (default: 3000 for routes, "
                                                       "no limit for distance-matrix)."),
                                        QStringLiteral("N"));
    const QCommandLineOption endpointOption(
        QStringLiteral("endpoint"),
        QStringLiteral("The chosen service's address, http:// or https:// (for local proxies and tests)."),
        QStringLiteral("URL"));
    const QCommandLineOption caOption(
        QStringLiteral("ca-file"),
        QStringLiteral("An extra trusted certificate authority (PEM) for https addresses."),
        QStringLiteral("FILE"));
    const QCommandLineOption quietOption(
        QStringLiteral("quiet"),
        QStringLiteral("Print only warnings and errors: no progress display, no closing information and "
                       "no report line."));
    const QCommandLineOption forceOption(
        QStringLiteral("force"),
        QStringLiteral("Replace RESULT_FILE even when it does not look like a result file (lines of four "
                       "or more fields separated by \";\"); without it such a file is left as it is."));
    const QCommandLineOption estimateOption(
        QStringLiteral("estimate"),
        QStringLiteral("Read the address file and print what the run would send, cost and take at least "
                       "(\"key: value\" lines); send nothing. RESULT_FILE is needed only with --resume or "
                       "--retry-refused."));
    const QCommandLineOption priceOption(
        QStringLiteral("price-per-1000"),
        QStringLiteral("US dollars per 1,000 requests, for --estimate and the report (default 5.00; "
                       "Google's price list changes)."),
        QStringLiteral("X"));
    const QCommandLineOption resumeOption(
        QStringLiteral("resume"),
        QStringLiteral("Go on with an interrupted run: the complete rows of RESULT_FILE stay as they are, "
                       "a cut last row is dropped, only the lines after them are asked."));
    const QCommandLineOption retryRefusedOption(
        QStringLiteral("retry-refused"),
        QStringLiteral("Ask again only the lines whose row in RESULT_FILE is a refused row; every other "
                       "row stays as it is. The file is replaced whole at the end."));
    const QCommandLineOption dedupeOption(
        QStringLiteral("dedupe"),
        QStringLiteral("Ask identical lines once in the run; each still gets its own row."));
    const QCommandLineOption noRetryOption(
        QStringLiteral("no-retry"),
        QStringLiteral("Do not ask again after OVER_QUERY_LIMIT, UNKNOWN_ERROR, HTTP 429, a server error "
                       "(500, 502, 503, 504) or no answer (by default up to 3 more times, after 1, 2 and 4 s "
                       "or the Retry-After given; a server error that stays is written as refused)."));
    const QCommandLineOption reportOption(QStringLiteral("report"),
                                          QStringLiteral("Write the run report as JSON to FILE."),
                                          QStringLiteral("FILE"));
    // The limit shown in the help is the same MaxJobs that the --jobs check below enforces.
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"),
        QStringLiteral("Requests in flight at once, 1 (default) to %1, each on a connection of its own; "
                       "rows stay in input order.")
            .arg(MaxJobs),
        QStringLiteral("N"));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Print this help and exit."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Print the version and exit."));
    // This order becomes the order of the help's Options section.
    const QList<QCommandLineOption> options{keyOption,     keyFileOption,      modeOption,     languageOption,
                                            serviceOption, rateOption,         endpointOption, caOption,
                                            jobsOption,    quietOption,        estimateOption, priceOption,
                                            resumeOption,  retryRefusedOption, dedupeOption,   noRetryOption,
                                            reportOption,  forceOption,        helpOption,     versionOption};
    QCommandLineParser parser;
    parser.addOptions(options);

    // This runs before parse(), because the parser would accept the option that follows as the
    // missing value and report no error.
    const QString forgotten = forgottenValue(arguments, options);
    if (!forgotten.isEmpty())
        return failure(QStringLiteral("Missing value after '%1'.").arg(forgotten));
    // Unknown options and other syntax errors are reported in the parser's own words.
    if (!parser.parse(arguments))
        return failure(parser.errorText());
    // Help wins over version and over every later check, so "--help" with a wrong number of files
    // still prints the help.
    if (parser.isSet(helpOption)) {
        ParsedCommandLine result;
        result.action = ParsedCommandLine::Action::Help;
        // Only the file name of the program's path goes into the usage line, so a full path is
        // shortened to its last part.
        result.text = helpText(QFileInfo(arguments.value(0)).fileName(), options);
        return result;
    }
    // Version, like help, returns before any file or option value is checked; result.text is left
    // empty here.
    if (parser.isSet(versionOption)) {
        ParsedCommandLine result;
        result.action = ParsedCommandLine::Action::Version;
        return result;
    }

    ParsedCommandLine result;
    CommandOptions &command = result.options;
    command.estimate = parser.isSet(estimateOption);
    // The two modes are exclusive. With neither flag, resultMode keeps the value CommandOptions
    // starts with.
    if (parser.isSet(resumeOption) && parser.isSet(retryRefusedOption))
        return failure(QStringLiteral("--resume and --retry-refused cannot be used together: finish the run "
                                      "with --resume, then ask the refused rows again."));
    if (parser.isSet(resumeOption))
        command.resultMode = ResultMode::Resume;
    else if (parser.isSet(retryRefusedOption))
        command.resultMode = ResultMode::RetryRefused;

    const QStringList files = parser.positionalArguments();
    // An estimate of a plain run needs no result file.
    const bool resultOptional = command.estimate && command.resultMode == ResultMode::Replace;
    // Two files are needed, except for an estimate of a plain run, which also accepts one.
    // "--estimate a.csv" passes, but "--estimate --resume a.csv" fails, because --resume reads
    // RESULT_FILE.
    if (files.size() != 2 && !(resultOptional && files.size() == 1))
        return failure(QStringLiteral("Expected ADDRESS_FILE and RESULT_FILE, got %1 file argument(s).")
                           .arg(files.size()));
    command.addressPath = files.at(0);
    // value(1) gives an empty string when only the address file was given.
    command.resultPath = files.value(1);

    if (parser.isSet(keyOption)) {
        const QString key = parser.value(keyOption);
        // A lone "-" is no key: it asks for the key from standard input. Nothing here rejects
        // --key together with --key-file; both are stored as given.
        if (key == u"-")
            command.keys.fromStandardInput = true;
        else
            command.keys.key = key;
    }
    if (parser.isSet(keyFileOption))
        command.keys.keyFile = parser.value(keyFileOption);
    if (parser.isSet(modeOption)) {
        const QString mode = parser.value(modeOption);
        // Matching ignores case. An unknown word gives -1 from indexOf and is rejected; the
        // message quotes the word as typed.
        command.modeIndex = int(modeWords.indexOf(mode.toLower()));
        if (command.modeIndex < 0)
            return failure(
                QStringLiteral("Unknown travel mode '%1': use driving, walking or bicycling.").arg(mode));
    }
    if (parser.isSet(languageOption)) {
        const QString language = parser.value(languageOption);
        // The stored language is the code's position in languageCodes, the same order
        // LocaleLanguage uses for its codes.
        command.language = int(languageCodes.indexOf(language.toLower()));
        if (command.language < 0)
            return failure(
                QStringLiteral("Unknown language '%1': use pt, en, es, de, fr, uk or zh.").arg(language));
    }
    if (parser.isSet(serviceOption)) {
        // The value is compared in lower case, but the error quotes it as typed.
        const QString service = parser.value(serviceOption).toLower();
        if (service == QLatin1String("distance-matrix"))
            command.service = ServiceChoice::DistanceMatrix;
        else if (service == QLatin1String("routes"))
            command.service = ServiceChoice::Routes;
        else
            return failure(QStringLiteral("Unknown service '%1': use distance-matrix or routes.")
                               .arg(parser.value(serviceOption)));
    }
    if (parser.isSet(rateOption)) {
        bool ok = false;
        const QString rate = parser.value(rateOption);
        // Spaces around the number are trimmed first. Zero, negatives and non-numbers fail, and no
        // upper limit is checked here.
        command.rate = rate.trimmed().toInt(&ok);
        if (!ok || command.rate < 1)
            return failure(QStringLiteral("The rate must be a whole number of requests a minute, 1 or more, "
                                          "not '%1'.")
                               .arg(rate));
    }
    if (parser.isSet(endpointOption)) {
        command.endpoint = parser.value(endpointOption);
        const QUrl url(command.endpoint, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            url.host().isEmpty() || url.hasQuery() || url.hasFragment())
            return failure(QStringLiteral(
                "The endpoint must be an http:// or https:// address without query or fragment."));
    }
    if (parser.isSet(caOption)) {
        command.caFile = parser.value(caOption);
        // The file is only checked here for being a readable regular file; its PEM content is not
        // read.
        const QFileInfo ca(command.caFile);
        if (!ca.isFile() || !ca.isReadable())
            return failure(QStringLiteral("The CA file '%1' cannot be read.").arg(command.caFile));
    }
    if (parser.isSet(jobsOption)) {
        const QString jobs = parser.value(jobsOption);
        bool ok = false;
        // The value must be a whole number from 1 to MaxJobs; anything toInt rejects fails the
        // check.
        command.jobs = jobs.toInt(&ok);
        if (!ok || command.jobs < 1 || command.jobs > MaxJobs)
            return failure(QStringLiteral("--jobs must be a whole number from 1 to %1, not '%2'.")
                               .arg(MaxJobs)
                               .arg(jobs));
    }
    if (parser.isSet(priceOption)) {
        // An empty optional means parseDollars did not accept the text as a dollar amount; the
        // error quotes the value as typed.
        const std::optional<qint64> price = money::parseDollars(parser.value(priceOption));
        if (!price)
            return failure(QStringLiteral("The price per 1,000 requests must be a number of dollars such as "
                                          "5.00 or 4.125 (0 to 100000), not '%1'.")
                               .arg(parser.value(priceOption)));
        command.pricePer1000 = *price;
    }
    if (parser.isSet(reportOption)) {
        command.reportPath = parser.value(reportOption);
        // The report path is checked for writability now, so a bad path ends the parse with an
        // error before any run starts.
        if (!ReportFile::canWrite(command.reportPath))
            return failure(
                QStringLiteral("The report file '%1' cannot be written there.").arg(command.reportPath));
    }
    command.dedupe = parser.isSet(dedupeOption);
    // Retrying is on unless --no-retry is given; the other flags are plain presence tests.
    command.retry = !parser.isSet(noRetryOption);
    command.quiet = parser.isSet(quietOption);
    command.force = parser.isSet(forceOption);
    // Run is set only here, after every check has passed; each earlier return is Help, Version or
    // Error.
    result.action = ParsedCommandLine::Action::Run;
    return result;
}

} // namespace trajetix::cli
