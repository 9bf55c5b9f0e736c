// A position editor's scene file as python3 reads it, for the tests that
// save scenes: its GYU header, then the text block split at the form feeds.
#pragma once

#include <string>

#include "platform/testing/CommandOutput.h"

// The text block of a GYU file as python3 reads it: the header's text type,
// then the parts of the text split at the form feeds.
inline std::string pythonSceneText(const std::string& hostPath) {
    return platform::testing::commandOutput(R"(python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read()
magic, flags, key, bits, w, h, colour, alpha, n = struct.unpack_from("<4sIiIiiIII", d, 0)
at = 36 + 4 * max(n, 0) + colour + (alpha if flags & 1 else 0)
text = d[at:at + 1024].split(b"\0")[0].decode("ascii")
parts = text.split("\f")
print((flags >> 6) & 3, len(d) - at, len(parts))
for p in parts: print(p)
' ')" + hostPath + "'");
}
