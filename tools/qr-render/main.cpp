// qr-render - draws the symbol that qr wrote to file.tmp as a picture people
// can scan: coloured half blocks in a terminal, text, SVG, PNG or PBM.
#include "bitmap.h"
#include "command_line.h"
#include "destination.h"
#include "exit_status.h"
#include "file_io.h"
#include "qr_picture.h"
#include "safe_output.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using qrtools::kStatusInput;
using qrtools::kStatusOutput;
using qrtools::kStatusUsage;

// Runs the command from its arguments to a finished picture: settle the destination and format,
// read and parse the bitmap, check the size and colours, then draw between Begin and Finish. The
// steps report trouble as text, with an empty string for success, and a problem ends the run with
// a message on stderr and a status that tells usage, input and output errors apart. Warnings about
// size and contrast go to stderr too, but do not stop the run.
int Fail(int status, const std::string &message) {
    std::fprintf(stderr, "qr-render: %s\n", message.c_str());
    return status;
}

int Run(int argc, char **argv) {
    using namespace qrrender;
    using namespace qrtools;

    CommandLine commandLine;
    // With an argc of 0 the range is empty; otherwise it starts after the program name.
    const std::string usageProblem = ParseCommandLine(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), commandLine);
    if (!usageProblem.empty()) {
        std::fprintf(stderr, "qr-render: %s\n%sTry 'qr-render --help' for more information.\n",
                     usageProblem.c_str(), UsageLine());
        return kStatusUsage;
    }
    if (commandLine.action == CommandLine::Action::kHelp) {
        return WriteToStandardOutput(HelpText()).empty() ? 0 : kStatusOutput;
    }
    if (commandLine.action == CommandLine::Action::kVersion) {
        return WriteToStandardOutput("qr-render " QR_RENDER_VERSION "\n").empty() ? 0
                                                                                  : kStatusOutput;
    }

    commandLine.look.escapes = ColourEscapesWanted();

    // Checked before any reading, so a mistake costs nothing and writes
    // nothing.
    SafeOutput output;
    output.SetRefuseWriteProtected(!commandLine.force);
    std::string problem = ResolveDestination(commandLine.output, output);
    if (!problem.empty()) {
        return Fail(kStatusOutput, problem);
    }
    if (!commandLine.formatGiven) {
        commandLine.format = DefaultType(commandLine.output, output, problem);
        if (!problem.empty()) {
            return Fail(kStatusUsage, problem);
        }
    }
    // Collects which options were given rather than their values. Inversion has no flag of its
    // own, so a nonzero invert counts as given.
    const unsigned given = (commandLine.coloursGiven ? QR_PICTURE_GIVEN_COLOURS : 0U) |
                           (commandLine.scaleGiven ? QR_PICTURE_GIVEN_SCALE : 0U) |
                           (commandLine.marginGiven ? QR_PICTURE_GIVEN_MARGIN : 0U) |
                           (commandLine.look.invert != 0 ? QR_PICTURE_GIVEN_INVERT : 0U) |
                           commandLine.pictureGiven;
    problem = CheckOutput(commandLine.format, given, output);
    if (!problem.empty()) {
        return Fail(kStatusUsage, problem);
    }

    std::string bytes;
    problem = ReadInputFile(commandLine.input, bytes);
    struct stat info {};
    // lstat does not follow links, so a dangling link under the default name counts as present and
    // gets the ordinary read error.
    const bool missingDefault = !problem.empty() && !commandLine.inputGiven &&
                                lstat(commandLine.input.c_str(), &info) != 0 && errno == ENOENT;
    Symbol symbol;
    if (problem.empty()) {
        // A width above 0 fixes the size and the bytes must match it; otherwise the size is worked
        // out from the bytes.
        problem = commandLine.width > 0
                      ? ParseBitmap(bytes, commandLine.width, commandLine.height, symbol)
                      : ParseAnyBitmap(bytes, symbol);
    }
    // Micro QR (at most 17 modules square) and rMQR need a quiet zone of 2.
    if (problem.empty() && !commandLine.marginGiven &&
        (symbol.Rows() != symbol.width || symbol.width < 21)) {
        // This has to wait for the parse, which supplies the size: R7x43 is not square and M4 is
        // 17 wide, so both get 2, while version 1 at 21 by 21 keeps its margin.
        commandLine.look.margin = 2;
    }
    // Must come before the general check below: problem is set in this case too, and would give
    // the less helpful message.
    if (missingDefault) {
        return Fail(kStatusInput, "there is no file.tmp here: run qr TEXT first to make it, or "
                                  "give a FILE (qr-encode -t bitmap writes one)");
    }
    if (!problem.empty()) {
        return Fail(kStatusInput,
                    (commandLine.input == "-" ? "standard input" : commandLine.input) + ": " +
                        problem);
    }
    std::string sizeWarning;
    problem = CheckSize(commandLine.format, symbol.width, commandLine.look, sizeWarning);
    if (!problem.empty()) {
        return Fail(kStatusUsage, problem);
    }
    if (!sizeWarning.empty()) {
        std::fprintf(stderr, "qr-render: %s\n", sizeWarning.c_str());
    }
    if (commandLine.coloursGiven) {
        const std::string warning = ContrastWarning(commandLine.look);
        if (!warning.empty()) {
            std::fprintf(stderr, "qr-render: %s\n", warning.c_str());
        }
    }

    // Every check that can refuse the picture comes before this, so a refused one never reaches
    // Begin.
    problem = output.Begin();
    if (!problem.empty()) {
        return Fail(kStatusOutput, problem);
    }
    DrawTo(commandLine.format, symbol.bitmap, symbol.width, symbol.Rows(), commandLine.look,
           output);
    // DrawTo returns nothing, so status 0 depends on Finish reporting no problem.
    problem = output.Finish();
    if (!problem.empty()) {
        return Fail(kStatusOutput, problem);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // A file size limit then fails the write (status 3) instead of killing
    // qr-render halfway.
    qrtools::IgnoreFileSizeSignal();
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        return Fail(kStatusOutput, error.what());
    }
}
