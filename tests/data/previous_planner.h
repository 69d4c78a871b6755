// The character-by-character shortest segmentation that qr_encode used
// before the planner over runs (previous_planner.cpp), kept as a reference
// for the tests: same text, same count-indicator group, same result.
#ifndef QR_TESTS_PREVIOUS_PLANNER_H
#define QR_TESTS_PREVIOUS_PLANNER_H

#include <cstddef>
#include <vector>

namespace previous {

// Plan bytes for a text of `length` bytes: 3 per byte and 3 more.
size_t SegmentPlanBytes(int length);

// Bits of the shortest segmentation for the count-indicator group (0 to 2),
// with Kanji pairs wherever two bytes form one when `kanji`.
int PlanSegments(const unsigned char *text, int length, int group, bool kanji, unsigned char *plan);

// Writes the planned segments at bit `pos` of a zeroed stream; the new bit
// position or -1.
int WritePlannedSegments(const unsigned char *text, int length, int group,
                         const unsigned char *plan, int pos, unsigned char *stream,
                         int capacityBits);

// One planned segment: its mode code and its bytes of text.
struct Segment {
    unsigned char mode;
    int first;
    int length;
};
// The segments that PlanSegments left in the plan.
std::vector<Segment> PlannedSegments(int length, const unsigned char *plan);

} // namespace previous

#endif // QR_TESTS_PREVIOUS_PLANNER_H
