// picojson as the social client reads the service's replies: with 64-bit
// integers (ids beyond 2^53 stay exact). platform/ reads its bundles with
// picojson built without them; the two builds of the header's inline
// functions must not meet in one program, so this one lives in a
// namespace of its own. Only the social client's sources include it.
#pragma once

#ifdef picojson_h
#error "SocialJson.h must not share a source with picojson.h itself"
#endif

#define PICOJSON_USE_INT64
#define picojson socialjson
#include <picojson.h>
#undef picojson
#undef PICOJSON_USE_INT64
