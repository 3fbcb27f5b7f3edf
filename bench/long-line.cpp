// trajetix-bench-long-line [--megabytes N] [--no-limit] [--encoding cp1252|utf8|utf16]:
// runs the batch over an address file of one line of N MB between two short ones, as the
// command runs it, and prints the process's peak memory. Each way of reading goes in a
// process of its own (bench/long-line runs them), since the peak is the process's.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstring>

#include "ProcessStatus.h"
#include "batch/BatchRun.h"
#include "batch/ProgressState.h"
#include "i18n/MessageSlots.h"
#include "support/BatchFakes.h"

namespace {

using namespace trajetix;

// Answers every pair at once as found, holding what it is given as a real service would.
class InstantService : public RouteService {
  public:
    void setKey(const QString &key) override { m_key = key; }
    void setMode(const QString &mode) override { m_mode = mode; }
    // Keeps the pair as given, so send() and readAddressesAndElement() work from the same strings
    // a real call would have received.
    void setPair(const QString &origin, const QString &destination) override
    {
        m_origin = origin;
        m_destination = destination;
    }
    bool send() override
    {
        // The query a request would carry.
        m_query = QUrl::toPercentEncoding(m_origin) + QUrl::toPercentEncoding(m_destination);
        return true;
    }
    bool readStatus(QString &status) override
    {
        status = QStringLiteral("OK");
        return true;
    }
    bool readAddressesAndElement(QString &origin, QString &destination, QString &element) override
    {
        // Only the first 40 characters of each address come back, so the answer stays short
        // however long the sent line was.
        origin = m_origin.left(40);
        destination = m_destination.left(40);
        element = QStringLiteral("OK");
        return true;
    }
    bool readDistanceAndDuration(QString &distance, QString &duration) override
    {
        distance = QStringLiteral("1 km");
        duration = QStringLiteral("2 mins");
        return true;
    }

  private:
    QString m_key, m_mode, m_origin, m_destination;
    QByteArray m_query;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    int megabytes = 50;
    bool limit = true;
    QString encoding = QStringLiteral("cp1252");
    // An unknown argument, or --megabytes or --encoding with no value after it, prints the usage
    // and exits with 2. A non-numeric N reads as 0, which leaves the middle line as just "Rua C;".
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--megabytes") && i + 1 < arguments.size())
            megabytes = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--no-limit"))
            limit = false;
        else if (arguments.at(i) == QLatin1String("--encoding") && i + 1 < arguments.size())
            encoding = arguments.at(++i);
        else {
            std::fputs("usage: trajetix-bench-long-line [--megabytes N] [--no-limit] "
                       "[--encoding cp1252|utf8|utf16]\n",
                       stderr);
            return 2;
        }
    }

    // The folder and both files in it are removed when it goes out of scope at the end of main,
    // after the figures are printed.
    QTemporaryDir folder;
    const QString addresses = folder.filePath(QStringLiteral("addresses.csv"));
    {
        // Written in pieces, so the bench itself never holds the line.
        QFile file(addresses);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        const bool utf16 = encoding == QLatin1String("utf16");
        // For utf16 each ASCII byte becomes a little-endian code unit with a zero high byte. For
        // example, "Rua" (3 bytes) is written as the 6 bytes R,0,u,0,a,0, so the long line takes
        // 2N MB on disk.
        const auto put = [&](const QByteArray &ascii) {
            if (!utf16) {
                file.write(ascii);
                return;
            }
            QByteArray units(ascii.size() * 2, '\0');
            for (qsizetype i = 0; i < ascii.size(); ++i)
                units[2 * i] = ascii.at(i);
            file.write(units);
        };
        // The UTF-8 or UTF-16LE byte order mark; cp1252, like any other name given, gets no mark
        // and plain bytes.
        if (encoding == QLatin1String("utf8"))
            file.write("\xEF\xBB\xBF");
        else if (utf16)
            file.write("\xFF\xFE");
        // Three lines; the middle one is "Rua C;" followed by N pieces of 1 MiB of 'x', so its
        // destination half carries the whole size.
        put("Rua A, 10;Rua B, 20\r\n");
        const QByteArray piece(1024 * 1024, 'x');
        put("Rua C;");
        for (int i = 0; i < megabytes; ++i)
            put(piece);
        put("\r\nRua D, 30;Rua E, 40\r\n");
    }

    InstantService service;
    batchtest::RecordingSink messages;
    ProgressState progress;
    BatchRun run(service, messages, progress, messageSlots(English));
    LongRunOptions options;
    options.lineLimit = limit ? LongestSentLine : 0;
    run.setLongRunOptions(options);
    BatchInput input;
    input.key = QStringLiteral("bench-key");
    input.addressPath = addresses;
    input.resultPath = folder.filePath(QStringLiteral("result.csv"));
    // Matches the three lines written above.
    input.lineCount = 3;
    // VmHWM only ever rises, so the figure taken here is the peak before the run, and the one
    // printed afterwards covers the run as well.
    const qint64 before = processStatusKiB("VmHWM");
    QElapsedTimer clock;
    clock.start();
    const BatchOutcome outcome = run.run(input);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("%d MB line, %s, %s: peak %.1f MB (%.1f MB before the run), %lld rows, %lld refused, "
                "%.2f s%s\n",
                megabytes, qPrintable(encoding), limit ? "limit 8,000 bytes" : "no limit",
                double(processStatusKiB("VmHWM")) / 1024, double(before) / 1024, run.counts().lines,
                run.counts().refused, seconds,
                outcome == BatchOutcome::Completed ? "" : " (the run did not complete)");
    // Exit code 0 only when the run completed, so a caller can tell a finished run from a stopped
    // one.
    return outcome == BatchOutcome::Completed ? 0 : 1;
}
