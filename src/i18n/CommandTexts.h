#pragma once

#include <QString>

namespace trajetix {

// Messages of trajetix-batch that the window never shows, in the seven interface languages
// (index 0..6). %1, %2 are filled with QString::arg; each text is one line.
struct CommandTexts {
    QString keyFileUnreadable;        // %1 the key file, %2 the system's reason
    QString keyFileLineTooLong;       // %1 the key file, %2 the most bytes a first line may have
    QString keyFileOpenToOthers;      // %1 the key file, %2 its mode in octal, as 0644
    QString keyPrompt;                // asked on a terminal for --key -; no line break after it
    QString keyInClear;               // %1 the endpoint's scheme, host and port
    QString reportIsAddressFile;      // %1 the report file as given
    QString reportIsResultFile;       // %1 the report file as given
    QString notAResultFile;           // %1 the result file, %2 the number of its first line that is no row
    QString refusedRowsLeft;          // %1 how many rows of the result file are refused
    QString stoppedResumeGoesOn;      // a plain or resumed run stopped by Ctrl-C or SIGTERM
    QString stoppedRetryRefusedAgain; // a --retry-refused run stopped likewise
    // The reasons of our own on the line under a file's message, after "PATH: ".
    QString heldByAnotherRun;      // another run holds the result file
    QString isTheAddressFile;      // the result file leads to the address file
    QString lineTooLong;           // %1 the line's number, %2 its length in bytes
    QString ctrlZEndsFile;         // %1 the line's number, %2 the bytes after the Ctrl-Z
    QString ctrlZEndsInput;        // %1 the line's number; the input's size is not known (a pipe)
    QString tooLongLinesEstimated; // %1 how many lines --estimate found too long to send
    QString rowForAnotherLine;     // %1 the row's and the line's number, %2 the result file
    QString resultFileUnreadable;  // %1 the result file; the system's reason follows on the next line
    QString estimateReadStops;     // %1 the lines read before the one that cannot be read
    QString reportNotWritten;      // %1 the report file; the system's reason follows on the next line
};

const CommandTexts &commandTexts(int language);

} // namespace trajetix
