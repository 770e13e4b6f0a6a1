// The device's serial port: protocol, speed, framing and flow control.
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

// Maps bytes 4 to 10 of a single 12-byte block to one JSON number each and registers the page from
// that table alone, with no page class of its own.
constexpr Field Byte(const char* key, uint32_t at) { return U8(key, at).AsUInt(); }

// Bytes 0 to 3 and byte 11 have no key.
constexpr Field kFields[] = {
    Byte("Protocol", 4), Byte("Baudrate", 5), Byte("DataBit", 6),   Byte("StopBit", 7),
    Byte("Check", 8),    Byte("KbSwitch", 9), Byte("FlowCtrl", 10),
};

constexpr PageLayout kLayout{.name = "SysParamSerial",
                             .pageId = 504,
                             .paramType = 504,
                             .form = Form::Buffers,
                             .wholeSize = 12,
                             .wholeFields = kFields};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
