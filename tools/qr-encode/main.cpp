// qr-encode - encodes a text from the command line or standard input as a QR
// Code symbol and draws it for a terminal or writes it as an image.
#include "batch.h"
#include "destination.h"
#include "encode.h"
#include "exit_status.h"
#include "input.h"
#include "options.h"
#include "qr_encode.h"
#include "safe_output.h"
#include "text.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using qrtools::kStatusInput;
using qrtools::kStatusOutput;
using qrtools::kStatusUsage;

int Fail(int status, const std::string &message) {
    std::fprintf(stderr, "qr-encode: %s\n", message.c_str());
    return status;
}

// PATH with "-NN" (from 01) before its extension: code.png -> code-01.png.
std::string NumberedPath(const std::string &path, size_t index) {
    const size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1)) {
        dot = path.size();
    }
    char number[32];
    std::snprintf(number, sizeof number, "-%02zu", index + 1);
    return path.substr(0, dot) + number + path.substr(dot);
}

// The symbols to standard output, a terminal or a device, one after another.
std::string WriteOneAfterAnother(const qrencode::Options &options,
                                 const std::vector<qrencode::Encoded> &symbols,
                                 qrtools::SafeOutput &output) {
    std::string problem = output.Begin();
    if (!problem.empty()) {
        return problem;
    }
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0) {
            output.Write("\n", 1);
        }
        RenderOutput(options, symbols[i], output);
    }
    return output.Finish();
}

// The numbered files after the `count` of this run that an earlier, longer
// run left: PATH-(count+1), ... while there is a regular file, or a file that
// a killed run left of one (removed here: see RemoveStaleTemporaryFiles).
std::vector<std::string> ExtraNumberedFiles(const std::string &path, size_t count) {
    std::vector<std::string> extra;
    for (size_t i = count;; ++i) {
        const std::string numbered = NumberedPath(path, i);
        const bool leftovers = qrtools::RemoveStaleTemporaryFiles(numbered) > 0;
        struct stat info {};
        if (lstat(numbered.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            extra.push_back(numbered);
        } else if (!leftovers) {
            return extra;
        }
    }
}

// --structured -o PATH: one file a symbol, PATH-01, PATH-02, ..., replaced
// as one set (qrtools::FinishTogether): the old set stays whole on any
// failure. An earlier run's extra parts are removed with it, so that no old
// part passes for a part of the new set.
std::string WriteNumberedFiles(const qrencode::Options &options,
                               const std::vector<qrencode::Encoded> &symbols) {
    std::vector<std::unique_ptr<qrtools::SafeOutput>> files;
    std::vector<qrtools::SafeOutput *> parts;
    for (size_t i = 0; i < symbols.size(); ++i) {
        files.push_back(std::make_unique<qrtools::SafeOutput>());
        qrtools::SafeOutput &file = *files.back();
        parts.push_back(&file);
        file.SetCleanStale(true);
        file.SetRefuseWriteProtected(!options.force);
        std::string problem = file.Resolve(NumberedPath(options.output, i));
        if (problem.empty()) {
            problem = file.Begin();
        }
        if (!problem.empty()) {
            return problem; // the temporary files go with `files`
        }
        RenderOutput(options, symbols[i], file);
        if (file.Failed()) {
            return file.Finish();
        }
    }
    const std::vector<std::string> extra = ExtraNumberedFiles(options.output, symbols.size());
    for (const std::string &path : extra) {
        if (const std::string problem = qrtools::WriteProtectionProblem(path);
            !problem.empty() && !options.force) {
            return problem;
        }
    }
    return qrtools::FinishTogether(parts, extra);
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
        return qrtools::WriteToStandardOutput(HelpText()).empty() ? 0 : kStatusOutput;
    }
    if (options.action == Options::Action::kVersion) {
        return qrtools::WriteToStandardOutput("qr-encode " QR_ENCODE_TOOL_VERSION "\n").empty()
                   ? 0
                   : kStatusOutput;
    }
    options.look.escapes = qrtools::ColourEscapesWanted();
    if (options.batch.enabled) {
        return RunBatch(options);
    }
    // Checked before any reading, so a mistake costs nothing and writes
    // nothing.
    qrtools::SafeOutput output;
    // --structured replaces numbered files, never PATH itself.
    output.SetRefuseWriteProtected(!options.force && !options.structured);
    std::string problem = qrtools::ResolveDestination(options.output, output);
    if (!problem.empty()) {
        return Fail(kStatusOutput, problem);
    }
    if (!options.typeGiven) {
        options.type = qrtools::DefaultType(options.output, output, problem);
        if (!problem.empty()) {
            return Fail(kStatusUsage, problem);
        }
    }
    problem = qrtools::CheckOutput(options.type, GivenLook(options), output);
    if (!problem.empty()) {
        return Fail(kStatusUsage, problem);
    }
    // Pictures cannot follow one another in one file; terminals show them so.
    const bool numberedFiles =
        options.structured && !options.output.empty() && options.output != "-" && output.IsFile();
    if (options.structured && !numberedFiles && options.type != QR_PICTURE_UTF8 &&
        options.type != QR_PICTURE_ASCII) {
        return Fail(kStatusUsage, std::string("--structured writes ") +
                                      qr_picture_type_name(options.type) +
                                      " only to files, one a symbol: give -o PATH");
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

    PreparedText text;
    problem = PrepareInput(options, typed, text);
    if (!problem.empty()) {
        return Fail(kStatusInput, problem);
    }
    for (const std::string &warning : text.warnings) {
        std::fprintf(stderr, "qr-encode: warning: %s\n", warning.c_str());
    }
    std::vector<Encoded> symbols(1);
    problem = options.structured ? EncodeSequence(options, text, symbols)
                                 : EncodeText(options, text, typed, symbols[0]);
    if (!problem.empty()) {
        return Fail(kStatusInput, problem);
    }
    // The physical size once the symbol's width is known: one message for
    // the sequence, whose symbols may differ.
    std::string sizeWarning;
    for (const Encoded &symbol : symbols) {
        std::string warning;
        problem = qrtools::CheckSize(options.type, symbol.width, options.look, warning);
        if (!problem.empty()) {
            return Fail(kStatusUsage, problem);
        }
        sizeWarning = sizeWarning.empty() ? warning : sizeWarning;
    }
    if (!sizeWarning.empty()) {
        std::fprintf(stderr, "qr-encode: %s\n", sizeWarning.c_str());
    }
    if (options.coloursGiven) {
        const std::string warning = qrtools::ContrastWarning(options.look);
        if (!warning.empty()) {
            std::fprintf(stderr, "qr-encode: %s\n", warning.c_str());
        }
    }
    problem = numberedFiles ? WriteNumberedFiles(options, symbols)
                            : WriteOneAfterAnother(options, symbols, output);
    return problem.empty() ? 0 : Fail(kStatusOutput, problem);
}

} // namespace

int main(int argc, char **argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        return Fail(kStatusOutput, error.what());
    }
}
