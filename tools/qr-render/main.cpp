// qr-render - draws the symbol that qr wrote to file.tmp as a picture people
// can scan: coloured half blocks in a terminal, text, SVG, PNG or PBM.
#include "command_line.h"
#include "file_io.h"
#include "render.h"
#include "safe_output.h"

#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStatusFailure = 1;
constexpr int kStatusUsage = 2;

int Fail(const std::string &message) {
    std::fprintf(stderr, "qr-render: %s\n", message.c_str());
    return kStatusFailure;
}

int Run(int argc, char **argv) {
    using namespace qrrender;

    CommandLine commandLine;
    const std::string usageProblem = ParseCommandLine(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), commandLine);
    if (!usageProblem.empty()) {
        std::fprintf(stderr, "qr-render: %s\n%sTry 'qr-render --help' for more information.\n",
                     usageProblem.c_str(), UsageLine());
        return kStatusUsage;
    }
    if (commandLine.action == CommandLine::Action::kHelp) {
        return WriteToStandardOutput(HelpText()).empty() ? 0 : kStatusFailure;
    }
    if (commandLine.action == CommandLine::Action::kVersion) {
        return WriteToStandardOutput("qr-render " QR_RENDER_VERSION "\n").empty() ? 0
                                                                                  : kStatusFailure;
    }

    // Checked before any reading, so a mistake costs nothing.
    if (commandLine.output.empty() && IsBinaryFormat(commandLine.format) && isatty(STDOUT_FILENO)) {
        return Fail(std::string("not writing ") + FormatName(commandLine.format) +
                    " data to a terminal; give -o PATH or redirect standard output");
    }

    std::string bytes;
    std::string problem = ReadInputFile(commandLine.input, bytes);
    Symbol symbol;
    if (problem.empty()) {
        problem = ParseBitmap(bytes, symbol);
    }
    if (!problem.empty()) {
        return Fail(commandLine.input + ": " + problem);
    }

    const std::string picture = Render(commandLine.format, symbol, commandLine.look);
    problem = commandLine.output.empty()
                  ? WriteToStandardOutput(picture)
                  : qrtools::WriteFileSafely(commandLine.output, picture.data(), picture.size());
    if (!problem.empty()) {
        return Fail(problem);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // A file size limit then fails the write (status 1) instead of killing
    // qr-render halfway.
    qrtools::IgnoreFileSizeSignal();
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        return Fail(error.what());
    }
}
