#pragma once

// The library is built with its symbols hidden; what is marked here is its public API.
// Plain C, so the C interface can use it too.
#ifndef TAGDECK_API
#define TAGDECK_API __attribute__((visibility("default")))
#endif
