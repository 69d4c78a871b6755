// zxing-wasm as a decoder oracle: images are written as binary PGM files into
// a temporary directory and read by tests/oracles/zxing_wasm/read.mjs under
// Node, which prints one JSON line per image.
#include "decode_wasm.h"

#include "process.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <unistd.h>

#ifndef QR_NODE_PROGRAM
#define QR_NODE_PROGRAM ""
#endif
#ifndef QR_ZXING_WASM_DIR
#define QR_ZXING_WASM_DIR ""
#endif

namespace qrtest {
namespace {

// Both strings are built during static initialisation, so the functions of this file must not be
// called from another file's static initialisers, which may run earlier.
const std::string kNode = QR_NODE_PROGRAM;
const std::string kDir = QR_ZXING_WASM_DIR;

// A reader of exactly the JSON that read.mjs prints: an array of flat objects
// whose values are strings or integers. Integers are kept as their text.
class FlatJsonReader {
  public:
    // Keeps a reference, not a copy: the text must outlive the reader, so never pass a temporary
    // that ends before Array() is called.
    explicit FlatJsonReader(const std::string &text) : text_(text) {}

    // The whole input as a list of objects; nothing may follow the array.
    std::vector<std::map<std::string, std::string>> Array() {
        std::vector<std::map<std::string, std::string>> objects;
        Expect('[');
        // The empty array is tested first because the loop demands an object each time round. A
        // trailing comma as in "[{},]" therefore fails at the '{' expected after it.
        if (!Take(']')) {
            do {
                objects.push_back(Object());
            } while (Take(','));
            Expect(']');
        }
        SkipSpace();
        // Input such as "[] x" parses as an empty array and then throws here, with pos_ at offset
        // 3.
        if (pos_ != text_.size()) {
            Fail("text after the array");
        }
        return objects;
    }

  private:
    std::map<std::string, std::string> Object() {
        std::map<std::string, std::string> object;
        Expect('{');
        if (!Take('}')) {
            do {
                std::string key = String();
                Expect(':');
                // A repeated key keeps its last value.
                object[key] = Value();
            } while (Take(','));
            Expect('}');
        }
        return object;
    }

    // A string's content, or an integer's digits.
    std::string Value() {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '"') {
            return String();
        }
        // Only an optional minus sign and digits are consumed. For 1.5 this returns "1" and the
        // caller then fails on the '.', since it expects ',' or '}'; true, null and nested values
        // fail below because pos_ has not moved.
        const size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') {
            ++pos_;
        }
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            ++pos_;
        }
        if (pos_ == start) {
            Fail("a value that is neither a string nor an integer");
        }
        return text_.substr(start, pos_ - start);
    }

    // A JSON string, unescaped into UTF-8 (a lone surrogate as its own
    // three-byte sequence, as JSON.stringify may write one).
    std::string String() {
        // Expect skips white space before the opening quote only. The loop reads text_ directly,
        // so spaces inside the string are kept, and bytes of multi-byte UTF-8 characters are
        // copied unchanged.
        Expect('"');
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            const char c = text_[pos_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the very last character leaves the loop, and the Expect after it
            // reports the missing quote.
            if (pos_ >= text_.size()) {
                break;
            }
            // Consuming the escaped character here keeps an escaped quote from ending the loop as
            // if it closed the string.
            const char e = text_[pos_++];
            switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                AppendUtf8(out, CodePoint());
                break;
            default:
                out += e;
                break; // \" \\ \/
            }
        }
        Expect('"');
        return out;
    }

    // The code point of a \u escape, joining a surrogate pair.
    unsigned CodePoint() {
        unsigned u = Hex4();
        // Hex4 leaves pos_ at most at the end of the text, so compare cannot throw; with fewer
        // than two characters left it simply finds no match.
        if (u >= 0xD800 && u < 0xDC00 && text_.compare(pos_, 2, "\\u") == 0) {
            const size_t save = pos_;
            pos_ += 2;
            const unsigned low = Hex4();
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits. For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600.
                return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            }
            // The second escape was not a low surrogate, so it is given back for String to read as
            // a character of its own; without the rewind it would be lost.
            pos_ = save;
        }
        return u;
    }

    unsigned Hex4() {
        if (pos_ + 4 > text_.size()) {
            Fail("a short \\u escape");
        }
        const std::string digits = text_.substr(pos_, 4);
        pos_ += 4;
        char *end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
        // strtoul stops at the first character that is not a hex digit: for "00G1" it ends after
        // two, so end falls short of the fourth.
        if (end != digits.c_str() + 4) {
            Fail("a bad \\u escape");
        }
        return static_cast<unsigned>(value);
    }

    // Appends one code point in one to four bytes. U+3042 takes the three-byte branch and gives E3
    // 81 82. CodePoint yields at most 0x10FFFF, so four bytes are enough.
    static void AppendUtf8(std::string &out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    // Consumes c if it is the next character after white space. On a mismatch only the white space
    // is gone, so the caller can test for another token at the same place.
    bool Take(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void Expect(char c) {
        if (!Take(c)) {
            Fail(std::string("expected '") + c + "'");
        }
    }

    // Never returns, so callers need no return statement after it.
    [[noreturn]] void Fail(const std::string &what) const {
        throw std::runtime_error("zxing-wasm output: " + what + " at offset " +
                                 std::to_string(pos_) + " of " + text_);
    }

    const std::string &text_;
    size_t pos_ = 0;
};

// Bytes from the reader's lower-case hex.
std::string FromHex(const std::string &hex) {
    // Without this check substr would return a single digit at the end, and "abc" would pass as
    // the bytes AB 0C.
    if (hex.size() % 2 != 0) {
        throw std::runtime_error("zxing-wasm output: odd hex length in bytes " + hex);
    }
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// A missing or empty field becomes -1, the same value WasmSymbol uses for "not in a sequence".
int ToInt(const std::map<std::string, std::string> &object, const char *key) {
    const auto it = object.find(key);
    return it == object.end() || it->second.empty() ? -1 : std::stoi(it->second);
}

std::string Field(const std::map<std::string, std::string> &object, const char *key) {
    const auto it = object.find(key);
    return it == object.end() ? std::string() : it->second;
}

// Runs read.mjs on the files and splits its output into one line per file.
std::vector<std::vector<WasmSymbol>> RunReader(const std::vector<std::string> &paths,
                                               bool keepEmpty = false) {
    // An empty batch succeeds even where Node is missing, because this comes before the
    // availability check.
    if (paths.empty()) {
        return {};
    }
    const std::string why = WasmReaderUnavailable();
    if (!why.empty()) {
        throw std::runtime_error(why);
    }
    std::vector<std::string> args = {kDir + "/read.mjs"};
    if (keepEmpty) {
        args.push_back("--empty");
    }
    args.insert(args.end(), paths.begin(), paths.end());
    const ProcessResult run = RunProcess(kNode, args);
    if (run.status != 0) {
        throw std::runtime_error("zxing-wasm reader failed with status " +
                                 std::to_string(run.status) + ": " + run.err);
    }
    std::vector<std::vector<WasmSymbol>> found;
    size_t start = 0;
    // A last line without a newline still counts. A blank line is not skipped: it reaches
    // ParseWasmLine, which throws for want of a '['.
    while (start < run.out.size()) {
        size_t end = run.out.find('\n', start);
        if (end == std::string::npos) {
            end = run.out.size();
        }
        found.push_back(ParseWasmLine(run.out.substr(start, end - start)));
        start = end + 1;
    }
    // Results are matched to images by position alone, so a missing or extra line would assign
    // symbols to the wrong image.
    if (found.size() != paths.size()) {
        throw std::runtime_error("zxing-wasm reader printed " + std::to_string(found.size()) +
                                 " lines for " + std::to_string(paths.size()) + " images");
    }
    return found;
}

} // namespace

// Looks only for an executable Node and a readable package.json; neither is run, so RunReader
// still has to check the exit status.
std::string WasmReaderUnavailable() {
    if (kNode.empty() || access(kNode.c_str(), X_OK) != 0) {
        return "zxing-wasm oracle unavailable: Node.js (node, version 20 or later) was not found "
               "when the build was configured";
    }
    if (access((kDir + "/node_modules/zxing-wasm/package.json").c_str(), R_OK) != 0) {
        return "zxing-wasm oracle unavailable: the npm package is not installed; run `npm ci` in " +
               kDir;
    }
    return "";
}

std::vector<WasmSymbol> ParseWasmLine(const std::string &line) {
    std::vector<WasmSymbol> symbols;
    // The reader is a temporary, but Array() returns its objects by value, so the loop does not
    // depend on it.
    for (const auto &object : FlatJsonReader(line).Array()) {
        WasmSymbol s;
        s.format = Field(object, "format");
        s.version = Field(object, "version");
        s.ecLevel = Field(object, "ecLevel");
        s.bytes = FromHex(Field(object, "bytes"));
        s.text = Field(object, "text");
        s.contentType = Field(object, "contentType");
        s.symbologyIdentifier = Field(object, "symbologyIdentifier");
        // The flag must arrive as the integer 1, as FlatJsonReader rejects JSON booleans; a
        // missing field reads as false.
        s.hasEci = ToInt(object, "hasECI") == 1;
        s.sequenceSize = ToInt(object, "sequenceSize");
        s.sequenceIndex = ToInt(object, "sequenceIndex");
        s.sequenceId = Field(object, "sequenceId");
        symbols.push_back(std::move(s));
    }
    return symbols;
}

std::vector<std::vector<WasmSymbol>> DecodeWasmImages(const std::vector<GreyImage> &images,
                                                      bool keepEmpty) {
    // Stays in scope until RunReader has returned, since Node reads the files during that call;
    // the result holds no reference to them.
    TempDir dir;
    std::vector<std::string> paths;
    for (size_t i = 0; i < images.size(); ++i) {
        const GreyImage &image = images[i];
        const std::string path = dir.path() + "/" + std::to_string(i) + ".pgm";
        // The maximum value 255 means one byte per pixel, so pixels must hold width * height
        // bytes. Building the string from iterators keeps zero bytes, which a C string would cut
        // off at.
        WriteFile(path, "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) +
                            "\n255\n" + std::string(image.pixels.begin(), image.pixels.end()));
        paths.push_back(path);
    }
    return RunReader(paths, keepEmpty);
}

std::vector<std::vector<WasmSymbol>> DecodeWasmFiles(const std::vector<std::string> &paths) {
    return RunReader(paths);
}

std::vector<WasmSymbol> DecodeWasmBitmap(const unsigned char *bitmap, int width, int height,
                                         int quietZone) {
    // RunReader returns exactly one list per image or throws, so index 0 exists even when no
    // symbol was found.
    return DecodeWasmImages({RenderGreyImage(bitmap, width, height, quietZone, 4)}).at(0);
}

} // namespace qrtest
