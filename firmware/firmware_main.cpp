// firmware_main.cpp - the table firmware of a board: encodes the test table
// in buffers sized for the largest max_version that fits the board's RAM,
// prints one digest line per symbol through semihosting, then the figures
// (instructions per symbol, deepest stack, RAM per max_version) as "# "
// lines. Exits 0 when every symbol was encoded and the stack kept room to
// spare. The encoder comes from QR_FIRMWARE_ENCODER (encoder_qr.h: qr_encode).
#include "board.h"
#include "table.h"

#ifndef QR_FIRMWARE_ENCODER
#define QR_FIRMWARE_ENCODER "encoder_qr.h"
#endif
#include QR_FIRMWARE_ENCODER

namespace {

// The board's RAM less the stack and the firmware's own data (the counter,
// the figures, ...) is what the encoder's buffers may take; the texts lie in
// flash.
constexpr size_t BUFFER_BUDGET = QR_BOARD_RAM_BYTES - QR_BOARD_STACK_BYTES - QR_FIRMWARE_DATA_BYTES;
constexpr int MAX_VERSION = qrfw::LargestFittingVersion(qrfw::EncoderBufferBytes, BUFFER_BUDGET);
static_assert(MAX_VERSION >= 1, "the encoder's buffers for version 1 do not fit the board");

// A stack whose deepest use comes closer than this to its end has no room to spare.
constexpr size_t STACK_SPARE_BYTES = 256;

qrfw::Encoder<MAX_VERSION> encoder;

// Instruction counts per table version of the four fill texts (levels L to H).
using qrfw::MAX_TABLE_VERSIONS;
uint32_t fillInstructions[MAX_TABLE_VERSIONS][4];
int tableVersions[MAX_TABLE_VERSIONS];
int tableVersionCount;

} // namespace

extern "C" char __data_start[], __bss_end[]; // from the linker script

namespace {

// Bytes of .data and .bss besides the encoder's buffers: what
// QR_FIRMWARE_DATA_BYTES reserves.
size_t FirmwareDataBytes() {
    return static_cast<size_t>(__bss_end - __data_start) - sizeof encoder;
}

void Print(qrfw::Line &l, char *line) {
    l.Text("\n");
    board_write(line);
}

// What the buffers of a max_version take, and whether they fit this board.
void PrintBudget(int version, char *line) {
    qrfw::Line l(line);
    l.Text("# buffers for max_version ").Number(static_cast<uint64_t>(version)).Text(": ");
    qrfw::DescribeBuffers(version, l);
    l.Text(" = ").Number(qrfw::EncoderBufferBytes(version));
    l.Text(" bytes of ").Number(BUFFER_BUDGET).Text(": ");
    l.Text(qrfw::EncoderBufferBytes(version) <= BUFFER_BUDGET ? "fits" : "does not fit");
    Print(l, line);
}

// Records the instructions of a QR Code fill text at its version.
void Record(const qrfw::Entry &e, uint64_t instructions) {
    if (e.family != qrfw::FAMILY_QR) {
        return;
    }
    int i = 0;
    while (i < tableVersionCount && tableVersions[i] != e.version) {
        ++i;
    }
    if (i == tableVersionCount && i < MAX_TABLE_VERSIONS) {
        tableVersions[tableVersionCount++] = e.version;
    }
    if (i < MAX_TABLE_VERSIONS && e.fill) {
        fillInstructions[i][e.level] = static_cast<uint32_t>(instructions);
    }
}

void PrintHeader(uint64_t perMillionTicks, char *line) {
    qrfw::Line l(line);
    l.Text("# board " QR_BOARD_NAME ", encoder ").Text(qrfw::ENCODER_NAME).Text(": RAM ");
    l.Number(QR_BOARD_RAM_BYTES).Text(" bytes = stack ").Number(QR_BOARD_STACK_BYTES);
    l.Text(" + firmware data ").Number(QR_FIRMWARE_DATA_BYTES).Text(" + buffers ");
    l.Number(BUFFER_BUDGET).Text("; firmware data used ").Number(FirmwareDataBytes());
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
}

void PrintFigures(size_t deepest, char *line) {
    for (int i = 0; i < tableVersionCount; ++i) {
        qrfw::Line l(line);
        uint64_t sum = 0;
        l.Text("# instructions v").Number(static_cast<uint64_t>(tableVersions[i])).Text(":");
        for (int level = 0; level < 4; ++level) {
            l.Text(" ").Char("LMQH"[level]).Text(" ").Number(fillInstructions[i][level]);
            sum += fillInstructions[i][level];
        }
        l.Text(" mean ").Number(sum / 4);
        Print(l, line);
    }
    qrfw::Line l(line);
    l.Text("# stack: deepest call ").Number(deepest).Text(" bytes of a ");
    l.Number(board_stack_bytes()).Text("-byte stack");
    Print(l, line);
    const int versions[3] = {10, 25, 40};
    for (int v : versions) {
        l = qrfw::Line(line);
        l.Text("# RAM at max_version ").Number(static_cast<uint64_t>(v)).Text(": ");
        qrfw::DescribeBuffers(v, l);
        l.Text(" + stack ").Number(deepest).Text(" = ");
        l.Number(qrfw::EncoderBufferBytes(v) + deepest);
        l.Text(v <= MAX_VERSION ? " (run on this board)" : " (does not fit this board)");
        Print(l, line);
    }
}

} // namespace

int main() {
    char line[160];
    board_counter_start();
    const uint64_t perMillionTicks = board_calibrate();
    PrintHeader(perMillionTicks, line);

    int failures = 0;
    size_t deepest = 0;
    const int count = qrfw::EntryCount(MAX_VERSION, qrfw::ENCODER_FAMILIES);
    for (int i = 0; i < count; ++i) {
        const qrfw::Entry e = qrfw::EntryAt(MAX_VERSION, i);
        size_t length = 0;
        const unsigned char *text = qrfw::TextOf(e, length);
        encoder.Prepare(e, text, length);
        const uintptr_t sp = board_stack_pointer();
        board_paint_stack();
        const uint64_t start = board_ticks();
        const int result = encoder.Encode();
        const uint64_t ticks = board_ticks() - start;
        const size_t depth = sp - board_stack_lowest_used();
        deepest = depth > deepest ? depth : deepest;
        Record(e, ticks * perMillionTicks / 1000000u);
        failures += result < 0;
        encoder.Format(line);
        board_write(line);
    }
    PrintFigures(deepest, line);

    if (FirmwareDataBytes() > QR_FIRMWARE_DATA_BYTES) {
        board_write("# FAILED: the firmware's data exceeds its reserve\n");
        return 2;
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
