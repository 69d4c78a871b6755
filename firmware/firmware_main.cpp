// firmware_main.cpp - the table firmware of a board: encodes the test table
// with qr_encode in buffers sized for the largest max_version that fits the
// board's RAM, prints one digest line per symbol through semihosting, then
// the figures (instructions per symbol, deepest stack, RAM per max_version)
// as "# " lines. Exits 0 when every symbol was encoded and the stack kept
// room to spare.
#include "board.h"
#include "table.h"

namespace {

// The board's RAM less the stack and the firmware's own data (the semihosting
// block, the counter, ...) is what the encoder's buffers may take.
constexpr size_t BUFFER_BUDGET = QR_BOARD_RAM_BYTES - QR_BOARD_STACK_BYTES - QR_FIRMWARE_DATA_BYTES;
constexpr int MAX_VERSION = qrfw::LargestFittingVersion(BUFFER_BUDGET);
static_assert(MAX_VERSION >= 1, "the encoder's buffers for version 1 do not fit the board");

// A stack whose deepest use comes closer than this to its end has no room to spare.
constexpr size_t STACK_SPARE_BYTES = 256;

alignas(8) unsigned char workspace[QR_WORKSPACE_BYTES(MAX_VERSION)];
unsigned char bitmap[QR_BITMAP_BYTES(MAX_VERSION)];
unsigned char text[qrfw::FillBytes(MAX_VERSION, LEVEL_L)];

// Instruction counts per table version of the four fill texts (levels L to H).
constexpr int MAX_TABLE_VERSIONS = 16;
uint64_t fillInstructions[MAX_TABLE_VERSIONS][4];
int tableVersions[MAX_TABLE_VERSIONS];
int tableVersionCount;

void Print(qrfw::Line &l, char *line) {
    l.Text("\n");
    board_write(line);
}

// What the buffers of a max_version take, and whether they fit this board.
void PrintBudget(int version, char *line) {
    qrfw::Line l(line);
    l.Text("# buffers for max_version ")
        .Number(static_cast<uint64_t>(version))
        .Text(": workspace ");
    l.Number(QR_WORKSPACE_BYTES(version)).Text(" + bitmap ").Number(QR_BITMAP_BYTES(version));
    l.Text(" + text ").Number(qrfw::FillBytes(version, LEVEL_L)).Text(" = ");
    l.Number(qrfw::BufferBytes(version)).Text(" bytes of ").Number(BUFFER_BUDGET).Text(": ");
    l.Text(qrfw::BufferBytes(version) <= BUFFER_BUDGET ? "fits" : "does not fit");
    Print(l, line);
}

// Records the instructions of a fill text at its version.
void Record(const qrfw::Entry &e, uint64_t instructions) {
    int i = 0;
    while (i < tableVersionCount && tableVersions[i] != e.version) {
        ++i;
    }
    if (i == tableVersionCount && i < MAX_TABLE_VERSIONS) {
        tableVersions[tableVersionCount++] = e.version;
    }
    if (i < MAX_TABLE_VERSIONS && e.fill) {
        fillInstructions[i][e.level] = instructions;
    }
}

} // namespace

int main() {
    char line[160];
    board_counter_start();
    const uint64_t perMillionTicks = board_calibrate();

    qrfw::Line l(line);
    l.Text("# board " QR_BOARD_NAME ": RAM ").Number(QR_BOARD_RAM_BYTES).Text(" bytes = stack ");
    l.Number(QR_BOARD_STACK_BYTES).Text(" + firmware data ").Number(QR_FIRMWARE_DATA_BYTES);
    l.Text(" + encoder buffers ").Number(BUFFER_BUDGET);
    Print(l, line);
    PrintBudget(MAX_VERSION, line);
    if (MAX_VERSION < QR_VERSION_MAX_FULL) {
        PrintBudget(MAX_VERSION + 1, line);
        PrintBudget(QR_VERSION_MAX_FULL, line);
    }
    l = qrfw::Line(line);
    l.Text("# max_version ").Number(MAX_VERSION);
    Print(l, line);
    l = qrfw::Line(line);
    l.Text("# instructions per million SysTick ticks ").Number(perMillionTicks);
    Print(l, line);

    int failures = 0;
    size_t deepest = 0;
    const int count = qrfw::EntryCount(MAX_VERSION);
    for (int i = 0; i < count; ++i) {
        const qrfw::Entry e = qrfw::EntryAt(MAX_VERSION, i);
        const size_t length = qrfw::MakeText(e, text);
        const qr_options options = qrfw::MakeOptions(e);
        qr_symbol_info info;
        const uintptr_t sp = board_stack_pointer();
        board_paint_stack();
        const uint64_t start = board_ticks();
        const int result = qr_encode(&options, text, length, workspace, sizeof workspace, bitmap,
                                     sizeof bitmap, &info);
        const uint64_t ticks = board_ticks() - start;
        const size_t depth = sp - board_stack_lowest_used();
        deepest = depth > deepest ? depth : deepest;
        Record(e, ticks * perMillionTicks / 1000000u);
        failures += result < 0;
        qrfw::FormatSymbol(e, result, info, bitmap, line);
        board_write(line);
    }

    for (int i = 0; i < tableVersionCount; ++i) {
        l = qrfw::Line(line);
        uint64_t sum = 0;
        l.Text("# instructions v").Number(static_cast<uint64_t>(tableVersions[i])).Text(":");
        for (int level = 0; level < 4; ++level) {
            l.Text(" ").Char("LMQH"[level]).Text(" ").Number(fillInstructions[i][level]);
            sum += fillInstructions[i][level];
        }
        l.Text(" mean ").Number(sum / 4);
        Print(l, line);
    }

    l = qrfw::Line(line);
    l.Text("# stack: qr_encode ").Number(deepest).Text(" bytes deepest of a ");
    l.Number(board_stack_bytes()).Text("-byte stack");
    Print(l, line);
    const int versions[3] = {10, 25, 40};
    for (int v : versions) {
        l = qrfw::Line(line);
        l.Text("# RAM at max_version ").Number(static_cast<uint64_t>(v)).Text(": workspace ");
        l.Number(QR_WORKSPACE_BYTES(v)).Text(" + bitmap ").Number(QR_BITMAP_BYTES(v));
        l.Text(" + stack ").Number(deepest).Text(" = ");
        l.Number(QR_WORKSPACE_BYTES(v) + QR_BITMAP_BYTES(v) + deepest);
        l.Text(v <= MAX_VERSION ? " (run on this board)" : " (does not fit this board)");
        Print(l, line);
    }

    if (deepest + STACK_SPARE_BYTES > board_stack_bytes()) {
        board_write("# FAILED: the stack has no room to spare\n");
        return 2;
    }
    if (failures != 0) {
        board_write("# FAILED: symbols not encoded\n");
        return 1;
    }
    board_write("# done\n");
    return 0;
}
