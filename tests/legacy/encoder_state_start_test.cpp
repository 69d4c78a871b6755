// The encoder record at the start of a program: static storage without any
// initialiser, so all zero (in .bss, set up by no constructor), which is what
// lets the encoder run without dynamic initialisation on small targets.
//
// This is the only test of its program, so nothing has used the record before
// it looks, whatever order or filter the tests run with. Add no other test
// here.
#include "qr_encode_internal.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EncoderState, IsZeroAtProgramStart) {
    static const unsigned char zero[sizeof(qrenc::g_state)] = {};
    EXPECT_EQ(0, std::memcmp(&qrenc::g_state, zero, sizeof(qrenc::g_state)));
}

} // namespace
