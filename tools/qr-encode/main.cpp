// qr-encode - encodes a text from the command line or standard input as a QR
// Code symbol and draws it for a terminal or writes it as an image.
#include "encode.h"
#include "file_io.h"
#include "input.h"
#include "options.h"
#include "safe_output.h"
#include "text.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStatusUsage = 1;
constexpr int kStatusText = 2;
constexpr int kStatusOutput = 3;

// True when PATH leads to a terminal, as /dev/stdout or /dev/tty may.
bool IsTerminalPath(const std::string &path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return false;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool terminal = isatty(fd) != 0;
    close(fd);
    return terminal;
}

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
    // Checked before any reading, so a mistake costs nothing.
    if (IsBinaryType(options.type) &&
        (options.output.empty() ? isatty(STDOUT_FILENO) != 0 : IsTerminalPath(options.output))) {
        return Fail(kStatusUsage, std::string("not writing ") + OutputTypeName(options.type) +
                                      " data to a terminal; give -o PATH or redirect standard "
                                      "output");
    }

    std::string typed = options.text;
    if (!options.textGiven) {
        const std::string problem = ReadAll(STDIN_FILENO, typed);
        if (!problem.empty()) {
            return Fail(kStatusText, problem);
        }
    }
    if (options.stripNewline) {
        StripNewline(typed);
    }

    Encoded encoded;
    const std::string problem = EncodeText(options, PrepareText(typed, options.eci), encoded);
    if (!problem.empty()) {
        return Fail(kStatusText, problem);
    }
    const std::string content = RenderOutput(options, encoded);
    const std::string written =
        options.output.empty()
            ? qrrender::WriteToStandardOutput(content)
            : qrtools::WriteFileSafely(options.output, content.data(), content.size());
    if (!written.empty()) {
        return Fail(kStatusOutput, written);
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
