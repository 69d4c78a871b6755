// qr-encode - encodes a text from the command line or standard input as a QR
// Code symbol and draws it for a terminal or writes it as an image.
#include "batch.h"
#include "destination.h"
#include "encode.h"
#include "file_io.h"
#include "input.h"
#include "options.h"
#include "safe_output.h"
#include "text.h"

#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qrrender::kStatusInput;
using qrrender::kStatusOutput;
using qrrender::kStatusUsage;

int Fail(int status, const std::string &message) {
    std::fprintf(stderr, "qr-encode: %s\n", message.c_str());
    return status;
}

int Run(int argc, char **argv) {
    using namespace qrencode;
    qrtools::IgnoreFileSizeSignal();

    Options options;
    const std::string usageProblem =
        ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options);
    if (!usageProblem.empty()) {
        std::fprintf(stderr, "qr-encode: %s\n%sTry 'qr-encode --help' for more information.\n",
                     usageProblem.c_str(), UsageLine());
        return kStatusUsage;
    }
    if (options.action == Options::Action::kHelp) {
        return qrrender::WriteToStandardOutput(HelpText()).empty() ? 0 : kStatusOutput;
    }
    if (options.action == Options::Action::kVersion) {
        return qrrender::WriteToStandardOutput("qr-encode " QR_ENCODE_TOOL_VERSION "\n").empty()
                   ? 0
                   : kStatusOutput;
    }
    if (options.batch.enabled) {
        return RunBatch(options);
    }
    // Checked before any reading, so a mistake costs nothing and writes
    // nothing.
    qrtools::SafeOutput output;
    std::string problem = qrrender::ResolveDestination(options.output, output);
    if (!problem.empty()) {
        return Fail(kStatusOutput, problem);
    }
    if (!options.typeGiven) {
        const std::string type = qrrender::DefaultType(options.output, output, problem);
        if (!problem.empty()) {
            return Fail(kStatusUsage, problem);
        }
        ParseOutputType(type, options.type);
    }
    problem = qrrender::CheckOutput(OutputTypeName(options.type), IsBinaryType(options.type),
                                    options.coloursGiven, output);
    if (!problem.empty()) {
        return Fail(kStatusUsage, problem);
    }

    std::string typed = options.text;
    if (!options.textGiven) {
        if (isatty(STDIN_FILENO)) {
            std::fprintf(stderr, "qr-encode: reading the text from the terminal; end it with "
                                 "Ctrl-D on a line of its own (or give TEXT as an argument)\n");
        }
        problem = ReadAll(STDIN_FILENO, typed);
        if (!problem.empty()) {
            return Fail(kStatusInput, problem);
        }
    }
    if (options.stripNewline) {
        StripNewline(typed);
    }

    Encoded encoded;
    problem = EncodeText(options, PrepareText(typed, options.eci), typed, encoded);
    if (!problem.empty()) {
        return Fail(kStatusInput, problem);
    }
    if (options.coloursGiven) {
        const std::string warning = qrrender::ContrastWarning(options.look);
        if (!warning.empty()) {
            std::fprintf(stderr, "qr-encode: %s\n", warning.c_str());
        }
    }
    problem = output.Begin();
    if (!problem.empty()) {
        return Fail(kStatusOutput, problem);
    }
    qrrender::OutputSink sink(output);
    RenderOutput(options, encoded, sink);
    problem = output.Finish();
    if (!problem.empty()) {
        return Fail(kStatusOutput, problem);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        return Fail(kStatusOutput, error.what());
    }
}
